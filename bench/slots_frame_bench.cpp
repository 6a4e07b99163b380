// The busiest effect-slot frame: ten slots, all moving and alpha-waved,
// five of them turning (three 32-bit pictures through the work picture, two
// 24-bit ones warped straight on) and five additive (two 32-bit, three
// 24-bit), composed over the scene with the bottom message window, as the
// page-end wait draws it. Pixman draws the same stack from the same pictures
// with the slots' geometry of each frame: SRC for the scene, one affine
// composite per slot with the nearest filter (OVER through the slot's alpha
// for the turned ones, ADD for the additive ones), OVER for the window.
// Frames run at fixed clock times, 16 ms apart over one second of motion.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/support/pixman_picture.h"
#include "bench/support/ratio.h"
#include "bench/support/repeat.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "script/script_engine.h"
#include "tools/lib/bmp_writer.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kSlots = 10, kTurned = 5;
constexpr int kPictureW = 240, kPictureH = 180, kShownW = 300, kShownH = 225;
constexpr int kFrames = 60, kFrameMs = 16, kMotionMs = 1000;
constexpr std::uint32_t kBase = 1000;

// The engine's clock, at the time of the frame being drawn.
class FrameClock final : public plat::Clock {
 public:
  std::uint32_t Now() override { return now; }
  void Sleep(std::uint32_t) override {}
  plat::SYSTEMTIME LocalTime() override { return {}; }
  std::uint32_t now = kBase;
};

using PixelFn = std::uint32_t (*)(int x, int y);

Image* Picture(int w, int h, int bits, PixelFn f) {
  Image* image = new Image();
  image->Create(nullptr, w, h, bits);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = image->GetSurface()->Row(y);
    for (int x = 0; x < w; ++x) row[x] = f(x, y);
  }
  return image;
}

// A picture as the slot commands load it, whose bit depth decides the blends.
Image* SlotPicture(int bits, PixelFn f) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < kPictureH; ++y)
    for (int x = 0; x < kPictureW; ++x) pixels.push_back(f(x, y));
  const std::vector<std::uint8_t> file = tool::WriteBmpRgb(kPictureW, kPictureH, pixels, bits);
  Image* image = new Image();
  image->LoadFromBytes(file.data(), file.size(), 0);
  return image;
}

// An ellipse: opaque inside, a soft rim, clear outside.
std::uint32_t Body(int x, int y) {
  const double dx = (x - kPictureW / 2.0) / (kPictureW / 2.0), dy = (y - kPictureH / 2.0) / (kPictureH / 2.0);
  const double d = dx * dx + dy * dy;
  const std::uint32_t a = d < 0.8 ? 255 : d < 1.0 ? static_cast<std::uint32_t>((1.0 - d) * 1275) : 0;
  return a << 24 | static_cast<std::uint32_t>(x * 5 + y * 3) << 8 | 0x400000u;
}
std::uint32_t Stripes(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>((x / 8 + y / 8) * 0x1F3F5F); }

// The geometry a slot is drawn with in one frame.
struct SlotFrame {
  int x, y, w, h, sx, sy, sw, sh, angle, alpha;
};

struct Play {
  Play() {
    plat::InstallClock(&clock);
    gScene = new SceneState(nullptr, nullptr);
    gEngine = new ScriptEngine();
    gEngine->Init(nullptr);
    ScriptEngine& e = *gEngine;
    delete BackBuffer();
    BackBuffer() = Picture(kW, kH, 32, [](int, int) { return 0u; });
    ImageTable[0] = Picture(kW, kH, 32, [](int x, int y) { return 0xFF000000u | (x * 3 + y) << 8 | (y & 0xFF); });
    delete WindowComposite;
    WindowComposite =
        Picture(kW, 164, 32, [](int x, int y) { return 0xB0000000u | static_cast<std::uint32_t>(x ^ y); });
    delete WindowButtonsImage;
    WindowButtonsImage =
        Picture(kW, 164, 32, [](int x, int y) { return x >= 365 && x < 795 && y >= 2 && y < 28 ? 0xFFC0C0C0u : 0u; });
    e.windowStyle = 0;
    e.windowShown = 1;
    for (int s = 0; s < kSlots; ++s) Configure(e, s);
    for (int s = 0; s < kSlots; ++s) e.UpdateSlotMotion(s);  // activation at kBase
    gScene->mode = ModePageEnd;
  }
  ~Play() {
    delete gScene;  // releases the engine and its pictures
    gScene = nullptr;
    for (int entry : {0, 1, kBackBufferEntry}) {
      delete ImageTable[entry];
      ImageTable[entry] = nullptr;
    }
    plat::InstallClock(nullptr);
  }

