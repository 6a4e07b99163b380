// Quad warps: rows and columns of the scan conversion, crossed quads,
// clipping, the pixel operations and coordinates beyond 12.20.
#include <gtest/gtest.h>

#include <climits>

#include "tests/graphics/image_test_util.h"

namespace {

using testimg::Coordinates;
using testimg::Make;
using testimg::Px;

constexpr std::uint32_t kMark = 0xDEADBEEF;

// The source position a Coordinates() pixel came from.
int SrcX(std::uint32_t p) { return static_cast<int>(p % 256); }
int SrcY(std::uint32_t p) { return static_cast<int>(p / 256); }

struct Quad {
  POINT p[4];
};
Quad Q(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  return {{{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}}};
}

class WarpSets : public testing::TestWithParam<int> {
 protected:
  testimg::ScopedCpuLevel level_{GetParam()};
};

TEST_P(WarpSets, RectangleQuadLeavesItsLastRowAndColumn) {
  auto src = Coordinates(8, 8), dst = Make(16, 16, kMark);
  const RECT r{0, 0, 8, 8};
  const Quad q = Q(0, 0, 7, 0, 0, 7, 7, 7);
  EXPECT_EQ(dst->GetSurface()->WarpCopyFromRect(src.get(), &r, q.p, nullptr), 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t p = Px(*dst, x, y);
      if (x == 7 || y == 7) {
        EXPECT_EQ(p, kMark) << x << "," << y;
      } else {
        EXPECT_EQ(SrcX(p), x) << x << "," << y;      // 7/6 steps stay below column 7
        EXPECT_EQ(SrcY(p), y + 1) << x << "," << y;  // row y uses the edges of y + 1
      }
    }
  }
}

// A diamond: the edges change at the middle row, and each row spans
// floor(xl) to floor(xr) - 1 with the edges of the next row.
TEST_P(WarpSets, DiamondRowsSwitchEdgesAtTheCorners) {
  auto src = Coordinates(16, 16), dst = Make(16, 16, kMark);
  const Quad s = Q(0, 0, 10, 0, 0, 10, 10, 10), d = Q(5, 0, 10, 5, 0, 5, 5, 10);
  ASSERT_EQ(dst->GetSurface()->WarpCopy(src.get(), s.p, d.p, nullptr, 0), 0);
  const int spans[10][2] = {{4, 6}, {3, 7}, {2, 8}, {1, 9}, {0, 10}, {1, 9}, {2, 8}, {3, 7}, {4, 6}, {5, 5}};
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= spans[y][0] && x < spans[y][1];
      EXPECT_EQ(Px(*dst, x, y) != kMark, inside) << x << "," << y;
    }
  }
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Px(*dst, x, 10), kMark);
}

TEST_P(WarpSets, SpanModeDecidesTheLastSample) {
  auto src = Coordinates(16, 8);
  const Quad s = Q(0, 0, 14, 0, 0, 7, 14, 7), d = Q(0, 0, 7, 0, 0, 7, 7, 7);
  auto exact = Make(8, 8, kMark), open = Make(8, 8, kMark);
  exact->GetSurface()->WarpCopy(src.get(), s.p, d.p, nullptr, 0x100);  // low byte 0
  open->GetSurface()->WarpCopy(src.get(), s.p, d.p, nullptr, 1);
  const int exactCols[] = {0, 2, 4, 6, 9, 11, 13}, openCols[] = {0, 2, 4, 6, 8, 10, 12};
  for (int x = 0; x < 7; ++x) {
    EXPECT_EQ(SrcX(Px(*exact, x, 2)), exactCols[x]) << x;
    EXPECT_EQ(SrcX(Px(*open, x, 2)), openCols[x]) << x;
  }
}

