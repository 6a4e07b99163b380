// Effect 68, the per-pixel crossfade with A at its own position, against its
// formula pixel by pixel: each colour a x L >> 8 + b x (256 - L) >> 8, D's
// alpha kept, for levels across the range, odd widths and offsets, without
// B (D itself stands in) and with A and D the same picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/graphics/effect_test_util.h"

namespace {

using namespace fxtest;

std::uint32_t Noise(int x, int y, std::uint32_t seed) {
  std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ seed;
  v ^= v >> 13;
  v *= 0x5BD1E995u;
  return v ^ (v >> 15);
}

std::uint32_t Formula(std::uint32_t a, std::uint32_t b, std::uint32_t d, int level) {
  const std::uint32_t l = static_cast<std::uint32_t>(std::min(level, 256));
  std::uint32_t out = d & 0xFF000000u;
  for (int c = 0; c < 3; ++c)
    out |= (((a >> (8 * c) & 0xFF) * l >> 8) + ((b >> (8 * c) & 0xFF) * (256 - l) >> 8)) << (8 * c);
  return out;
}

struct Place {
  int dx, dy, sx, sy, w, h;
};

TEST(EffectCrossfade68, EveryPixelFollowsTheFormula) {
  auto a = testimg::Pattern(800, 600, [](int x, int y) { return Noise(x, y, 1); });
  auto b = testimg::Pattern(800, 600, [](int x, int y) { return Noise(x, y, 2); });
  const Place places[] = {{0, 0, 0, 0, 800, 600}, {3, 5, 17, 2, 613, 41}, {1, 0, 0, 9, 7, 3}, {790, 590, 0, 0, 30, 30}};
  for (const Place& p : places) {
    for (int level : {1, 77, 256, 400}) {
      for (bool withB : {true, false}) {
        SCOPED_TRACE(testing::Message() << "at " << p.dx << "," << p.dy << " from " << p.sx << "," << p.sy << " " << p.w
                                        << "x" << p.h << " level " << level << (withB ? "" : " without B"));
        auto d = testimg::Pattern(800, 600, [](int x, int y) { return Noise(x, y, 3); });
        auto before = testimg::Pattern(800, 600, [](int x, int y) { return Noise(x, y, 3); });
        RunTransition(68, d.get(), a.get(), withB ? b.get() : nullptr, p.dx, p.dy, p.sx, p.sy, p.w, p.h, level, 0);
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
          for (int x = 0; x < 800; ++x) {
            const int i = x - p.dx, j = y - p.dy;
            const bool inside = i >= 0 && j >= 0 && i < p.w && j < p.h && p.sx + i < 800 && p.sy + j < 600;
            const std::uint32_t old = Px(*before, x, y);
            const std::uint32_t expected =
                inside ? Formula(Px(*a, p.sx + i, p.sy + j), withB ? Px(*b, x, y) : old, old, level) : old;
            if (Px(*d, x, y) != expected && ++wrong <= 3)
              ADD_FAILURE() << x << "," << y << std::hex << ": 0x" << Px(*d, x, y) << ", expected 0x" << expected;
          }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

TEST(EffectCrossfade68, ASourceThatIsTheDestinationIsReadAsItChanges) {
  // Each pixel mixes itself with the one two to its left, which the row,
  // running rightward, has already changed.
  auto d = testimg::Pattern(800, 1, [](int x, int) { return static_cast<std::uint32_t>(x & 0xFF); });
  RunTransition(68, d.get(), d.get(), d.get(), 2, 0, 0, 0, 798, 1, 128, 0);
  std::uint32_t row[800];
  for (int x = 0; x < 800; ++x) row[x] = static_cast<std::uint32_t>(x & 0xFF);
  for (int x = 2; x < 800; ++x) row[x] = (row[x - 2] * 128 >> 8) + (row[x] * 128 >> 8);
  for (int x = 0; x < 800; ++x) ASSERT_EQ(Px(*d, x, 0), row[x]) << x;
}

}  // namespace
