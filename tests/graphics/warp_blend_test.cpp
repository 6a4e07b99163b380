// The factor warps against an oracle: where the copy warp samples a pixel,
// the factor warps must give min(255, s x F >> 8 + d x G >> 8) per colour
// and alpha 0 (keyed: not for the key colour), and elsewhere leave the
// pixel. Turned, scaled and clipped quads, inside the source and reaching
// out of it, with one factor for all channels and with a factor each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/graphics/image_test_util.h"

namespace {

using testimg::Make;
using testimg::Pattern;
using testimg::Px;

constexpr std::uint32_t kUnsampled = 0x01020304;  // a value no source pixel has (their alpha is 0xFF)

std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  return x;
}

std::uint32_t Oracle(std::uint32_t s, std::uint32_t d, std::uint32_t f, std::uint32_t g) {
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t sv = s >> (8 * c) & 0xFF, dv = d >> (8 * c) & 0xFF;
    const std::uint32_t fc = f >> (8 * c) & 0xFF, gc = g >> (8 * c) & 0xFF;
    out |= std::min<std::uint32_t>(255, (sv * fc >> 8) + (dv * gc >> 8)) << (8 * c);
  }
  return out;
}

struct Turn {
  int degrees;
  int cx, cy;  // where the source's centre lands
  double scale;
};

// The source's corners turned about its centre, scaled, moved to (cx, cy).
void TurnedQuad(const Turn& t, int w, int h, POINT out[4]) {
  const double a = t.degrees * 3.14159265358979323846 / 180, cs = std::cos(a), sn = std::sin(a);
  const int xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
  for (int i = 0; i < 4; ++i) {
    const double x = (xs[i] - w / 2.0) * t.scale, y = (ys[i] - h / 2.0) * t.scale;
    out[i] = {static_cast<int>(x * cs - y * sn) + t.cx, static_cast<int>(x * sn + y * cs) + t.cy};
  }
}

class WarpBlend : public testing::TestWithParam<int> {
 protected:
  testimg::ScopedCpuLevel level_{GetParam()};
};

TEST_P(WarpBlend, FactorWarpsBlendExactlyWhereTheCopyWarpSamples) {
  constexpr int kW = 120, kH = 90, kDw = 160, kDh = 120;
  constexpr std::uint32_t kKey = 0x0000FF00;
  // Some source pixels are the colour key.
  auto src = Pattern(kW, kH, [](int x, int y) {
    return (x * 7 + y) % 13 == 0 ? kKey : 0xFF000000u | (Mix(static_cast<std::uint32_t>(x * 977 + y)) & 0xFFFFFF);
  });
  const POINT srcQuad[4] = {{0, 0}, {kW, 0}, {0, kH}, {kW, kH}};
  struct Factor {
    std::uint32_t dst, src;
  };
  const Factor factors[] = {{0, 0xFFFFFF}, {0x808080, 0x808080}, {0xFFFFFF, 0xFFFFFF}, {0x102030, 0xF0C080}};
  const Turn turns[] = {{0, 80, 60, 1.0},   {0, 80, 60, 1.2},  {30, 80, 60, 1.2},   {90, 70, 50, 0.9},
                        {200, 90, 65, 1.5}, {17, 10, 10, 1.0}, {-45, 150, 110, 0.7}};
  for (const Turn& t : turns) {
    POINT dstQuad[4];
    TurnedQuad(t, kW, kH, dstQuad);
    auto sampled = Make(kDw, kDh, kUnsampled);
    sampled->GetSurface()->WarpCopy(src.get(), srcQuad, dstQuad, nullptr, 0);
    for (const Factor& f : factors) {
      for (bool keyed : {false, true}) {
        SCOPED_TRACE(testing::Message() << t.degrees << " degrees x" << t.scale << " at " << t.cx << "," << t.cy
                                        << std::hex << " factors " << f.dst << "/" << f.src << (keyed ? " keyed" : ""));
        auto before = Pattern(kDw, kDh, [](int x, int y) { return Mix(static_cast<std::uint32_t>(x + 1000 * y)); });
        auto after = Pattern(kDw, kDh, [](int x, int y) { return Mix(static_cast<std::uint32_t>(x + 1000 * y)); });
        if (keyed) {
          after->GetSurface()->WarpFactor(src.get(), srcQuad, dstQuad, f.dst, f.src, nullptr, 0);
        } else {
          after->GetSurface()->WarpFactorUnkeyed(src.get(), srcQuad, dstQuad, f.dst, f.src, nullptr, 0);
        }
        int wrong = 0;
        for (int y = 0; y < kDh; ++y)
          for (int x = 0; x < kDw; ++x) {
            const std::uint32_t s = Px(*sampled, x, y), d = Px(*before, x, y);
            const bool drawn = s != kUnsampled && !(keyed && s == kKey);
            const std::uint32_t expected = drawn ? Oracle(s, d, f.src, f.dst) : d;
            if (Px(*after, x, y) != expected && ++wrong <= 3)
              ADD_FAILURE() << "pixel " << std::dec << x << "," << y << std::hex << ": 0x" << Px(*after, x, y)
                            << ", expected 0x" << expected;
          }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndMmx, WarpBlend, testing::Values(2, 4));

}  // namespace
