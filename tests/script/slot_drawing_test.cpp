// Drawing one effect slot: the destination and the blend by the picture's
// depth, the slot's kind, its turning, the mask mode and the stored shake
// kind, and the cases that draw nothing.
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "data/processor_level.h"
#include "tests/script/slot_fixture.h"

using namespace testing_support;

namespace {

constexpr int kLayer1 = 1, kScreen = 64;
// The two greys differ so that a probe can tell the surfaces apart, and neither is black, so
// adding or multiplying gives another result than copying.
constexpr std::uint32_t kScreenColour = 0x404040, kLayerColour = 0x202020;

struct Probe {
  int entry, x, y;
  std::uint32_t colour;
};

// The defaults describe an upright slot of kind 0 at (100, 100) with full alpha, and a case names
// only what differs. Designated initialisers must follow the order of declaration, so a new
// field's place here decides where the cases can name it.
struct DrawCase {
  const char* name;
  int bits;
  std::uint32_t colour;  // of the whole 11 x 7 picture
  int kind = 0;
  std::uint8_t shakeKind = 0;
  std::uint8_t mask = 0;
  // Anything but 0 selects the turned drawing. With 0 the slot is drawn upright and `angle` has no
  // effect.
  std::int32_t startAngle = 0;
  std::int16_t alpha = 300;
  int x = 100, y = 100;
  std::vector<Probe> probes;
  std::int32_t angle = 0;  // the turning angle drawn with
};

class SlotDrawing : public SlotTest {
 protected:
  // Slot 4 with the picture, activated; the screens cleared; then drawn.
  void Draw(const DrawCase& c) {
    Picture("bmp/p.bmp", 11, 7, c.colour, c.bits);
    // ClearSlot comes first so that nothing set by the case before it is left in slot 4.
    RunCommands(
        Join({ClearSlot(4), LoadImage(4, "p.bmp"), ShownSlot(4, c.x, c.y, 11, 7, c.kind, c.startAngle, c.alpha)}), 8);
    engine().UpdateSlotMotion(4);
    ASSERT_EQ(engine().slotActive[4], 1);
    game.clock().Advance(1);
    // The shake kind, the mask mode and the angle are written straight into the engine, after the
    // commands and the update. The setup thus runs without them, and no shake has to be started or
    // rule picture loaded.
    engine().shakeKind = c.shakeKind;
    engine().slotMask = c.mask;
    engine().slotAngle[4] = c.angle;
    Screen(kScreen, kScreenColour);
    Screen(kLayer1, kLayerColour);
    engine().DrawEffectSlot(4);
    // Set back to 0 so that the next case's commands and update do not run under this case's
    // modes.
    engine().shakeKind = 0;
    engine().slotMask = 0;
  }
};

// Corners of an upright 11 x 7 slot at (100, 100), and outside it.
std::vector<Probe> Upright(int entry, std::uint32_t inside) {
  const std::uint32_t outside = entry == kScreen ? kScreenColour : kLayerColour;
  // An 11 x 7 slot at (100, 100) ends at 100 + 11 - 1 = 110 and 100 + 7 - 1 = 106. The last three
  // probes are one pixel past the left, right and bottom edges.
  return {{entry, 100, 100, inside},
          {entry, 110, 106, inside},
          {entry, 99, 100, outside},
          {entry, 111, 106, outside},
          {entry, 110, 107, outside}};
}
// The inside is expected to have the surface's own colour, so all five probes ask for the
// background.
std::vector<Probe> Untouched(int entry) { return Upright(entry, entry == kScreen ? kScreenColour : kLayerColour); }
std::vector<Probe> Both(std::vector<Probe> a, const std::vector<Probe>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SlotDrawing, BlendsAndDestinations) {
  const std::uint32_t kOpaqueGreen = 0xFF00FF00, kOpaqueGrey30 = 0xFF303030;
  // Added by alpha at level 300: 0x30 x 255 >> 8 = 47, x 300 >> 8 = 55.
  const std::uint32_t kScreenPlusGrey = 0x777777, kLayerPlusGrey = 0x575757;
  // The expected colours follow from the backgrounds. A plain add gives 0x40 + 0x30 = 0x70 on the
  // screen and 0x20 + 0x30 = 0x50 on layer 1; by alpha, 55 is added: 64 + 55 = 0x77 and 32 + 55 =
  // 0x57. Multiplying 64 by 0x80 halves it to 32, and alpha 200 goes 200/255 of the way from 64 to
  // 32, which gives 38 = 0x26.
  const DrawCase cases[] = {
      {.name = "24 bits, full alpha: copied",
       .bits = 24,
       .colour = 0xFF0000,
       .probes = Both(Upright(kScreen, 0xFF0000), Untouched(kLayer1))},
      {.name = "32 bits, full alpha: by its own alpha",
       .bits = 32,
       .colour = kOpaqueGreen,
       .probes = Upright(kScreen, 0x00FF00)},
      {.name = "32 bits, kind 21 blends like kind 0",
       .bits = 32,
       .colour = kOpaqueGreen,
       .kind = 21,
       .probes = Upright(kScreen, 0x00FF00)},
      {.name = "24 bits, kind 21 multiplies",
       .bits = 24,
       .colour = 0x808080,
       .kind = 21,
       .alpha = 200,
       .probes = Upright(kScreen, 0x262626)},
      {.name = "24 bits, kind 20 adds",
       .bits = 24,
       .colour = 0x303030,
       .kind = 20,
       .probes = Upright(kScreen, 0x707070)},
      {.name = "32 bits, kind 20 adds by alpha",
       .bits = 32,
       .colour = kOpaqueGrey30,
       .kind = 20,
       .probes = Upright(kScreen, kScreenPlusGrey)},
      {.name = "shake kind 11 adds 32-bit slots onto layer 1",
       .bits = 32,
       .colour = kOpaqueGrey30,
       .shakeKind = 11,
       .probes = Both(Upright(kLayer1, kLayerPlusGrey), Untouched(kScreen))},
      {.name = "shake kind 12 adds them onto the screen",
       .bits = 32,
       .colour = kOpaqueGrey30,
       .shakeKind = 12,
       .probes = Both(Upright(kScreen, kScreenPlusGrey), Untouched(kLayer1))},
      {.name = "shake kinds 11 and 12 leave 24-bit slots alone",
       .bits = 24,
       .colour = 0x303030,
       .shakeKind = 11,
       .probes = Upright(kScreen, 0x303030)},
      {.name = "the rotation shake draws onto layer 1",
       .bits = 32,
       .colour = kOpaqueGreen,
       .shakeKind = 10,
       .probes = Both(Upright(kLayer1, 0x00FF00), Untouched(kScreen))},
      {.name = "the rotation shake with a multiplying 24-bit slot adds onto layer 1",
       .bits = 24,
       .colour = 0x303030,
       .kind = 21,
       .shakeKind = 10,
       .probes = Both(Upright(kLayer1, 0x505050), Untouched(kScreen))},
      {.name = "the mask mode draws onto layer 1",
       .bits = 24,
       .colour = 0xFF0000,
       .mask = 3,
       .probes = Both(Upright(kLayer1, 0xFF0000), Untouched(kScreen))},
      {.name = "the mask mode with kind 20",
       .bits = 32,
       .colour = kOpaqueGrey30,
       .kind = 20,
       .mask = 3,
       .probes = Both(Upright(kLayer1, kLayerPlusGrey), Untouched(kScreen))},
      {.name = "a start angle of 0 draws upright whatever the angle",
       .bits = 24,
       .colour = 0xFF0000,
       .probes = Upright(kScreen, 0xFF0000),
       .angle = 45},
      {.name = "alpha 0 draws nothing", .bits = 24, .colour = 0xFF0000, .alpha = 0, .probes = Untouched(kScreen)},
      {.name = "a negative alpha draws nothing",
       .bits = 24,
       .colour = 0xFF0000,
       .alpha = -50,
       .probes = Untouched(kScreen)},
      {.name = "alpha 1 draws a 32-bit slot at level 0: nothing",
       .bits = 32,
       .colour = kOpaqueGreen,
       .alpha = 1,
       .probes = Untouched(kScreen)},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(c);
    for (const Probe& p : c.probes) EXPECT_EQ(At(p.entry, p.x, p.y), p.colour) << p.entry << " " << p.x << "," << p.y;
  }
}

TEST_F(SlotDrawing, TurnedSlotsAreCentredOnTheirPosition) {
  // Turned at 0 degrees, 11 x 7 unscaled: the top-left corner at
  // (x - 5, y - 3), the bottom-right one at (x + 6, y + 4) outside what the
  // warp fills. The factors at full alpha are 255 and 0: 0xFF becomes 0xFE.
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    // The start angle of 90 only selects the turned drawing; Draw then sets the angle itself to 0.
    // The colour carries a full alpha byte for the 32-bit round.
    Draw({.name = "", .bits = bits, .colour = 0xFFFF0000, .startAngle = 90, .angle = 0});
    EXPECT_EQ(At(kScreen, 95, 97), 0xFE0000u);
    EXPECT_EQ(At(kScreen, 105, 102), 0xFE0000u);
    // Each of these pixels is one step past a different edge: left, top, right and bottom.
    for (auto [x, y] : {std::pair{94, 97}, {95, 96}, {106, 100}, {100, 104}})
      EXPECT_EQ(At(kScreen, x, y), kScreenColour) << x << "," << y;
  }
}

