// Rotation quads and the rotate slots.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "tests/graphics/image_test_util.h"

namespace {

using testimg::Coordinates;
using testimg::Make;
using testimg::Px;

// Marks untouched pixels. The 8 x 8 coordinate pictures reach only 7 + 256 * 7, so no copied pixel
// can be mistaken for it.
constexpr std::uint32_t kMark = 0xDEADBEEF;

TEST(WarpRotateQuad, UnturnedHalfScaleAboutTheCentre) {
  auto src = Make(100, 50);
  const RECT r{0, 0, 100, 50};
  POINT q[4];
  // The position is where the unturned quad's top-left corner lands, even with the pivot at the
  // centre (4). The scale is 16.16, so 32768 halves 100 x 50 to 50 x 25. Corners come as top-left,
  // top-right, bottom-left, bottom-right.
  ASSERT_EQ(RotateQuad(q, src.get(), &r, 200, 100, 0, 32768, 4), 0);
  EXPECT_EQ(q[0], (POINT{200, 100}));
  EXPECT_EQ(q[1], (POINT{250, 100}));
  EXPECT_EQ(q[2], (POINT{200, 125}));
  EXPECT_EQ(q[3], (POINT{250, 125}));
  ASSERT_EQ(RotateQuad(q, src.get(), nullptr, 200, 100, 0, 65536, 0), 0);  // null: the whole source
  EXPECT_EQ(q[3], (POINT{300, 150}));
}

TEST(WarpRotateQuad, PositiveAnglesTurnCounterClockwise) {
  auto src = Make(100, 50);
  POINT q[4];
  // Pivot 0 is the top-left corner and y grows downwards, so "above" means a negative y. Turned
  // corners may be off by one pixel, while the unturned ones above must be exact.
  ASSERT_EQ(RotateQuad(q, src.get(), nullptr, 0, 0, 90, 65536, 0), 0);
  // The top-right corner (100, 0), right of the pivot, ends above it.
  EXPECT_LE(std::abs(q[1].x - 0), 1);
  EXPECT_LE(std::abs(q[1].y + 100), 1);
  // The bottom-left corner (0, 50) ends to the right of the pivot.
  EXPECT_LE(std::abs(q[2].x - 50), 1);
  EXPECT_LE(std::abs(q[2].y - 0), 1);
  ASSERT_EQ(RotateQuad(q, src.get(), nullptr, 0, 0, 180, 65536, 3), 0);  // about (100, 50)
  EXPECT_LE(std::abs(q[0].x - 200), 1);
  EXPECT_LE(std::abs(q[0].y - 100), 1);
}

TEST(WarpRotateQuad, AnchorsAndFailures) {
  auto src = Make(10, 10);
  POINT a[4], b[4];
  // Pivot 7 acts like 0. The 30-degree turn is needed to show it, since an unturned quad looks the
  // same for either pivot.
  ASSERT_EQ(RotateQuad(a, src.get(), nullptr, 5, 5, 30, 65536, 7), 0);
  ASSERT_EQ(RotateQuad(b, src.get(), nullptr, 5, 5, 30, 65536, 0), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]);
  const RECT empty{3, 3, 3, 9};
  // A missing source gives -1; a quad without area gives 1, whether the scale, the rectangle or
  // the rounding made it so.
  EXPECT_EQ(RotateQuad(a, nullptr, nullptr, 0, 0, 0, 65536, 0), -1);
  EXPECT_EQ(RotateQuad(a, src.get(), nullptr, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(RotateQuad(a, src.get(), &empty, 0, 0, 0, 65536, 0), 1);
  EXPECT_EQ(RotateQuad(a, src.get(), nullptr, 0, 0, 0, 1, 0), 1);  // 10 x 1 / 65536 rounds to 0
  // This width, INT_MAX - INT_MIN = 4294967295, does not fit an int.
  const RECT far{INT_MIN, 0, INT_MAX, 10};
  EXPECT_EQ(RotateQuad(a, src.get(), &far, INT_MAX, INT_MIN, 45, INT_MAX, 4), 1);  // no UB either way
  // INT_MIN degrees has no positive counterpart in an int, yet the call must succeed; the corners
  // themselves are not checked.
  EXPECT_EQ(RotateQuad(a, src.get(), nullptr, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 4), 0);
}

class RotateSets : public testing::TestWithParam<int> {
 protected:
  testimg::ScopedCpuLevel level_{GetParam()};
};

TEST_P(RotateSets, UnturnedCopyCoversTheScaledSize) {
  auto src = Coordinates(8, 8), dst = Make(16, 16, kMark);
  // The quad's corners run from 2 to 2 + 8 = 10, and row and column 10 stay out, so pixel 9 shows
  // the source's last one, 7.
  EXPECT_EQ(dst->GetSurface()->RotateCopy(src.get(), nullptr, 2, 2, 0, 65536, 0, nullptr), 0);
  EXPECT_EQ(Px(*dst, 2, 2), 0u);
  EXPECT_EQ(Px(*dst, 9, 9), static_cast<std::uint32_t>(7 + 256 * 7));
  EXPECT_EQ(Px(*dst, 10, 9), kMark);
  EXPECT_EQ(Px(*dst, 9, 10), kMark);
  EXPECT_EQ(Px(*dst, 1, 2), kMark);
}

TEST_P(RotateSets, FailedQuadsDrawNothing) {
  auto src = Coordinates(8, 8), dst = Make(16, 16, kMark);
  // RotateCopy returns 0 even though its quad fails, so only the pixels can show that nothing was
  // drawn.
  EXPECT_EQ(dst->GetSurface()->RotateCopy(src.get(), nullptr, 2, 2, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(dst->GetSurface()->RotateKeyed(nullptr, nullptr, 2, 2, 0, 65536, 0, nullptr), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(*dst, x, y), kMark);
}

TEST_P(RotateSets, FactorRotationCoversTheWholeQuad) {
  // Factors 0 / 0xFFFFFF: every sample becomes s x 255 >> 8 with alpha 0,
  // the colour key included.
  auto src = testimg::Pattern(4, 4, [](int, int) { return 0x0000FF00u; }), dst = Make(16, 16, kMark);
  // Scale 2 makes the 4 x 4 source cover 4 to 11 both ways. Destination factor 0 removes the mark,
  // and 255 x 255 >> 8 = 254 = 0xFE.
  dst->GetSurface()->RotateFactorUnkeyed(src.get(), nullptr, 4, 4, 0, 0, 0xFFFFFF, 65536 * 2, 4, nullptr);
  EXPECT_EQ(Px(*dst, 4, 4), 0x0000FE00u);
  EXPECT_EQ(Px(*dst, 11, 11), 0x0000FE00u);
  auto keyed = Make(16, 16, kMark);
  // At scale 1 the quad covers 4 to 7, so (5, 5) lies inside it and keeps the mark only because
  // its sample is the colour key.
  keyed->GetSurface()->RotateFactor(src.get(), nullptr, 4, 4, 0, 0, 0xFFFFFF, 65536, 0, nullptr);
  EXPECT_EQ(Px(*keyed, 5, 5), kMark);
}

INSTANTIATE_TEST_SUITE_P(PlainAndMmx, RotateSets, testing::Values(2, 4));

}  // namespace