  // Turned slots first, then additive ones; 32 bits for the even slots.
  static void Configure(ScriptEngine& e, int s) {
    const bool alpha = s % 2 == 0, turned = s < kTurned;
    EffectImages[s] = SlotPicture(alpha ? 32 : 24, alpha ? Body : Stripes);
    const int row = s % 5, column = s / 5;
    const std::int16_t from[8] = {static_cast<std::int16_t>(turned ? 120 + 140 * row : 20 + 130 * row),
                                  static_cast<std::int16_t>(turned ? 140 : 330 - 40 * column),
                                  kShownW,
                                  kShownH,
                                  0,
                                  0,
                                  kPictureW,
                                  kPictureH};
    std::int16_t to[8];
    std::copy(std::begin(from), std::end(from), std::begin(to));
    to[0] = static_cast<std::int16_t>(from[0] + 60);
    to[1] = static_cast<std::int16_t>(from[1] + 80);
    for (int k = 0; k < 8; ++k) e.slotStart[k][s] = e.slotCurrent[k][s] = from[k], e.slotTarget[k][s] = to[k];
    e.slotKind[s] = turned ? 1 : 20;
    e.slotEaseRange[s] = 90;
    e.slotDuration[s] = kMotionMs;
    e.slotStartAngle[s] = e.slotAngle[s] = turned ? 15 + 20 * s : 0;
    e.slotTargetAngle[s] = e.slotStartAngle[s] + 120;
    e.slotStart[8][s] = 60;
    e.slotTarget[8][s] = 255;
    e.slotSineTarget[s] = 90;
    e.slotSineRamp[s] = kMotionMs;
    e.slotSineOn[s] = 1;
    e.slotStartTime[s] = kBase;
  }

  void SetFrame(int frame) { clock.now = kBase + 1 + static_cast<std::uint32_t>(frame * kFrameMs); }
  void Frame() {
    SetFrame(next);
    next = (next + 1) % kFrames;
    gEngine->ComposeFrame();
    gEngine->DrawWindowOverlay();
  }

  // Each frame's slot geometry, from the slots' own motion.
  std::vector<std::array<SlotFrame, kSlots>> Geometry() {
    std::vector<std::array<SlotFrame, kSlots>> frames(kFrames);
    ScriptEngine& e = *gEngine;
    for (int f = 0; f < kFrames; ++f) {
      SetFrame(f);
      for (int s = 0; s < kSlots; ++s) {
        e.UpdateSlotMotion(s);
        const auto& c = e.slotCurrent;
        frames[f][s] = {c[0][s], c[1][s], c[2][s], c[3][s],        c[4][s],
                        c[5][s], c[6][s], c[7][s], e.slotAngle[s], c[8][s]};
      }
    }
    return frames;
  }

  FrameClock clock;
  int next = 0;
};

using bench::PixmanPicture;

