// The stretched adds draw four pixels at a time where they can: every pixel
// must still follow the per-pixel rule, for every level and source alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graphics/pixel_ops.h"
#include "image_test_util.h"

using testimg::Px;

namespace {

// 37 is 9 x 4 + 1, so a row drawn in fours leaves one pixel over. The destinations are 5 wider and
// 6 taller, which keeps an untouched border on all four sides.
constexpr int kW = 37, kH = 23, kX = 2, kY = 3;

// The same size and seed give the same picture again; the test relies on this for its "before"
// copy.
std::unique_ptr<Image> Random(int w, int h, std::uint32_t seed) {
  std::mt19937 rng(seed);
  return testimg::Pattern(w, h, [&rng](int, int) {
    std::uint32_t p = static_cast<std::uint32_t>(rng());
    if ((p & 0x300) == 0) p &= 0x00FFFFFF;  // a quarter without alpha
    return p;
  });
}

std::uint32_t Channel(std::uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

// Channels saturate at 255 and alpha stays 0; the level plays no part.
std::uint32_t Added(std::uint32_t d, std::uint32_t s) {
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= std::min<std::uint32_t>(255, Channel(d, c) + Channel(s, c)) << (8 * c);
  return out;
}

// The order of the two cuts matters: for s 3, alpha 128 and level 512, 3 x 128 >> 8 = 1 and then 1
// x 512 >> 8 = 2, while a single cut at the end would give 3.
std::uint32_t AddedByAlpha(std::uint32_t d, std::uint32_t s, std::uint32_t level) {
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const std::uint64_t v = ((Channel(s, c) * a >> 8) * std::uint64_t{level}) >> 8;
    out |= static_cast<std::uint32_t>(std::min<std::uint64_t>(255, Channel(d, c) + v)) << (8 * c);
  }
  return out;
}

// Unscaled, destination (kX + i, kY + j) takes source (i, j); the rest stays.
template <class Rule>
void ExpectEveryPixel(const Image& before, const Image& after, const Image& src, Rule rule) {
  for (int y = 0; y < before.Height(); ++y) {
    for (int x = 0; x < before.Width(); ++x) {
      const bool covered = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
      const std::uint32_t d = Px(before, x, y);
      ASSERT_EQ(Px(after, x, y), covered ? rule(d, Px(src, x - kX, y - kY)) : d) << x << "," << y;
    }
  }
}

TEST(StretchAdds, EveryPixelFollowsItsRule) {
  PixelOps ops;
  for (int level : {1, 37, 128, 255, 256, 300, 4000, 65535}) {
    SCOPED_TRACE(level);
    auto src = Random(kW, kH, 1 + level);
    auto before = Random(kW + 5, kH + 6, 2 + level);
    auto dst = Random(kW + 5, kH + 6, 2 + level);
    // This form has to run before StretchAdd, which clears the alpha of src; with alpha 0
    // everywhere the rule would expect no change at all.
    ops.StretchAddAlpha(dst.get(), kX, kY, kW, kH, src.get(), 0, 0, kW, kH, level);
    ExpectEveryPixel(*before, *dst, *src,
                     [level](std::uint32_t d, std::uint32_t s) { return AddedByAlpha(d, s, level); });
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(Px(*src, x, y), Px(*Random(kW, kH, 1 + level), x, y)) << "kept";

    dst = Random(kW + 5, kH + 6, 2 + level);
    ops.StretchAdd(dst.get(), kX, kY, kW, kH, src.get(), 0, 0, kW, kH, level);
    ExpectEveryPixel(*before, *dst, *src, Added);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(Px(*src, x, y) >> 24, 0u) << "the source's alpha is cleared";
  }
}

// Drawn from and onto one picture, pixels already added are read again.
TEST(StretchAdds, OntoItsOwnSourceInOrder) {
  PixelOps ops;
  auto self = testimg::Make(8, 1, 0x00010101);
  // Each pixel adds its left neighbour's new value: 1 + 1 = 2, then 1 + 2 = 3, up to 8. Loading
  // four old values at once would give 2 instead.
  ops.StretchAdd(self.get(), 1, 0, 7, 1, self.get(), 0, 0, 7, 1, 1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(*self, x, 0), 0x00010101u * static_cast<std::uint32_t>(x + 1)) << x;
}

}  // namespace