TEST_F(SlotDrawing, APositiveAngleTurnsClockwise) {
  // Red left half, blue right half; a quarter turn puts red on top.
  Pictures("bmp/halves.bmp", 20, 10, [](int x, int) { return x < 10 ? 0xFF0000u : 0x0000FFu; });
  RunCommands(Join({LoadImage(1, "halves.bmp"), ShownSlot(1, 200, 200, 20, 10, 0, 90)}), 7);
  engine().UpdateSlotMotion(1);
  game.clock().Advance(1);
  Screen(kScreen, kScreenColour);
  engine().DrawEffectSlot(1);
  // A quarter turn moves a point u pixels right of the centre to u pixels below it. The red half
  // has u from -10 to 0 and so lands on y 190 to 200, above the centre, with blue below it.
  EXPECT_EQ(At(kScreen, 200, 194), 0xFE0000u);
  EXPECT_EQ(At(kScreen, 200, 205), 0x0000FEu);
  EXPECT_EQ(At(kScreen, 180, 200), kScreenColour) << "no longer 20 wide";
}

TEST_F(SlotDrawing, TurnedSlotsWithoutAQuadDrawNothing) {
  const DrawCase cases[] = {
      {.name = "far off the screen", .bits = 24, .colour = 0xFF0000, .startAngle = 30, .x = 5000, .angle = 30},
      {.name = "far off the screen, 32 bits",
       .bits = 32,
       .colour = 0xFFFF0000,
       .startAngle = 30,
       .x = -3000,
       .angle = 30},
      {.name = "spanning more than the warps can step", .bits = 24, .colour = 0xFF0000, .startAngle = 30, .angle = 30},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(c);
    // Only the last case keeps the default x, so this picks the one that has to be stretched. Draw
    // has already drawn it at its normal size, which is why the screen is painted again before the
    // second draw.
    if (c.x == 100) {
      // Stretched to 3000 x 7 by its destination width.
      engine().slotCurrent[2][4] = 3000;
      Screen(kScreen, kScreenColour);
      engine().DrawEffectSlot(4);
    }
    // Samples are taken over the whole screen, not just near the slot, because a badly clipped
    // quad could show up anywhere.
    for (int y = 0; y < 600; y += 7)
      for (int x = 0; x < 800; x += 7) ASSERT_EQ(At(kScreen, x, y), kScreenColour) << x << "," << y;
  }
  // A source of width 0 has no quad.
  Draw({.name = "", .bits = 24, .colour = 0xFF0000, .startAngle = 30, .angle = 30});
  // Row 6 is the source width. The corner rule divides by it, as TurnedQuadsOf below shows, so a
  // width of 0 has to be caught before the corners are worked out.
  engine().slotCurrent[6][4] = 0;
  Screen(kScreen, kScreenColour);
  engine().DrawEffectSlot(4);
  for (const Probe& p : Untouched(kScreen)) EXPECT_EQ(At(p.entry, p.x, p.y), p.colour);
}

