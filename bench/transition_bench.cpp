// One step of every transition effect at level 128 on 800x600, against an
// 800x600 memcpy and against effect 39 (the crossfade of every screen fade).
// A step must fit well inside the 8 ms frame of the play modes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratio.h"
#include "graphics/image.h"
#include "graphics/transition.h"

namespace {

constexpr int kW = 800, kH = 600;

std::unique_ptr<Image> Picture(std::uint32_t (*f)(int, int)) {
  auto image = std::make_unique<Image>();
  image->Create(nullptr, kW, kH, 32);
  for (int y = 0; y < kH; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image->PixelAddress(0, y));
    for (int x = 0; x < kW; ++x) row[x] = f(x, y);
  }
  return image;
}

struct Scene {
  std::unique_ptr<Image> d = Picture([](int x, int y) { return static_cast<std::uint32_t>(x * 7 + y * 13); });
  std::unique_ptr<Image> a =
      Picture([](int x, int y) { return static_cast<std::uint32_t>(x ^ (y << 8)) * 2654435761u; });
  std::unique_ptr<Image> b = Picture([](int x, int y) { return static_cast<std::uint32_t>(x * y) | 0x00404040u; });
  std::unique_ptr<Image> mask = Picture([](int x, int y) { return static_cast<std::uint32_t>((x + y) & 255); });
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

struct Frame {
  std::vector<std::uint32_t> from = std::vector<std::uint32_t>(kW * kH, 0x12345678u);
  std::vector<std::uint32_t> to = std::vector<std::uint32_t>(kW * kH);
  void Copy() {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
};

void Step(int effect) {
  Scene& s = TheScene();
  TransitionMask = s.mask.get();
  RunTransition(effect, s.d.get(), s.a.get(), s.b.get(), 0, 0, 0, 0, kW, kH, 128, 0);
  TransitionMask = nullptr;
  benchmark::ClobberMemory();
}

// Seconds per call of fn, the best of a few short runs: the reference
// columns of the table.
template <class F>
double SecondsPerCall(F fn) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) fn();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20);
  }
  return best;
}
double MemcpySeconds() {
  static const double s = [] {
    Frame f;
    return SecondsPerCall([&] { f.Copy(); });
  }();
  return s;
}
double CrossfadeSeconds() {
  static const double s = SecondsPerCall([] { Step(39); });
  return s;
}

void BM_Memcpy(benchmark::State& state) {
  Frame f;
  for (auto _ : state) f.Copy();
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

// One row of the table: the step's time, and how many memcpys and effect-39
// steps fit in it (the ratio lines give the same comparisons the other way
// round, from Google Benchmark's own timings).
void BM_Effect(benchmark::State& state, int effect) {
  EnsureTransitionLookup();
  const double memcpySeconds = MemcpySeconds(), crossfadeSeconds = CrossfadeSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Step(effect);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["x_memcpy"] = seconds / memcpySeconds;
  state.counters["x_effect39"] = seconds / crossfadeSeconds;
  state.counters["frame_8ms_%"] = seconds / 0.008 * 100;
}

std::string EffectName(int effect) {
  char name[32];
  std::snprintf(name, sizeof name, "effect%02d", effect);
  return name;
}

const bool registered = [] {
  for (int effect = 0; effect < kTransitionCount; ++effect) {
    const std::string name = EffectName(effect);
    benchmark::RegisterBenchmark(name.c_str(), BM_Effect, effect)->Unit(benchmark::kMicrosecond);
    bench::AddRatio(name + "_vs_memcpy", "BM_Memcpy", name);
  }
  for (int effect = 0; effect < kTransitionCount; ++effect) {
    const std::string name = EffectName(effect);
    bench::AddRatio(name + "_vs_effect39", "effect39", name);
  }
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN()
