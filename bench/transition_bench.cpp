// One step of every transition effect at level 128 on 800x600, against an
// 800x600 memcpy and against effect 39 (the crossfade of every screen fade).
// A step must fit well inside the 8 ms frame of the play modes.
#include <benchmark/benchmark.h>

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
  std::unique_ptr<Image> a = Picture([](int x, int y) { return static_cast<std::uint32_t>(x ^ (y << 8)) * 2654435761u; });
  std::unique_ptr<Image> b = Picture([](int x, int y) { return static_cast<std::uint32_t>(x * y) | 0x00404040u; });
  std::unique_ptr<Image> mask = Picture([](int x, int y) { return static_cast<std::uint32_t>((x + y) & 255); });
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint32_t> from(kW * kH, 0x12345678u), to(kW * kH);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

void BM_Effect(benchmark::State& state, int effect) {
  Scene& s = TheScene();
  TransitionMask = s.mask.get();
  EnsureTransitionLookup();
  for (auto _ : state) {
    RunTransition(effect, s.d.get(), s.a.get(), s.b.get(), 0, 0, 0, 0, kW, kH, 128, 0);
    benchmark::ClobberMemory();
  }
  TransitionMask = nullptr;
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