struct PixmanPlay {
  explicit PixmanPlay(Play& play)
      : frames(play.Geometry()),
        scene(*ImageTable[0]),
        screen(*BackBuffer()),
        window(*WindowComposite),
        buttons(*WindowButtonsImage) {
    for (int s = 0; s < kSlots; ++s) {
      slots.push_back(std::make_unique<PixmanPicture>(*EffectImages[s], EffectImages[s]->BitDepth() == 32));
      pixman_image_set_filter(slots.back()->image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    for (int a = 0; a < 256; ++a) {
      const auto level = static_cast<std::uint16_t>(a * 0x101);
      const pixman_color_t colour{0, 0, 0, level};
      masks[a] = pixman_image_create_solid_fill(&colour);
    }
  }
  ~PixmanPlay() {
    for (pixman_image_t* mask : masks) pixman_image_unref(mask);
  }

  // Destination to source: the picture scaled to w x h and turned about its
  // centre, which lies on (x, y); unturned, the scaled picture at (x, y).
  static pixman_transform_t SourceOf(const SlotFrame& f, bool turned) {
    const double kx = static_cast<double>(f.sw) / f.w, ky = static_cast<double>(f.sh) / f.h;
    pixman_f_transform_t m{};
    if (turned) {
      const double t = f.angle * std::numbers::pi / 180, c = std::cos(t), n = std::sin(t);
      const double cx = f.sx + f.sw / 2, cy = f.sy + f.sh / 2;
      m.m[0][0] = kx * c, m.m[0][1] = kx * n, m.m[0][2] = cx - kx * (c * f.x + n * f.y);
      m.m[1][0] = -ky * n, m.m[1][1] = ky * c, m.m[1][2] = cy - ky * (-n * f.x + c * f.y);
    } else {
      m.m[0][0] = kx, m.m[0][2] = f.sx - kx * f.x;
      m.m[1][1] = ky, m.m[1][2] = f.sy - ky * f.y;
    }
    m.m[2][2] = 1;
    pixman_transform_t out;
    pixman_transform_from_pixman_f_transform(&out, &m);
    return out;
  }
  // The screen area a slot covers: its rectangle, or the box around its
  // turned corners.
  static pixman_box32_t Area(const SlotFrame& f, bool turned) {
    int l = f.x, t = f.y, r = f.x + f.w, b = f.y + f.h;
    if (turned) {
      const double a = f.angle * std::numbers::pi / 180, c = std::cos(a), n = std::sin(a);
      const double hw = f.w / 2.0, hh = f.h / 2.0;
      const double rx = std::abs(hw * c) + std::abs(hh * n), ry = std::abs(hw * n) + std::abs(hh * c);
      l = static_cast<int>(std::floor(f.x - rx)), t = static_cast<int>(std::floor(f.y - ry));
      r = static_cast<int>(std::ceil(f.x + rx)), b = static_cast<int>(std::ceil(f.y + ry));
    }
    return {std::max(l, 0), std::max(t, 0), std::min(r, kW), std::min(b, kH)};
  }
  void Slot(int s, const SlotFrame& f) {
    if (f.alpha <= 0) return;
    const bool turned = s < kTurned;
    PixmanPicture& picture = *slots[s];
    const pixman_transform_t transform = SourceOf(f, turned);
    pixman_image_set_transform(picture.image, &transform);
    const pixman_box32_t a = Area(f, turned);
    if (a.x2 <= a.x1 || a.y2 <= a.y1) return;
    const bool additive24 = !turned && s % 2 == 1;
    pixman_image_t* mask = additive24 ? nullptr : masks[std::min(f.alpha, 255)];
    pixman_image_composite32(turned ? PIXMAN_OP_OVER : PIXMAN_OP_ADD, picture.image, mask, screen.image, a.x1, a.y1, 0,
                             0, a.x1, a.y1, a.x2 - a.x1, a.y2 - a.y1);
  }
  void Over(PixmanPicture& from, int y) {
    pixman_image_composite32(PIXMAN_OP_OVER, from.image, nullptr, screen.image, 0, 0, 0, 0, 0, y, kW, 164);
  }
  void Frame() {
    const auto& f = frames[next];
    next = (next + 1) % kFrames;
    pixman_image_composite32(PIXMAN_OP_SRC, scene.image, nullptr, screen.image, 0, 0, 0, 0, 0, 0, kW, kH);
    for (int s = 0; s < kSlots; ++s) Slot(s, f[s]);
    Over(window, 436);
    Over(buttons, 436);
  }

  std::vector<std::array<SlotFrame, kSlots>> frames;
  PixmanPicture scene, screen, window, buttons;
  std::vector<std::unique_ptr<PixmanPicture>> slots;
  std::array<pixman_image_t*, 256> masks{};
  int next = 0;
};

Play& ThePlay() {
  static Play play;
  return play;
}
PixmanPlay& ThePixmanPlay() {
  static PixmanPlay play(ThePlay());
  return play;
}

using bench::Repeat;
BENCHMARK(Repeat<Play, ThePlay, &Play::Frame>)->Name("BM_SlotsFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(Repeat<PixmanPlay, ThePixmanPlay, &PixmanPlay::Frame>)
    ->Name("BM_PixmanSlotsFrame")
    ->Unit(benchmark::kMicrosecond);

const bool registered = [] {
  bench::InterleaveRepetitions();
  bench::AddTime("slots_frame", "BM_SlotsFrame");
  bench::AddRatio("slots_frame_vs_pixman", "BM_PixmanSlotsFrame", "BM_SlotsFrame");
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN()