// The quads of a turned slot, written out from the drawing rule.
void TurnedQuadsOf(int x, int y, int w, int h, int sw, int sh, int degrees, POINT src[4], POINT dst[4]) {
  // The corners go top left, top right, bottom left, bottom right, and both quads must keep the
  // same order. Neither sw nor sh may be 0, as both are divided by below.
  const int px[4] = {0, sw, 0, sw}, py[4] = {0, 0, sh, sh};
  const double t = degrees * std::numbers::pi / 180, c = std::cos(t), n = std::sin(t);
  for (int i = 0; i < 4; ++i) {
    src[i] = POINT{px[i], py[i]};
    // Corners are taken from the middle of the source and scaled in whole numbers, rounding
    // towards 0. For 40 x 30 drawn at 60 x 45, u is -20 * 60 / 40 = -30 and v is -15 * 45 / 30 =
    // -22, not -22.5.
    const int u = (px[i] - sw / 2) * w / sw, v = (py[i] - sh / 2) * h / sh;
    // The turned offset is cut towards 0 before the position is added. Adding first would round
    // negative offsets the same way as positive ones and could move a corner by a pixel.
    dst[i] = POINT{static_cast<int>(std::trunc(u * c - v * n)) + x, static_cast<int>(std::trunc(u * n + v * c)) + y};
  }
}

