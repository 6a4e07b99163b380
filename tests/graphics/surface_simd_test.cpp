// The SIMD row kernels against their scalar references, bit for bit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/surface_blit.h"
#include "graphics/surface_kernels.h"
#include "image_test_util.h"
#include "tests/harness/util/skip.h"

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
    case 0: return 0;
    case 1: return 0xFFFFFFFF;
    case 2:  // an opacity's factor: one weight in blue, green and red
      return (rng() % 256) * 0x010101u | (rng() % 2) << 24;
    default: return static_cast<std::uint32_t>(rng());
  }
}

// Every SIMD form this machine can run, per set.
struct FormCase {
  Set set;
  blit::Form form;
  const KernelSet* kernels;
  std::string Name() const {
    return std::string(set == Set::kPlain ? "plain" : "mmx") + (form == blit::Form::kSse2 ? " sse2" : " avx2");
  }
};
std::vector<FormCase> SimdForms() {
  std::vector<FormCase> forms;
  for (Set set : {Set::kPlain, Set::kMmx}) {
    for (blit::Form form : {blit::Form::kSse2, blit::Form::kAvx2}) {
      if (const KernelSet* k = blit::FormKernels(set, form)) forms.push_back({set, form, k});
    }
  }
  return forms;
}

// One slot over n pixels at offset, drawn by the scalar reference and by the
// form on two copies of d: {reference result, form's result}.
using Pixels = std::vector<std::uint32_t>;
std::pair<Pixels, Pixels> DrawBoth(const FormCase& form, RowFn KernelSet::*fn, const Pixels& d, const Pixels& s,
                                   int offset, int n, const blit::RowParams& p) {
  Pixels want = d, got = d;
  (blit::ScalarKernels(form.set).*fn)(want.data() + offset, s.data() + offset, n, p);
  (form.kernels->*fn)(got.data() + offset, s.data() + offset, n, p);
  return {want, got};
}

// A colour byte: often 0 or 255, where rounding and saturation show.
std::uint32_t PickChannels(std::mt19937& rng) {
  const std::uint32_t bytes = static_cast<std::uint32_t>(rng()), pick = static_cast<std::uint32_t>(rng());
  std::uint32_t v = 0;
  for (int c = 0; c < 4; ++c) {
    const std::uint32_t r = pick >> (2 * c) & 3;
    v |= (r == 0 ? 0 : r == 1 ? 255 : bytes >> (8 * c) & 0xFF) << (8 * c);
  }
  return v;
}

// Skips where the processor has no SIMD form.
class SurfaceSimdFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (forms.empty()) SKIP_FOR_PROCESSOR("no SIMD kernels on this processor");
  }
  const std::vector<FormCase> forms = SimdForms();
};

TEST_F(SurfaceSimdFormsTest, RowKernelsMatchTheirScalarReference) {
  std::mt19937 rng(12345);
  for (const FormCase& form : forms) {
    for (const Slot& slot : kSlots) {
      // 1 to 9 pixels straddle one step of either form; the longer rows take
      // whole steps and then tails.
      for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 31}) {
        for (int offset = 0; offset < 4; ++offset) {
          for (bool scaled : {false, true}) {
            // Every alpha reaches every lane position over the runs, and every
            // opacity's factors come once; the other runs take random factors.
            for (int run = 0; run < 512; ++run) {
              const int base = run % 256;
              const bool opacity = run < 256;
              std::vector<std::uint32_t> s(offset + width + 8), d(s.size());  // guard pixels after the row
              for (auto& v : s) v = PickChannels(rng);
              for (auto& v : d) v = PickChannels(rng);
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
              const auto [want, got] = DrawBoth(form, slot.fn, d, s, offset, width, p);
              ASSERT_EQ(got, want) << slot.name << " " << form.Name() << " width " << width << " offset " << offset
                                   << (scaled ? " scaled" : "") << " run " << run;
            }
          }
        }
      }
    }
  }
}

