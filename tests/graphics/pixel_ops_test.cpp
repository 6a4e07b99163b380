/*
 * Checks the adding and multiplying blends and their stretched forms against channel values worked
 * out by hand. The calls go through one shared PixelOps on pictures made by each test. Weighted
 * products are cut by >> 8, so full white at level 255 adds 254. AddBlend below its copy level and
 * StretchAdd leave alpha 0 in the destination and clear it in the source picture as well, whereas
 * the Alpha forms use the source's alpha as a weight and keep it. A test that reuses a source has
 * to allow for that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/pixel_ops.h"
#include "image_test_util.h"

using testimg::Make;
using testimg::Px;

namespace {

PixelOps ops;

TEST(PixelOpsTest, AddBlendLevelsAndAlpha) {
  auto src = Make(2, 2, 0x80FFFFFF);
  auto dst = Make(2, 2, 0xFF000001);
  // Each source channel gives 255 x 255 >> 8 = 254, so blue ends at 255 and the other two at 254.
  EXPECT_TRUE(ops.AddBlend(dst.get(), 0, 0, src.get(), 0, 0, 2, 2, 255));
  EXPECT_EQ(Px(*dst, 0, 0), 0x00FEFEFFu);  // 254 added, 1 + 254 = 255
  EXPECT_EQ(Px(*src, 1, 1), 0x00FFFFFFu);  // the source's alpha is cleared

  auto opaque = Make(2, 2, 0x80102030);
  EXPECT_TRUE(ops.AddBlend(dst.get(), 0, 0, opaque.get(), 0, 0, 2, 2, 256));
  EXPECT_EQ(Px(*dst, 1, 0), 0x80102030u);  // a plain copy

  EXPECT_FALSE(ops.AddBlend(dst.get(), 0, 0, src.get(), 0, 0, 2, 2, 0));
  // 65536 has 16 zero low bits and is refused like level 0. Refused calls leave the destination as
  // it was, which the next check shows.
  EXPECT_FALSE(ops.AddBlend(dst.get(), 0, 0, src.get(), 0, 0, 2, 2, 65536));
  EXPECT_EQ(Px(*dst, 1, 0), 0x80102030u);
}

TEST(PixelOpsTest, MultiplyBlend) {
  auto src = Make(1, 1, 0x11646464);
  auto dst = Make(1, 1, 0x22C8C8C8);
  // 200 x 100 >> 8 = 78, and level 128 halves that to 39. The destination's own share is 200 x
  // (255 - 128) >> 8 = 99.
  EXPECT_TRUE(ops.MultiplyBlend(dst.get(), 0, 0, src.get(), 0, 0, 1, 1, 128));
  EXPECT_EQ(Px(*dst, 0, 0), 0x228A8A8Au);  // 39 + 99 = 138; alpha untouched
  auto white = Make(1, 1, 0x00FFFFFF);
  auto full = Make(1, 1, 0x00FFFFFF);
  // 255 x 255 >> 8 = 254, then 254 x 255 >> 8 = 253, or 0xFD; the destination's share is 255 x 0.
  ops.MultiplyBlend(full.get(), 0, 0, white.get(), 0, 0, 1, 1, 255);
  EXPECT_EQ(Px(*full, 0, 0), 0x00FDFDFDu);  // never reaches 255
}

TEST(PixelOpsTest, AddBlendAlphaWeighsBySourceAlpha) {
  auto src = testimg::Pattern(3, 1, [](int x, int) {
    const std::uint32_t v[] = {0x00FFFFFF, 0x80646464, 0xFF646464};
    return v[x];
  });
  auto dst = Make(3, 1, 0x7F0A0A0A);
  // Source alpha weighs first: 100 x 128 >> 8 = 50 and 100 x 255 >> 8 = 99. The level is then
  // applied to that already rounded value.
  EXPECT_TRUE(ops.AddBlendAlpha(dst.get(), 0, 0, src.get(), 0, 0, 3, 1, 128));
  EXPECT_EQ(Px(*dst, 0, 0), 0x7F0A0A0Au);  // alpha 0: untouched, alpha included
  EXPECT_EQ(Px(*dst, 1, 0), 0x00232323u);  // 10 + (50 x 128 >> 8) = 35
  EXPECT_EQ(Px(*dst, 2, 0), 0x003B3B3Bu);  // 10 + (99 x 128 >> 8) = 59
  auto more = Make(1, 1, 0x00000000);
  ops.AddBlendAlpha(more.get(), 0, 0, src.get(), 2, 0, 1, 1, 512);
  EXPECT_EQ(Px(*more, 0, 0), 0x00C6C6C6u);  // no copy shortcut: 99 x 512 >> 8
  EXPECT_EQ(Px(*src, 2, 0), 0xFF646464u);   // the source keeps its alpha
}

TEST(PixelOpsTest, PlainFormsTouchOnlyTheOverlap) {
  auto src = Make(4, 4, 0x00010101);
  auto dst = Make(4, 4, 0x00000000);
  ops.AddBlend(dst.get(), -2, 3, src.get(), 1, 0, 10, 10, 256 - 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*dst, x, y), 0u) << x << "," << y;  // 1 x 255 >> 8 = 0
  }
  auto bright = Make(4, 4, 0x00808080);
  // The call before added zeros, so the destination is still black; now 128 x 255 >> 8 = 127, or
  // 0x7F, arrives.
  ops.AddBlend(dst.get(), -2, 3, bright.get(), 1, 0, 10, 10, 255);
  // Destination x 0..1 from source x 3..4 (only 3 exists), row 3 from row 0.
  EXPECT_EQ(Px(*dst, 0, 3), 0x007F7F7Fu);
  EXPECT_EQ(Px(*dst, 1, 3), 0u);
  EXPECT_EQ(Px(*dst, 0, 2), 0u);
  // Positions count as 16-bit: 65536 + 1 is 1.
  ops.AddBlendAlpha(dst.get(), 65536 + 1, 0, Make(1, 1, 0xFF646464).get(), 0, 0, 1, 1, 256);
  EXPECT_EQ(Px(*dst, 1, 0), 0x00636363u);
}

TEST(PixelOpsTest, StretchAddClipsLikeTheBlits) {
  // Blue holds the source column and green the source row; added onto black, the result is the
  // sample itself. Alpha is 0 from the start, so the clearing changes nothing and one source
  // serves both calls.
  auto pattern = [] { return testimg::Pattern(4, 4, [](int x, int y) { return 0x00000000u | x | y << 8; }); };
  auto dst = Make(8, 8, 0x00EEEEEE);
  auto blackAt = [](Image& image, int w, int h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) image.GetSurface()->Row(y)[x] = 0;
    }
  };
  blackAt(*dst, 8, 8);
  auto src = pattern();
  EXPECT_TRUE(ops.StretchAdd(dst.get(), -2, 0, 8, 8, src.get(), 0, 0, 4, 4, 1));
  // 6 columns, starting where destination column 2 samples.
  std::vector<int> row0;
  row0.reserve(6);
  for (int x = 0; x < 6; ++x) row0.push_back(static_cast<int>(Px(*dst, x, 0) & 0xFF));
  EXPECT_EQ(row0, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(Px(*dst, 6, 0), 0u);  // nothing beyond the mended column count

  auto tall = Make(8, 8, 0x00EEEEEE);
  blackAt(*tall, 8, 8);
  ops.StretchAdd(tall.get(), 0, -2, 8, 8, src.get(), 0, 0, 4, 4, 1);
  std::vector<int> rows;
  rows.reserve(6);
  for (int y = 0; y < 6; ++y) rows.push_back(static_cast<int>(Px(*tall, 0, y) >> 8 & 0xFF));
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(Px(*tall, 0, 6), 0u);
}

TEST(PixelOpsTest, StretchBounds) {
  auto src = Make(40, 40, 0x00010101);
  auto screen = Make(800, 600, 0);
  // Columns 780 to 799 are the 20 that fit. StretchAdd does not scale by the level, so a source
  // value of 1 stays visible at level 1 and can be counted.
  ops.StretchAdd(screen.get(), 780, 0, 40, 1, src.get(), 0, 0, 40, 1, 1);
  int written = 0;
  for (int x = 0; x < 800; ++x) written += Px(*screen, x, 0) != 0;
  EXPECT_EQ(written, 20);

  auto small = Make(100, 100, 0);
  // 10 x 255 >> 8 = 9 is not zero, so each drawn pixel counts: 90 to 99 both ways makes 100.
  ops.StretchAddAlpha(small.get(), 90, 90, 40, 40, Make(40, 40, 0xFF0A0A0A).get(), 0, 0, 40, 40, 256);
  written = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) written += Px(*small, x, y) != 0;
  }
  EXPECT_EQ(written, 100);

  // A source rectangle wider than the source: the missing part is left.
  auto narrow = Make(4, 1, 0x00050505);
  auto wide = Make(8, 1, 0);
  ops.StretchAdd(wide.get(), 0, 0, 8, 1, narrow.get(), 0, 0, 8, 1, 1);
  EXPECT_EQ(Px(*wide, 3, 0), 0x00050505u);
  EXPECT_EQ(Px(*wide, 4, 0), 0u);
  EXPECT_EQ(Px(*narrow, 0, 0), 0x00050505u);

  // A zero destination width and a zero level both return false.
  EXPECT_FALSE(ops.StretchAdd(wide.get(), 0, 0, 0, 1, narrow.get(), 0, 0, 4, 1, 1));
  EXPECT_FALSE(ops.StretchAddAlpha(wide.get(), 0, 0, 8, 1, narrow.get(), 0, 0, 4, 1, 0));
}

TEST(PixelOpsTest, StretchAddZeroesAlphaAndStretchAddAlphaWeighs) {
  auto src = Make(1, 1, 0x80646464);
  auto dst = Make(2, 2, 0xFF101010);
  ops.StretchAdd(dst.get(), 0, 0, 2, 2, src.get(), 0, 0, 1, 1, 7);
  EXPECT_EQ(Px(*dst, 1, 1), 0x00747474u);  // d + s; the level only switches it on
  EXPECT_EQ(Px(*src, 0, 0), 0x00646464u);

  auto alpha = Make(1, 1, 0x80646464);
  auto d2 = Make(2, 2, 0xFF101010);
  ops.StretchAddAlpha(d2.get(), 0, 0, 2, 2, alpha.get(), 0, 0, 1, 1, 128);
  EXPECT_EQ(Px(*d2, 0, 1), 0x00292929u);  // 16 + (128 x 50 >> 8) = 41
  EXPECT_EQ(Px(*alpha, 0, 0), 0x80646464u);
}

}  // namespace