// The product wraps in unsigned arithmetic, and the odd factor gives each x in a row a different
// value, so a picture shifted by one pixel cannot compare equal.
std::uint32_t Pattern(int x, int y) { return static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u); }

// A turned 32-bit slot clears and blends only the part of the work picture
// it uses; the screen and the work picture must come out as if the whole of
// both had been cleared and blended, with either blitter set.
TEST_F(SlotDrawing, TurnedAlphaPicturesMatchTheWholePictureProcedure) {
  // From column 5 on the top bit is forced, which makes the alpha at least 128. The first five
  // columns keep whatever alpha the pattern gives.
  Pictures(
      "bmp/a.bmp", 40, 30, [](int x, int y) { return Pattern(x, y) | (x < 5 ? 0u : 0x80000000u); }, 32);
  for (int level : {2, 4}) {
    SCOPED_TRACE(level);
    SetCpuLevelForTesting(level);
    // The old back buffer is deleted before its pointer is replaced. All three images are created
    // after the level is set, so they are made under the same one.
    delete BackBuffer();
    BackBuffer() = new Image();
    BackBuffer()->Create(nullptr, 800, 600, 32);
    Image reference, work;
    reference.Create(nullptr, 800, 600, 32);
    work.Create(nullptr, 800, 600, 32);
    // Both pictures start with the same pixels and are not refilled between the times below, so
    // the three blends add up on each and an early difference would stay visible.
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        reinterpret_cast<std::uint32_t*>(BackBuffer()->PixelAddress(0, y))[x] =
            reinterpret_cast<std::uint32_t*>(reference.PixelAddress(0, y))[x] = Pattern(y, x);
    RunCommands(
        Join({ClearSlot(2), LoadImage(2, "a.bmp"), SetSlotMask(2, 0, {300, 200, 60, 45, 0, 0, 40, 30}, 0, 20, 0),
              SetSlot(2, 0, {700, 500, 60, 45, 0, 0, 40, 30}, 90, 50, 1000), SlotSineStart(2, 90, 0),
              SlotSine(2, 0, 180, 0), StartSlot(2)}),
        8);
    engine().UpdateSlotMotion(2);
    // Read after the update because activation is what starts the motion clock; the times below
    // count from it.
    const std::uint32_t activated = engine().slotMotionStart[2];
    // Just after the start, in the middle, and past the end of the 1000 ms motion.
    for (std::uint32_t elapsed : {1u, 600u, 1200u}) {
      SCOPED_TRACE(elapsed);
      AdvanceTo(activated + elapsed);
      engine().DrawEffectSlot(2);
      const ScriptEngine& e = engine();
      POINT src[4], dst[4];
      // Position and angle are read from the engine after the draw, so the drawing is tested and
      // not the path of the motion. The size can be written as 60 x 45 because start and target
      // agree on it.
      TurnedQuadsOf(e.slotCurrent[0][2], e.slotCurrent[1][2], 60, 45, 40, 30, e.slotAngle[2], src, dst);
      work.Clear(0xFFFFFFFFu, nullptr);
      work.WarpCopy(EffectImages[2], src, dst, nullptr, 0);
      // 0xB4 is the alpha of 180 set by the sine command, and 0x4C is 76, the rest up to 256.
      reference.BlendAlphaFactorEx(&work, 0, 0, 0x4C4C4C, 0xB4B4B4, work.GetBounds(), nullptr, nullptr);
      for (int y = 0; y < 600; ++y) {
        // The work picture is compared before the screen, so a failure tells the warp from the
        // blend. Rows are compared one at a time, so nothing depends on how they follow each other
        // in memory.
        ASSERT_EQ(std::memcmp(WorkSurface->PixelAddress(0, y), work.PixelAddress(0, y), 800 * 4), 0) << y;
        ASSERT_EQ(std::memcmp(BackBuffer()->PixelAddress(0, y), reference.PixelAddress(0, y), 800 * 4), 0) << y;
      }
    }
  }
  // Without this the last level of the loop, 4, would stay set for the tests that run afterwards.
  SetCpuLevelForTesting(0);
}

}  // namespace
