// The composed play frame: what each mode restores from layer 0 and repaints,
// the noise and cloud overlays and their steps, the slot-motion restore, the
// message window drawn over the frame, and the overlay and save-byte commands.
#include "tests/script/scene_fixture.h"

using namespace testing_support;

namespace {

// Each test paints the back buffer with a stale colour, sets scene and engine fields, composes or
// draws once or more and probes single pixels: the scene colour means layer 0 was copied there,
// the stale colour means the spot was left alone. Compose calls the engine directly, so a mode's
// handler cannot change the state first; a few tests go through Run when a script command or a
// whole frame is what matters. The derived fixtures add overlay pictures with a clock measured
// from the last overlay step, and a message window drawn without any composition. Probes come
// mostly in pairs one pixel apart, which pins an edge exactly.
constexpr std::uint32_t kScene = 0xFF336699, kStale = 0xFF111111;

class ComposeFrame : public SceneTest {
 protected:
  void SetUp() override {
    Solid(ImageTable[0], kScene);
    ResetScreen();
  }
  // EffectImages outlives a single test, so its pictures are deleted and the pointers set to null;
  // a dangling entry would otherwise be deleted again or taken for a picture by the next test.
  void TearDown() override {
    for (Image*& slot : EffectImages) {
      delete slot;
      slot = nullptr;
    }
  }
  // One composition in `mode`, without running the mode's handler.
  void Compose(SceneMode m) {
    gScene->mode = m;
    engine().ComposeFrame();
  }
  // The scene colour's alpha is masked off because Rgb yields the colour channels alone. A pixel
  // that was restored and then covered by something opaque also counts as not restored.
  bool Restored(int x, int y) { return Rgb(BackBuffer(), x, y) == (kScene & 0xFFFFFF); }
  // Needed before a second composition in the same test, since pixels restored by the first would
  // still read as restored.
  void ResetScreen() { BackBuffer()->FillRect(0, 0, 800, 600, kStale); }
  RECT Dirty() const { return gScene->dirtyRect; }
};

// RECT has no equality operator of its own, so the four edges are compared one by one.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ComposeFrame, TheBottomWindowRestoresAndRepaintsOnlyItsStrip) {
  // Colour 0 is fully transparent, so the window picture cannot hide the restored scene. Its
  // height gives the strip's top row: 600 - 164 = 436.
  Solid(WindowComposite, 0, 800, 164);
  engine().windowStyle = 0;
  Compose(ModeMessage);
  EXPECT_FALSE(Restored(10, 435));
  EXPECT_TRUE(Restored(10, 436));
  EXPECT_TRUE(Restored(799, 599));
  EXPECT_TRUE(Same(Dirty(), RECT{0, 436, 800, 600}));
  // Any other style value counts as the bottom window.
  ResetScreen();
  engine().windowStyle = 9;
  Compose(ModeMessage);
  EXPECT_FALSE(Restored(10, 435));
  EXPECT_TRUE(Restored(10, 436));
}

TEST_F(ComposeFrame, TheOtherWindowStylesRestoreTheirOwnArea) {
  Solid(WindowComposite, 0, 300, 200);
  // A recognisable rectangle that no composition would compute: finding it unchanged at the end
  // shows that styles 1 and 2 leave dirtyRect alone.
  gScene->dirtyRect = RECT{1, 2, 3, 4};
  engine().windowStyle = 1;
  Compose(ModeMessage);
  // Style 1 restores an area of the window picture's size, 300x200 from the top left corner, so x
  // 299 is inside and x 300 is outside.
  EXPECT_TRUE(Restored(299, 199));
  EXPECT_FALSE(Restored(300, 199));
  ResetScreen();
  engine().windowHidden = 1;
  Compose(ModeMessage);
  EXPECT_FALSE(Restored(0, 0));
  engine().windowHidden = 0;
  // No repaint is needed before this composition, because the hidden window has just been shown to
  // leave the pixel stale.
  engine().windowStyle = 2;
  Compose(ModeMessage);
  EXPECT_FALSE(Restored(0, 0));
  EXPECT_TRUE(Same(Dirty(), RECT{1, 2, 3, 4}));
}