TEST_P(WarpSets, CrossedQuadDrawsNothingAndSwappedCornersMirror) {
  auto src = Coordinates(11, 11);
  const RECT r{0, 0, 11, 11};
  auto dst = Make(16, 16, kMark);
  const Quad crossed = Q(0, 0, 10, 10, 0, 10, 10, 0);  // top-right and bottom-right exchanged
  EXPECT_EQ(dst->GetSurface()->WarpCopyFromRect(src.get(), &r, crossed.p, nullptr), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(*dst, x, y), kMark);

  const Quad mirrored = Q(0, 0, 0, 10, 10, 0, 10, 10);  // top-right and bottom-left exchanged
  EXPECT_EQ(dst->GetSurface()->WarpCopyFromRect(src.get(), &r, mirrored.p, nullptr), 0);
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(SrcX(Px(*dst, 0, y)), y + 1);  // rows of the destination walk the source's columns
    EXPECT_EQ(SrcY(Px(*dst, 0, y)), 0);
    EXPECT_EQ(SrcY(Px(*dst, 9, y)), 9);
  }
  EXPECT_EQ(Px(*dst, 10, 3), kMark);
}

TEST_P(WarpSets, ClipCutsTheQuadAndSourceMissesLeaveThePixel) {
  auto src = Coordinates(8, 8), dst = Make(32, 32, kMark);
  const Quad s = Q(-4, 0, 12, 0, -4, 16, 12, 16), d = Q(0, 0, 16, 0, 0, 16, 16, 16);
  RECT clip{2, 3, 10, 12};
  dst->GetSurface()->WarpCopy(src.get(), s.p, d.p, &clip, 1);
  EXPECT_EQ(Px(*dst, 1, 5), kMark);   // left of the clip
  EXPECT_EQ(Px(*dst, 5, 2), kMark);   // above
  EXPECT_EQ(Px(*dst, 10, 5), kMark);  // the clip's right edge is outside
  EXPECT_EQ(Px(*dst, 5, 12), kMark);
  EXPECT_EQ(Px(*dst, 3, 5), kMark);    // source column -1: outside the source
  EXPECT_EQ(SrcX(Px(*dst, 4, 5)), 0);  // skipped pixels advanced u
  EXPECT_EQ(SrcY(Px(*dst, 4, 5)), 6);
  EXPECT_EQ(SrcX(Px(*dst, 9, 5)), 5);
}

// A clip larger than the destination is cut to it first: the picture equals
// the one drawn without a clip and nothing lands outside the pixels.
TEST_P(WarpSets, ClipLargerThanTheDestination) {
  auto src = Coordinates(200, 200);
  const Quad s = Q(0, 0, 199, 0, 0, 199, 199, 199), d = Q(-50, -40, 100, -30, -60, 120, 110, 100);
  auto clipped = Make(16, 16, kMark), plain = Make(16, 16, kMark);
  RECT huge{-1000, -1000, 1000, 1000};
  clipped->GetSurface()->WarpCopy(src.get(), s.p, d.p, &huge, 0);
  plain->GetSurface()->WarpCopy(src.get(), s.p, d.p, nullptr, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(*clipped, x, y), Px(*plain, x, y)) << x << "," << y;
  EXPECT_EQ(huge.left, -1000);  // the caller's clip is not rewritten
}

TEST_P(WarpSets, PixelOperations) {
  auto src = testimg::Pattern(4, 4, [](int x, int) {
    return x == 1 ? 0x0000FF00u : x == 2 ? 0xFF00FF00u : 0x80FF8040u;  // key, keyed-looking, colour
  });
  const RECT r{0, 0, 4, 4};
  const Quad d = Q(0, 0, 4, 0, 0, 4, 4, 4);
  auto keyed = Make(8, 8, 0x40102030), factor = Make(8, 8, 0x40102030), unkeyed = Make(8, 8, 0x40102030);
  keyed->GetSurface()->WarpKeyedFromRect(src.get(), &r, d.p, nullptr);
  EXPECT_EQ(Px(*keyed, 1, 1), 0x40102030u);  // the colour key leaves the pixel
  EXPECT_EQ(Px(*keyed, 2, 1), 0xFF00FF00u);  // whole 32-bit compare: drawn
  EXPECT_EQ(Px(*keyed, 0, 1), 0x80FF8040u);
  factor->GetSurface()->WarpFactorFromRect(src.get(), &r, d.p, 0x808080, 0x808080, nullptr);
  EXPECT_EQ(Px(*factor, 1, 1), 0x40102030u);
  EXPECT_EQ(Px(*factor, 0, 1), 0x00875038u);  // (s >> 1) + (d >> 1) per channel, alpha 0
  unkeyed->GetSurface()->WarpFactorUnkeyedFromRect(src.get(), &r, d.p, 0, 0xFFFFFF, nullptr);
  EXPECT_EQ(Px(*unkeyed, 1, 1), 0x0000FE00u);  // s x 255 >> 8, even for the key
  EXPECT_EQ(Px(*unkeyed, 0, 1), 0x00FE7F3Fu);
}

