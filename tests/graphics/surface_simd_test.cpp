// The SIMD row kernels against their scalar references, bit for bit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/surface_blit.h"
#include "graphics/surface_kernels.h"
#include "image_test_util.h"

namespace {

using blit::KernelSet;
using blit::RowFn;
using blit::Set;

struct Slot {
  const char* name;
  RowFn KernelSet::*fn;
};
const Slot kSlots[] = {{"keyed", &KernelSet::keyed},
                       {"copy", &KernelSet::copy},
                       {"alpha", &KernelSet::alpha},
                       {"factor", &KernelSet::factor},
                       {"alphaFactor", &KernelSet::alphaFactor}};

std::uint32_t PickFactor(std::mt19937& rng) {
  switch (rng() % 5) {
    case 0:
      return 0;
    case 1:
      return 0xFFFFFFFF;
    case 2:  // an opacity's factor: one weight in blue, green and red
      return (rng() % 256) * 0x010101u | (rng() % 2) << 24;
    default:
      return static_cast<std::uint32_t>(rng());
  }
}

TEST(SurfaceSimdTest, RowKernelsMatchTheirScalarReference) {
  if (!blit::HaveSimdKernels()) GTEST_SKIP() << "no SIMD kernels on this processor";
  std::mt19937 rng(12345);
  for (Set set : {Set::kPlain, Set::kMmx}) {
    const KernelSet& ref = blit::ScalarKernels(set);
    const KernelSet& fast = blit::FastKernels(set);
    for (const Slot& slot : kSlots) {
      for (int width = 1; width <= 9; ++width) {
        for (int offset = 0; offset < 4; ++offset) {
          for (bool scaled : {false, true}) {
            // Every alpha reaches every lane position over the runs, and every
            // opacity's factors come once; the other runs take random factors.
            for (int run = 0; run < 512; ++run) {
              const int base = run % 256;
              const bool opacity = run < 256;
              std::vector<std::uint32_t> s(16), d(16);
              for (auto& v : s) v = static_cast<std::uint32_t>(rng());
              for (auto& v : d) v = static_cast<std::uint32_t>(rng());
              for (int i = 0; i < width; ++i) {
                const std::uint32_t a = static_cast<std::uint32_t>(base + i * 37) & 0xFF;
                s[offset + i] = (s[offset + i] & 0x00FFFFFF) | a << 24;
              }
              blit::RowParams p;
              p.key = (rng() % 2) ? s[offset] : static_cast<std::uint32_t>(rng());
              const std::uint32_t o = static_cast<std::uint32_t>(base);
              p.srcFactor = opacity ? o * 0x010101u : PickFactor(rng);
              p.dstFactor = opacity ? (255 - o) * 0x010101u : PickFactor(rng);
              p.scaled = scaled;
              std::vector<std::uint32_t> want = d, got = d;
              (ref.*slot.fn)(want.data() + offset, s.data() + offset, width, p);
              (fast.*slot.fn)(got.data() + offset, s.data() + offset, width, p);
              ASSERT_EQ(got, want) << slot.name << (set == Set::kPlain ? " plain" : " mmx") << " width " << width
                                   << " offset " << offset << (scaled ? " scaled" : "") << " run " << run;
            }
          }
        }
      }
    }
  }
}

// Whole blits, scaled and unscaled with clipping, drawn once with each form.
TEST(SurfaceSimdTest, BlitsMatchWithScalarKernels) {
  if (!blit::HaveSimdKernels()) GTEST_SKIP() << "no SIMD kernels on this processor";
  std::mt19937 rng(777);
  auto random = [&rng](int w, int h) {
    return testimg::Pattern(w, h, [&rng](int, int) { return static_cast<std::uint32_t>(rng()); });
  };
  for (int level : {2, 4}) {
    testimg::ScopedCpuLevel forced(level);
    auto src = random(37, 23);
    auto start = random(41, 29);
    for (int trial = 0; trial < 200; ++trial) {
      const int x = static_cast<int>(rng() % 60) - 20, y = static_cast<int>(rng() % 40) - 10;
      const RECT r{static_cast<int>(rng() % 5), static_cast<int>(rng() % 5), 10 + static_cast<int>(rng() % 27),
                   8 + static_cast<int>(rng() % 15)};
      const SIZE size{1 + static_cast<int>(rng() % 70), 1 + static_cast<int>(rng() % 50)};
      const bool scaled = rng() % 2;
      const std::uint32_t df = PickFactor(rng), sf = PickFactor(rng);
      const int op = trial % 5;
      std::vector<std::uint32_t> results[2];
      for (int scalar = 0; scalar < 2; ++scalar) {
        blit::SetScalarKernelsForTesting(scalar == 1);
        auto dst = testimg::Make(41, 29);
        Image::Copy(dst.get(), 0, 0, start.get(), 0, 0, 41, 29);
        Surface* s = dst->GetSurface();
        const SIZE* sz = scaled ? &size : nullptr;
        switch (op) {
          case 0: s->CopyKeyed(src.get(), x, y, &r, sz, nullptr); break;
          case 1: s->Copy(src.get(), x, y, &r, sz, nullptr); break;
          case 2: s->BlendAlpha(src.get(), x, y, &r, sz, nullptr); break;
          case 3: s->BlendFactor(src.get(), x, y, df, sf, &r, sz, nullptr); break;
          case 4: s->BlendAlphaFactor(src.get(), x, y, df, sf, &r, sz, nullptr); break;
        }
        for (int yy = 0; yy < 29; ++yy) {
          for (int xx = 0; xx < 41; ++xx) results[scalar].push_back(testimg::Px(*dst, xx, yy));
        }
      }
      blit::SetScalarKernelsForTesting(false);
      ASSERT_EQ(results[0], results[1]) << "level " << level << " op " << op << " trial " << trial;
    }
  }
}

}  // namespace