TEST_F(ComposeFrame, TheWaitsRestoreTheWholeScreenAndTakeSlotZerosRectangle) {
  // slotCurrent is indexed by value first and slot second: rows 0 to 3 hold left, top, width and
  // height. Slot 0 therefore spans 10 to 10 + 30 = 40 across and 20 to 20 + 40 = 60 down, which is
  // the particle area expected below.
  engine().slotCurrent[0][0] = 10;
  engine().slotCurrent[1][0] = 20;
  engine().slotCurrent[2][0] = 30;
  engine().slotCurrent[3][0] = 40;
  for (SceneMode m : {ModeTimedWait, ModePageEnd}) {
    ResetScreen();
    gScene->dirtyRect = RECT{};
    Compose(m);
    EXPECT_TRUE(Restored(0, 0));
    EXPECT_TRUE(Restored(799, 599));
    EXPECT_TRUE(Same(Dirty(), RECT{0, 0, 800, 600}));
    EXPECT_TRUE(Same(engine().particleArea, RECT{10, 20, 40, 60}));
  }
}

TEST_F(ComposeFrame, TheFrameDrawsTheComposedSceneInTheComposingModes) {
  Run(Cmd(14, 8, 0, 0, I32s({100000})), 2);  // a timed wait, held by its placeholder
  ASSERT_EQ(mode(), ModeTimedWait);
  EXPECT_EQ(game.Pixel(400, 300) & 0xFFFFFF, kScene & 0xFFFFFF);
}