// The alpha blends over every pair of opacity and source alpha, with the
// facade's factors and with per-channel ones, in one row of 256 pixels.
TEST_F(SurfaceSimdFormsTest, AlphaBlendsMatchForEveryAlphaAndOpacity) {
  std::mt19937 rng(4242);
  for (const FormCase& form : forms) {
    for (int o = 0; o < 256; ++o) {
      std::vector<std::uint32_t> s(256), d(256);
      for (std::uint32_t a = 0; a < 256; ++a) s[a] = (PickChannels(rng) & 0x00FFFFFF) | a << 24;
      for (auto& v : d) v = PickChannels(rng);
      const std::uint32_t skew = static_cast<std::uint32_t>(rng()) & 0x00FF00FF;  // per-channel factors
      const struct {
        std::uint32_t src, dst;
      } factors[] = {{o * 0x010101u, (255 - o) * 0x010101u}, {o * 0x010101u ^ skew, (255 - o) * 0x010101u}};
      for (const auto& f : factors) {
        for (bool scaled : {false, true}) {
          blit::RowParams p;
          p.srcFactor = f.src;
          p.dstFactor = f.dst;
          p.scaled = scaled;
          for (RowFn KernelSet::*fn : {&KernelSet::alpha, &KernelSet::alphaFactor}) {
            const auto [want, got] = DrawBoth(form, fn, d, s, 0, 256, p);
            for (int a = 0; a < 256; ++a) {
              ASSERT_EQ(got[a], want[a]) << form.Name() << (fn == &KernelSet::alpha ? " alpha" : " alphaFactor")
                                         << " opacity " << o << " alpha " << a << " factors " << std::hex << f.src
                                         << " " << f.dst << (scaled ? " scaled" : "");
            }
          }
        }
      }
    }
  }
}

// Sprites: runs of alpha 0 and 255 (which whole steps may skip or copy)
// next to blended pixels, at every start within a step.
TEST_F(SurfaceSimdFormsTest, RowsWithTransparentAndOpaqueRunsMatch) {
  std::mt19937 rng(99);
  for (const FormCase& form : forms) {
    for (int trial = 0; trial < 1000; ++trial) {
      const int width = 1 + static_cast<int>(rng() % 40), offset = static_cast<int>(rng() % 8);
      std::vector<std::uint32_t> s(offset + width + 8), d(s.size());
      for (auto& v : d) v = PickChannels(rng);
      for (std::size_t i = 0; i < s.size();) {
        const std::size_t run = 1 + rng() % 12;
        // 0 and 1: alpha 0; 2: 255; 3: one bit away from those, or any.
        const std::uint32_t kind = rng() % 4;
        const std::uint32_t nearby[] = {1, 127, 128, 254, static_cast<std::uint32_t>(rng() & 0xFF)};
        for (std::size_t k = 0; k < run && i < s.size(); ++k, ++i) {
          const std::uint32_t a = kind < 2 ? 0 : kind == 2 ? 255 : nearby[rng() % 5];
          s[i] = (PickChannels(rng) & 0x00FFFFFF) | a << 24;
        }
      }
      blit::RowParams p;
      p.srcFactor = (rng() % 256) * 0x010101u;
      p.dstFactor = ~p.srcFactor & 0xFFFFFF;
      p.scaled = rng() % 2;
      for (const Slot& slot : kSlots) {
        const auto [want, got] = DrawBoth(form, slot.fn, d, s, offset, width, p);
        ASSERT_EQ(got, want) << slot.name << " " << form.Name() << " trial " << trial;
      }
    }
  }
}

// The surfaces draw with the widest form the processor runs.
TEST(SurfaceSimdTest, FastestFormIsChosen) {
  for (Set set : {Set::kPlain, Set::kMmx}) {
    const KernelSet* widest = blit::FormKernels(set, blit::Form::kAvx2);
    if (!widest) widest = blit::FormKernels(set, blit::Form::kSse2);
    if (!widest) widest = &blit::ScalarKernels(set);
    EXPECT_EQ(&blit::FastKernels(set), widest);
  }
  EXPECT_EQ(blit::FormKernels(Set::kMmx, blit::Form::kScalar), &blit::ScalarKernels(Set::kMmx));
}

// Whole blits, scaled and unscaled with clipping, drawn once with each form.
TEST(SurfaceSimdTest, BlitsMatchWithScalarKernels) {
  if (!blit::HaveSimdKernels()) SKIP_FOR_PROCESSOR("no SIMD kernels on this processor");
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
