// The heaviest play frames of the transitions, screen effects, pans, fades
// and shakes, each against the plain composed frame (the scene restored from
// layer 0 and painted). A frame is the engine's own step of its mode, run on
// the headless game, plus the window's paint; the goal is every play frame
// under 2 ms of work. Each frame's time is shown as `ms`, its share of the
// 2 ms goal as `goal_%`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratio.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "platform/window.h"
#include "script/script_engine.h"
#include "tools/lib/bmp_writer.h"
#include "tools/run/headless_game.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kLongStep = 1000000;  // ms: every step stays half-way through

std::uint32_t Scene(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(x * 7 + y * 13) * 2654435761u >> 8;
}
std::uint32_t Arriving(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x ^ (y << 8)) * 40503u; }

void Fill(Image* image, std::uint32_t (*colour)(int, int)) {
  for (int y = 0; y < image->Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image->PixelAddress(0, y));
    for (int x = 0; x < image->Width(); ++x) row[x] = colour(x, y);
  }
}

Image* NewPicture(int w, int h, std::uint32_t (*colour)(int, int)) {
  auto* image = new Image();
  image->Create(nullptr, w, h, 32);
  Fill(image, colour);
  return image;
}

void SetLayer(int index, Image* image) {
  delete ImageTable[index];
  ImageTable[index] = image;
}

// The game on the fake backend in a directory of its own that holds a rule
// mask; the scene, the arriving scene and a taller pan source as layers.
struct Bench {
  std::filesystem::path dir;
  std::unique_ptr<headless::HeadlessGame> game;

  Bench() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-effects-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir = pattern;
    std::vector<std::uint32_t> mask(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        mask[static_cast<std::size_t>(y) * kW + x] = static_cast<std::uint32_t>((x + y) & 255);
    std::filesystem::create_directories(dir / "bmp");
    const std::vector<std::uint8_t> bmp = tool::WriteBmpRgb(kW, kH, mask);
    std::ofstream(dir / "bmp" / "mask06.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    headless::GameOptions options;
    options.gameDir = dir.string();
    options.timing = headless::Timing::kOneWithoutSleep;
    game = std::make_unique<headless::HeadlessGame>(options);
    EnsureTransitionLookup();
  }
  ~Bench() {
    game.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  ScriptEngine& engine() { return *gEngine; }
  // Layer 0 the shown scene, layer 1 the arriving one, the back buffer
  // composed from layer 0.
  void Scenes() {
    SetLayer(0, NewPicture(kW, kH, Scene));
    SetLayer(1, NewPicture(kW, kH, Arriving));
    Restore();
  }
  static void Restore() { Image::Copy(BackBuffer(), 0, 0, ImageTable[0], 0, 0, kW, kH); }
  // A running step began half its length ago.
  void HalfWay(int length) {
    engine().subState = 1;
    engine().modeStart = static_cast<std::int32_t>(game->clock().Now() - static_cast<std::uint32_t>(length / 2));
  }
  void Paint() {
    plat::InvalidateRect(game->window(), nullptr, 0);
    game->Pump();
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

// One frame of each kind; the set-up before it is not timed where it runs
// only on a mode's first frame.
void PlainFrame(Bench& b) {
  Bench::Restore();
  b.Paint();
}

void MaskTransitionFrame(Bench& b) {
  b.HalfWay(kLongStep);
  b.engine().RunSceneTransition(45, kLongStep);
  b.Paint();
}

void RowShakeFrame(Bench& b, int kind) {
  b.engine().shakeKind = static_cast<std::uint8_t>(kind);
  Bench::Restore();
  b.Paint();
}

void RotationFrame(Bench& b) {
  Bench::Restore();
  b.engine().DrawShakeRotation();
  b.Paint();
}

void WaveFrame(Bench& b) {
  b.HalfWay(kLongStep);
  b.engine().RunScreenEffect(9, kLongStep);
  b.Paint();
}

void PanFadeFrame(Bench& b) {
  b.HalfWay(kLongStep);
  b.engine().RunPan();
  b.Paint();
}

void ColourFadeFrame(Bench& b) {
  b.HalfWay(kLongStep);
  b.engine().RunColourFade();
  b.Paint();
}

struct FrameKind {
  const char* name;
  void (*prepare)(Bench&);
  void (*frame)(Bench&);
};

void NoShake(Bench& b) {
  b.Scenes();
  b.engine().shakeOn = 0;
}
void MaskPrepare(Bench& b) {
  NoShake(b);
  b.engine().subState = 0;
  b.engine().RunSceneTransition(45, kLongStep);  // loads the rule mask
}
void ShakePrepare(Bench& b) {
  NoShake(b);
  b.engine().shakeOn = 1;
  b.engine().shakeStart = static_cast<std::int32_t>(b.game->clock().Now());
  b.engine().shakePeriod = 1000;
  b.engine().shakeAmplitude = 16;
}
void RotationPrepare(Bench& b) {
  ShakePrepare(b);
  b.engine().shakeKind = 10;
  b.engine().shakePeriod = 30;  // degrees
}
void WavePrepare(Bench& b) {
  NoShake(b);
  b.engine().subState = 0;
  b.engine().RunScreenEffect(9, kLongStep);
}
void PanPrepare(Bench& b) {
  NoShake(b);
  SetLayer(5, NewPicture(kW, 2 * kH, Arriving));
  ScriptEngine& e = b.engine();
  e.slotIndex = 5;
  e.effectKind = 1;
  e.panAlphaKind = 1;
  e.panFromX = e.panFromY = e.panToX = 0;
  e.panToY = kH;
  e.panTime = kLongStep;
}
void FadePrepare(Bench& b) {
  NoShake(b);
  b.engine().subState = 0;
  b.engine().fadeColour = static_cast<std::int32_t>(0x80FF0000u);
  b.engine().effectTime = kLongStep;
  b.engine().RunColourFade();
}

const FrameKind kFrames[] = {
    {"plain_frame", NoShake, PlainFrame},
    {"mask_transition_frame", MaskPrepare, MaskTransitionFrame},
    {"row_shake_frame", ShakePrepare, [](Bench& b) { RowShakeFrame(b, 6); }},
    {"row_sample_shake_frame", ShakePrepare, [](Bench& b) { RowShakeFrame(b, 7); }},
    {"rotation_frame", RotationPrepare, RotationFrame},
    {"wave_effect_frame", WavePrepare, WaveFrame},
    {"pan_fade_frame", PanPrepare, PanFadeFrame},
    {"colour_fade_frame", FadePrepare, ColourFadeFrame},
};

void BM_Frame(benchmark::State& state, const FrameKind* kind) {
  Bench& b = TheBench();
  kind->prepare(b);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    kind->frame(b);
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ms"] = seconds * 1e3;
  state.counters["goal_%"] = seconds / 0.002 * 100;
  b.engine().shakeOn = 0;
}

const bool registered = [] {
  for (const FrameKind& kind : kFrames) {
    benchmark::RegisterBenchmark(kind.name, BM_Frame, &kind)->Unit(benchmark::kMicrosecond);
    if (std::strcmp(kind.name, "plain_frame") != 0)
      bench::AddRatio(std::string(kind.name) + "_vs_plain", "plain_frame", kind.name);
  }
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN()