// Slot motion restores the area the visible slots cover, unless a turned
// slot, the rotation or the mask transition needs the whole screen.
TEST_F(ComposeFrame, SlotMotionRestoresTheSlotsBoundsUnlessTheWholeScreenIsRedrawn) {
  struct Case {
    const char* name;
    std::int32_t angle1, angle2;
    std::uint8_t shakeKind, mask;
    bool zeroed;  // every slot value cleared, as op 70 leaves them
    int probes;   // 0 nothing restored, 1 only the bounds, 2 everything
  };
  // The angles 90 and -90 add up to zero, so a check on their sum would take both slots for
  // unturned; either angle alone must force the whole screen. With the rotation shake or the mask,
  // nothing is restored from layer 0 at this point, although the dirty rectangle still covers the
  // screen.
  const Case cases[] = {
      {"opposite start angles", 90, -90, 0, 0, false, 2},
      {"one start angle", 0, 5, 0, 0, false, 2},
      {"rotation shake", 0, 0, 10, 0, false, 0},
      {"mask on", 0, 0, 0, 6, false, 0},
      {"plain bounds", 0, 0, 0, 0, false, 1},
      {"after a reset", 0, 0, 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    // The engine is shared by all cases, so the screen and each input are set again; otherwise a
    // case would inherit the angles or the mask of the one before.
    ResetScreen();
    engine().slotStartAngle[1] = c.angle1;
    engine().slotStartAngle[2] = c.angle2;
    engine().shakeKind = c.shakeKind;
    engine().slotMask = c.mask;
    // Slot 0 (no picture) at (-50, 100) 100x50; slot 3 (active, with a
    // picture) at (700, 500) 200x200: bounds (0, 100)-(800, 600) after clamping.
    // Slot 4 has a picture but is not active and does not count.
    const std::int16_t values[5][4] = {{-50, 100, 100, 50}, {}, {}, {700, 500, 200, 200}, {0, 0, 10, 10}};
    // The table lists slots by row while the engine stores values by row, hence the swapped
    // indices. For slot 3 the right edge is 700 + 200 = 900, clamped to 800, and the bottom is 500
    // + 200 = 700, clamped to 600.
    for (int slot = 0; slot < 5; ++slot)
      for (int row = 0; row < 4; ++row) engine().slotCurrent[row][slot] = c.zeroed ? 0 : values[slot][row];
    Solid(EffectImages[3], 0, 4, 4);
    Solid(EffectImages[4], 0, 4, 4);
    engine().slotActive[3] = 1;
    engine().slotActive[4] = 0;
    gScene->dirtyRect = RECT{};
    Compose(ModeSlotMotion);
    // The first two probes are opposite corners of the slots' bounds and the next two lie above
    // them. A case with probes 1 passes the first pair and fails the second, which tells a bounds
    // restore from a full one.
    EXPECT_EQ(Restored(0, 100), c.probes >= 1) << c.name;
    EXPECT_EQ(Restored(799, 599), c.probes >= 1) << c.name;
    EXPECT_EQ(Restored(5, 5), c.probes == 2) << c.name;
    EXPECT_EQ(Restored(400, 99), c.probes == 2) << c.name;
    EXPECT_TRUE(Same(Dirty(), RECT{0, 0, 800, 600})) << c.name;
    // The particle area is slot 0's rectangle without clamping: left stays at -50, and right is
    // -50 + 100 = 50.
    const RECT slot0 = c.zeroed ? RECT{} : RECT{-50, 100, 50, 150};
    EXPECT_TRUE(Same(engine().particleArea, slot0)) << c.name;
  }
}

class Overlays : public ComposeFrame {
 protected:
  // noise.bmp: 18 cells of 400x300 in 3 columns, cell n coloured n + 1.
  // cloud.bmp: 800x455, picture column x coloured x + 1 (alpha 255).
  void SetUp() override {
    ComposeFrame::SetUp();
    // The colour names the source cell: pixel (450, 700) is in column 1 and row 2, so it gets 1 +
    // 1 + 2 * 3 = 8, which is cell 7.
    WritePicture("bmp/noise.bmp", 1200, 1800, [](int x, int y) { return 0xFF000001u + x / 400 + y / 300 * 3; });
    // Columns from 255 on carry into the green byte, so all 800 columns keep different colours;
    // column 799 is 800, or 0x320.
    WritePicture("bmp/cloud.bmp", 800, 455, [](int x, int) { return 0xFF000001u + x; });
  }
  void TearDown() override {
    ComposeFrame::TearDown();
    engine().overlayKind = 0;
  }
  void StartOverlay(int kind) {
    Run(OverlayStart(kind), 1);
    // A failed ASSERT leaves this helper but not the test that called it, so later expectations
    // still run.
    ASSERT_EQ(engine().overlayKind, kind);
  }
  // Composes once at `ms` after the overlay's last step.
  void ComposeAfter(std::uint32_t ms) {
    // The time already passed since the last step is taken off, so calls do not add up: after
    // ComposeAfter(66) without a step, ComposeAfter(67) moves the clock by just 1 ms.
    const std::uint32_t since = game.clock().Now() - static_cast<std::uint32_t>(engine().overlayTime);
    // Both values are unsigned, so without this check a step longer ago than `ms` would wrap the
    // subtraction and throw the clock far ahead.
    ASSERT_LE(since, ms);
    game.clock().Advance(ms - since);
    ResetScreen();
    Compose(ModeTimedWait);
  }
};

TEST_F(Overlays, NoiseStepsOnlyAfterMoreThan66MsAndWrapsAfterCell17) {
  StartOverlay(1);
  ComposeAfter(66);
  EXPECT_EQ(Rgb(BackBuffer(), 0, 75), 1u);  // cell 0, stretched from y 75
  // The 400x300 cell is doubled in width and stretched to 450 rows, so it ends at row 75 + 450 - 1
  // = 524.
  EXPECT_EQ(Rgb(BackBuffer(), 799, 524), 1u);
  EXPECT_TRUE(Restored(0, 74));
  EXPECT_TRUE(Restored(0, 525));
  EXPECT_EQ(engine().overlayFrame, 0);
  ComposeAfter(67);
  // The cell is drawn before the step is taken: this composition still shows cell 0, and the next
  // one is the first to show cell 1. The same order explains why colour 18 is on screen below
  // while overlayFrame is already 0.
  EXPECT_EQ(engine().overlayFrame, 1);
  ComposeAfter(10);
  EXPECT_EQ(Rgb(BackBuffer(), 0, 75), 2u);
  engine().overlayFrame = 17;
  ComposeAfter(67);
  EXPECT_EQ(Rgb(BackBuffer(), 0, 75), 18u);
  EXPECT_EQ(engine().overlayFrame, 0);
}

TEST_F(Overlays, TheCloudBandScrollsRightAndWrapsAround) {
  StartOverlay(2);
  ComposeAfter(1);
  // Offset 0: the whole band from picture column 0.
  EXPECT_EQ(Rgb(BackBuffer(), 0, 110), 1u);
  EXPECT_EQ(Rgb(BackBuffer(), 799, 489), 800u);
  EXPECT_TRUE(Restored(0, 109));
  EXPECT_TRUE(Restored(0, 490));
  // At offset 799 screen column x shows picture column (x - 799) modulo 800, which is x + 1.
  // Column 0 thus shows colour 2, and column 799 wraps to picture column 0 with colour 1.
  engine().overlayFrame = 799;
  ComposeAfter(1);
  for (int x : {0, 400, 798}) EXPECT_EQ(Rgb(BackBuffer(), x, 200), std::uint32_t(x + 2)) << x;
  EXPECT_EQ(Rgb(BackBuffer(), 799, 200), 1u);
  // A cloud step needs more than 166 ms, and the step from the last offset, 799, goes back to 0.
  ComposeAfter(166);
  EXPECT_EQ(engine().overlayFrame, 799);
  ComposeAfter(167);
  EXPECT_EQ(engine().overlayFrame, 0);
}

TEST_F(Overlays, TheCloudBandIsRestoredUnderTheWindowStrip) {
  Solid(WindowComposite, 0, 800, 164);
  StartOverlay(2);
  Solid(MovingOverlayImage, 0, 800, 455);  // a clear picture: the band shows layer 0
  Compose(ModeMessage);
  // The bottom window alone restores from row 436 down, so scene colour at row 110 can only come
  // from the band's own restore.
  EXPECT_TRUE(Restored(10, 110));
  EXPECT_FALSE(Restored(10, 109));
}

TEST_F(Overlays, AnotherKindKeepsThePictureAndDrawsNothing) {
  Run(OverlayStart(3), 1);
  EXPECT_EQ(engine().overlayKind, 3);
  EXPECT_EQ(MovingOverlayImage, nullptr);
  ComposeAfter(1);
  EXPECT_TRUE(Restored(0, 75));
  EXPECT_TRUE(Restored(0, 110));
  StartOverlay(1);
  Image* noise = MovingOverlayImage;
  // Starting a kind without a picture keeps the pointer of the noise picture loaded before, but
  // starts the frame count at 0.
  Run(OverlayStart(7), 1);
  EXPECT_EQ(MovingOverlayImage, noise);
  EXPECT_EQ(engine().overlayFrame, 0);
}

TEST_F(Overlays, StoppingDropsThePictureAndTheState) {
  StartOverlay(2);
  engine().overlayFrame = 5;
  Run(OverlayStop(), 1);
  EXPECT_EQ(MovingOverlayImage, nullptr);
  EXPECT_EQ(engine().overlayKind, 0);
  EXPECT_EQ(engine().overlayFrame, 0);
  EXPECT_EQ(engine().overlayTime, 0);
  // Composing after the stop checks that a null overlay picture is left out of the frame.
  Compose(ModeTimedWait);
  EXPECT_TRUE(Restored(0, 200));
}

TEST_F(ComposeFrame, TheDayTheWeatherAndTheTwoBytesAreStoredAsGiven) {
  struct Case {
    Bytes command;
    std::uint8_t day, weather, particles, aux;
  };
  // The cases run in order on one engine, so each row lists the state built up so far. A day of
  // 0xFF leaves the 3 stored before it, and 0x80 leaves the 0.
  const Case cases[] = {
      {SetDay(3), 3, 1, 0, 0},
      {SetDay(0xFF), 3, 1, 0, 0},
      {SetDay(0), 0, 1, 0, 0},
      {SetDay(0x80), 0, 1, 0, 0},
      {Cmd(52, 4, 9, 200), 0, 200, 0, 0},
      {Cmd(63, 4, 0, 255), 0, 200, 255, 0},
      {Cmd(73, 4, 0, 17), 0, 200, 255, 17},
  };
  for (const Case& c : cases) {
    Run(c.command, 1);
    EXPECT_EQ(engine().day, c.day) << int(c.command[0]) << " " << int(c.command[3]);
    EXPECT_EQ(engine().weather, c.weather);
    EXPECT_EQ(engine().particleKind, c.particles);
    EXPECT_EQ(engine().auxSwitch, c.aux);
    EXPECT_EQ(mode(), ModeScript);
  }
}

class WindowOverlay : public ComposeFrame {
 protected:
  void SetUp() override {
    ComposeFrame::SetUp();
    Solid(WindowComposite, 0xFF00AA00, 800, 164);
    // The button strip is transparent except for a 10x10 patch. Blue at x 5 and window green at x
    // 20 on the same row show that the strip is blended instead of copied.
    Solid(WindowButtonsImage, 0, 430, 30);
    WindowButtonsImage->FillRect(0, 0, 10, 10, 0xFF0000BB);
    engine().windowShown = 1;
  }
  // No scene is composed here, so pixels the window does not touch keep the stale 0x111111.
  void Draw(SceneMode m) {
    gScene->mode = m;
    engine().DrawWindowOverlay();
  }
};

TEST_F(WindowOverlay, TheBottomWindowIsBlendedWithItsButtonStrip) {
  for (SceneMode m : {ModeMessage, ModePageEnd}) {
    ResetScreen();
    Draw(m);
    EXPECT_EQ(Rgb(BackBuffer(), 5, 440), 0x0000BBu);
    EXPECT_EQ(Rgb(BackBuffer(), 20, 440), 0x00AA00u);
    EXPECT_EQ(Rgb(BackBuffer(), 799, 599), 0x00AA00u);
    EXPECT_EQ(Rgb(BackBuffer(), 5, 435), 0x111111u);
  }
}

TEST_F(WindowOverlay, NothingIsDrawnOutsideTheMessageModesOrWithoutTheWindow) {
  Draw(ModeTimedWait);
  EXPECT_EQ(Rgb(BackBuffer(), 20, 440), 0x111111u);
  engine().windowShown = 0;
  Draw(ModeMessage);
  EXPECT_EQ(Rgb(BackBuffer(), 20, 440), 0x111111u);
}

TEST_F(WindowOverlay, TheLetterboxBlanksTheIconCornerAndThePageDrawsNoWindow) {
  engine().windowStyle = 2;
  Draw(ModeMessage);
  // The blanked corner starts at (740, 544) and reaches the screen's last pixel, an area of 60x56.
  EXPECT_EQ(Rgb(BackBuffer(), 740, 544), 0u);
  EXPECT_EQ(Rgb(BackBuffer(), 799, 599), 0u);
  EXPECT_EQ(Rgb(BackBuffer(), 739, 544), 0x111111u);
  EXPECT_EQ(Rgb(BackBuffer(), 740, 543), 0x111111u);
  ResetScreen();
  engine().windowStyle = 1;
  Draw(ModePageEnd);
  EXPECT_EQ(Rgb(BackBuffer(), 20, 440), 0x111111u);
}

TEST_F(ComposeFrame, TheRotationShakeTurnsLayerOneOverTheSceneAndClearsIt) {
  Solid(ImageTable[1], 0xFFFFFFFE);
  engine().shakeOn = 1;
  engine().shakeKind = 10;
  engine().shakePeriod = 0;
  gScene->dirtyRect = RECT{};
  Compose(ModeTimedWait);
  // The turned picture is tested by inequality, so the expectation does not hang on an exact
  // blended colour. Layer 1 is empty afterwards and has to be drawn again before another turn
  // could show it.
  EXPECT_NE(Rgb(BackBuffer(), 350, 350), kScene & 0xFFFFFF);
  EXPECT_EQ(Rgb(Layer(1), 400, 300), 0u);
  EXPECT_TRUE(Same(Dirty(), RECT{0, 0, 800, 600}));
}

}  // namespace