TEST_P(WarpSets, ToRectUsesTheDestinationsBounds) {
  auto src = Coordinates(4, 4), dst = Make(8, 8, kMark);
  const Quad s = Q(0, 0, 4, 0, 0, 4, 4, 4);
  dst->GetSurface()->WarpCopyToRect(src.get(), s.p, nullptr, nullptr);  // (0,0)-(7,7), span mode 1
  EXPECT_EQ(Px(*dst, 0, 0), static_cast<std::uint32_t>(0 + 256 * 0));
  EXPECT_EQ(Px(*dst, 6, 6), static_cast<std::uint32_t>(3 + 256 * 3));  // 4/7 steps end just below 4
  EXPECT_EQ(Px(*dst, 7, 7), kMark);
}

// Coordinates far beyond 12.20 give some picture, never undefined behaviour
// (UBSan runs in the asan build) or an endless row loop.
TEST_P(WarpSets, CoordinatesBeyondTheFixedPointRange) {
  auto src = Coordinates(64, 64), dst = Make(64, 64, kMark);
  const Quad far[] = {
      Q(INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX),
      Q(-5000, -5000, 5000, -4000, -6000, 5000, 6000, 4000),
      Q(0, 0, 3000, 0, 0, 3000, 3000, 3000),
      Q(INT_MAX - 1, 0, INT_MAX, 0, INT_MAX - 1, 1, INT_MAX, 1),
      Q(0, INT_MIN, 10, INT_MIN, 0, INT_MAX, 10, INT_MAX),
  };
  for (const Quad& d : far) {
    for (const Quad& s : far) {
      dst->GetSurface()->WarpCopy(src.get(), s.p, d.p, nullptr, 0);
      dst->GetSurface()->WarpFactorUnkeyed(src.get(), s.p, d.p, 0, 0xFFFFFF, nullptr, 1);
    }
  }
  SUCCEED();
}

TEST_P(WarpSets, MissingPicturesDrawNothing) {
  auto dst = Make(8, 8, kMark), src = Coordinates(4, 4);
  Image empty;
  const Quad q = Q(0, 0, 4, 0, 0, 4, 4, 4);
  EXPECT_EQ(dst->GetSurface()->WarpCopy(nullptr, q.p, q.p, nullptr, 0), 0);
  EXPECT_EQ(dst->GetSurface()->WarpCopy(&empty, q.p, q.p, nullptr, 0), 0);
  EXPECT_EQ(empty.GetSurface()->WarpCopy(src.get(), q.p, q.p, nullptr, 0), 0);
  EXPECT_EQ(Px(*dst, 1, 1), kMark);
}

TEST_P(WarpSets, DisplaceCopyFollowsTheMapInsideItsBounds) {
  auto src = Coordinates(8, 8), dst = Make(8, 8, kMark);
  POINT offsets[3 * 2] = {{1, 0}, {0, 0}, {0, 1}, {-5, 0}, {0, 0}, {7, 7}};
  POINT* rows[2] = {offsets, offsets + 3};
  DisplacementMap map{3, 2, offsets, rows};
  const RECT r{2, 2, 6, 6};
  dst->GetSurface()->DisplaceCopy(src.get(), &map, 1, 1, &r, nullptr);
  EXPECT_EQ(Px(*dst, 1, 1), static_cast<std::uint32_t>(3 + 256 * 2));  // (2 + 0 + 1, 2 + 0 + 0)
  EXPECT_EQ(Px(*dst, 3, 1), static_cast<std::uint32_t>(4 + 256 * 3));
  EXPECT_EQ(Px(*dst, 1, 2), kMark);  // source x -3: outside the source
  EXPECT_EQ(Px(*dst, 3, 2), kMark);  // (11, 10): outside
  EXPECT_EQ(Px(*dst, 4, 1), kMark);  // column 3 lies outside the 3-wide map
  EXPECT_EQ(Px(*dst, 1, 3), kMark);  // row 2 outside the map
}

INSTANTIATE_TEST_SUITE_P(PlainAndMmx, WarpSets, testing::Values(2, 4));

}  // namespace
