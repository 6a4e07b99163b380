// Mosaics, interlaces, the ordered dither, the smears, the rule dissolve, the
// ripple, the per-pixel crossfade and the fade through grey.
#include <gtest/gtest.h>

#include "tests/graphics/effect_test_util.h"

namespace {

using namespace fxtest;

// Tagged pixels encode their own position, so each check proves both the block size and the
// sampled corner. The sizes fit level / 8 + 1 for effect 3 and (256 - level) / 8 + 1 for effect
// 38, which runs from coarse to fine.
TEST(EffectMosaic, BlockSizesFollowTheLevel) {
  auto a = Tagged(kTagA);
  auto d = Tagged(kTagD);
  Step(3, d.get(), a.get(), nullptr, 0);  // blocks of 1: A pixel for pixel
  EXPECT_EQ(Px(*d, 0, 0), TagPx(kTagA, 0, 0));
  EXPECT_EQ(Px(*d, 799, 599), TagPx(kTagA, 799, 599));
  EXPECT_EQ(Px(*d, 123, 456), TagPx(kTagA, 123, 456));

  Step(3, d.get(), a.get(), nullptr, 255);  // 32 x 32, the last block row cut to 24 rows
  EXPECT_EQ(Px(*d, 31, 31), TagPx(kTagA, 0, 0));
  EXPECT_EQ(Px(*d, 32, 0), TagPx(kTagA, 32, 0));
  EXPECT_EQ(Px(*d, 799, 599), TagPx(kTagA, 768, 576));

  Step(38, d.get(), a.get(), nullptr, 0);  // 33 x 33
  EXPECT_EQ(Px(*d, 32, 32), TagPx(kTagA, 0, 0));
  EXPECT_EQ(Px(*d, 33, 0), TagPx(kTagA, 33, 0));
  Step(38, d.get(), a.get(), nullptr, 255);  // blocks of 1
  EXPECT_EQ(Px(*d, 33, 1), TagPx(kTagA, 33, 1));
}

TEST(EffectMosaic, BlocksStartAtTheRectanglesCorner) {
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  // The rectangle covers x 10 to 109 and y 20 to 69. Blocks of 32 count from (10, 20), so the last
  // column starts at 10 + 3 x 32 = 106 and is cut to 4 pixels. The last two probes lie just
  // outside and must keep D.
  RunTransition(3, d.get(), a.get(), nullptr, 10, 20, 0, 0, 100, 50, 255, 0);
  EXPECT_EQ(Px(*d, 41, 51), TagPx(kTagA, 10, 20));
  EXPECT_EQ(Px(*d, 42, 51), TagPx(kTagA, 42, 20));
  EXPECT_EQ(Px(*d, 109, 69), TagPx(kTagA, 106, 52));
  EXPECT_EQ(Px(*d, 110, 69), TagPx(kTagD, 110, 69));
  EXPECT_EQ(Px(*d, 9, 20), TagPx(kTagD, 9, 20));
}

TEST(EffectMosaic, LevelsThatWouldGiveEmptyBlocksUseBlocksOfOne) {
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  Step(3, d.get(), a.get(), nullptr, -8);
  EXPECT_EQ(Px(*d, 5, 7), TagPx(kTagA, 5, 7));
  // A new D, because the first step already left A's pixel at (5, 7) and would hide a second step
  // that draws nothing.
  auto d2 = Tagged(kTagD);
  Step(38, d2.get(), a.get(), nullptr, 264);
  EXPECT_EQ(Px(*d2, 5, 7), TagPx(kTagA, 5, 7));
}

// The rows a step treats depend on rowParity, which lives in A and flips after a drawn step, so
// two steps in a row cover the even and then the odd rows. D's top byte 0xD0 survives both.
TEST(EffectInterlace, AlternateRowsAndParity) {
  auto a = Solid(0x0A000000), d = Solid(0xD0FFFFFF);
  ASSERT_EQ(a->rowParity, 0);
  Step(4, d.get(), a.get(), nullptr, 255);  // d + lut[0] - lut[255] = 1
  EXPECT_EQ(Px(*d, 3, 0), 0xD0010101u);
  EXPECT_EQ(Px(*d, 3, 1), 0xD0FFFFFFu);
  EXPECT_EQ(Px(*d, 3, 598), 0xD0010101u);
  EXPECT_EQ(a->rowParity, 1);
  Step(4, d.get(), a.get(), nullptr, 255);
  EXPECT_EQ(Px(*d, 3, 1), 0xD0010101u);
  EXPECT_EQ(Px(*d, 3, 599), 0xD0010101u);
  EXPECT_EQ(a->rowParity, 0);
}

TEST(EffectInterlace, IgnoresDyAndCopiesFromSxAtFullLevel) {
  auto a = Tagged(kTagA), d = Solid(0x00FFFFFF);
  RunTransition(4, d.get(), a.get(), nullptr, 0, 100, 0, 0, 800, 600, 128, 0);
  EXPECT_NE(Px(*d, 0, 0), 0x00FFFFFFu);  // row 0 treated although dy is 100
  auto d2 = Tagged(kTagD);
  RunTransition(4, d2.get(), a.get(), nullptr, 0, 0, 5, 7, 100, 100, 256, 0);
  EXPECT_EQ(Px(*d2, 0, 0), TagPx(kTagA, 5, 7));
  EXPECT_EQ(Px(*d2, 100, 0), TagPx(kTagD, 100, 0));
}

TEST(EffectInterlace, CrossfadeTowardTheNegative) {
  auto a = Solid(0), b = Solid(0), d = Solid(0xD0123456);
  Step(37, d.get(), a.get(), b.get(), 128);  // lut[255 - 0] + lutB[0] = 127
  EXPECT_EQ(Px(*d, 0, 0), 0xD07F7F7Fu);
  EXPECT_EQ(Px(*d, 0, 1), 0xD0123456u);
  EXPECT_EQ(a->rowParity, 1);
  // If an idle step flipped the parity, the next drawn step would treat the even rows again.
  Step(37, d.get(), a.get(), b.get(), 0);  // nothing, and the parity stays
  EXPECT_EQ(a->rowParity, 1);
}

TEST(EffectDither, PatternsNestAndStepsClamp) {
  auto a = Solid(0x0A112233);
  // Level / 32 picks the pattern: 31 still gives the first, 32 the second, 223 the seventh, and
  // levels beyond either end are held at the nearest one. The probe at (4, 6) repeats (0, 2) four
  // pixels further on both ways.
  struct Case {
    int level, x, y;
    bool drawn;
  } cases[] = {
      {0, 0, 2, true},   {0, 2, 0, true},   {0, 0, 0, false},   {0, 1, 1, false},   {0, 2, 2, false},
      {0, 4, 6, true},   {31, 2, 0, true},  {32, 0, 0, true},   {32, 1, 1, false},  {224, 1, 3, true},
      {224, 3, 3, true}, {223, 1, 1, true}, {-32, 0, 2, true},  {-32, 0, 0, false}, {300, 3, 1, true},
      {192, 3, 3, true}, {192, 1, 1, true}, {192, 0, 3, false}, {192, 2, 1, false},
  };
  for (const Case& c : cases) {
    // Each case needs its own D, since pixels drawn at an earlier level would stay and pass for
    // this one.
    auto d = Solid(0x0D000000);
    Step(15, d.get(), a.get(), nullptr, c.level);
    EXPECT_EQ(Px(*d, c.x, c.y), c.drawn ? 0x0D112233u : 0x0D000000u)
        << "level " << c.level << " at (" << c.x << ", " << c.y << ")";
  }
}

TEST(EffectSmear, RowsAndColumnsRepeatOneLine) {
  auto a = Tagged(kTagA);
  auto d = Tagged(kTagD);
  // k is level x 599 / 256 rounded down, here 299.5 to 299. Rows above k repeat A's row k; from k
  // on, A stands in place.
  Step(28, d.get(), a.get(), nullptr, 128);  // k = 299
  EXPECT_EQ(Px(*d, 7, 0), TagPx(kTagA, 7, 299));
  EXPECT_EQ(Px(*d, 7, 298), TagPx(kTagA, 7, 299));
  EXPECT_EQ(Px(*d, 7, 300), TagPx(kTagA, 7, 300));
  Step(28, d.get(), a.get(), nullptr, 0);
  EXPECT_EQ(Px(*d, 7, 0), TagPx(kTagA, 7, 0));
  Step(28, d.get(), a.get(), nullptr, 300);  // k clamped to 599
  EXPECT_EQ(Px(*d, 7, 598), TagPx(kTagA, 7, 599));
  EXPECT_EQ(Px(*d, 7, 599), TagPx(kTagA, 7, 599));
  // -599 / 256 rounds down to -3, which reads as 65533 in 16 bits, so the clamp ends at the last
  // row and not at row 0.
  Step(28, d.get(), a.get(), nullptr, -1);  // -3 as unsigned 16-bit, clamped
  EXPECT_EQ(Px(*d, 7, 0), TagPx(kTagA, 7, 599));

  Step(29, d.get(), a.get(), nullptr, 128);  // k = 399
  EXPECT_EQ(Px(*d, 0, 9), TagPx(kTagA, 399, 9));
  EXPECT_EQ(Px(*d, 398, 9), TagPx(kTagA, 399, 9));
  EXPECT_EQ(Px(*d, 400, 9), TagPx(kTagA, 400, 9));
  Step(29, d.get(), a.get(), nullptr, 257);
  EXPECT_EQ(Px(*d, 0, 9), TagPx(kTagA, 799, 9));
}

TEST(EffectSmear, SmallerPictureLeavesTheRest) {
  auto a = Tagged(kTagA, 16, 16), d = Tagged(kTagD);
  Step(29, d.get(), a.get(), nullptr, 1);  // k = 3
  EXPECT_EQ(Px(*d, 0, 5), TagPx(kTagA, 3, 5));
  EXPECT_EQ(Px(*d, 15, 15), TagPx(kTagA, 15, 15));
  EXPECT_EQ(Px(*d, 16, 15), TagPx(kTagD, 16, 15));
  EXPECT_EQ(Px(*d, 0, 16), TagPx(kTagD, 0, 16));
}

TEST(EffectRuleDissolve, WeightsAndMask) {
  auto a = Solid(0), b = Solid(0x00FFFFFF), mask = Mask([](int, int) { return 128; });
  // Declared after the mask, so it is destroyed first, while the picture it points to still
  // exists.
  ScopedMask scoped(mask.get());
  struct Case {
    int level;
    std::uint32_t expect;
  } cases[] = {
      {128, Grey(127)},  // m = 64 + 64; >> floors (a truncating division would give 128)
      {300, 0},          // lut[L] computed directly: past 255, A itself
      {0, 0x0D000000},   // m = 0: left
      {-5, 0x0D000000},
  };
  for (const Case& c : cases) {
    auto d = Solid(0x0D000000);
    Step(32, d.get(), a.get(), b.get(), c.level);
    // Only the blended pixel at level 128 keeps D's top byte and needs it added. The other rows
    // hold whole pixels: A's own at 300, the untouched D at 0 and -5.
    EXPECT_EQ(Px(*d, 400, 300), c.level == 128 ? (0x0D000000 | c.expect) : c.expect) << c.level;
  }
}

TEST(EffectRuleDissolve, DrawsOnlyWhereTheMaskHasPixels) {
  auto a = Solid(0), b = Solid(0x00FFFFFF), small = Mask([](int, int) { return 255; }, 16, 16);
  auto d = Solid(0x0D000000);
  {
    ScopedMask none(nullptr);
    Step(32, d.get(), a.get(), b.get(), 128);
    EXPECT_EQ(Px(*d, 0, 0), 0x0D000000u);
  }
  ScopedMask scoped(small.get());
  Step(32, d.get(), a.get(), b.get(), 128);
  // B is white and A black, so the result is 255 plus -255 x 191 / 256 rounded down: 255 - 191 =
  // 64.
  EXPECT_EQ(Px(*d, 15, 15), 0x0D000000u | Grey(64));  // m = 127 + 64
  EXPECT_EQ(Px(*d, 16, 15), 0x0D000000u);
}

TEST(EffectRipple, CentreAndFullLevel) {
  auto a = Solid(0x00FFFFFF), b = Solid(0), d = Solid(0x0D000000);
  Step(36, d.get(), a.get(), b.get(), 128);
  EXPECT_EQ(Px(*d, 400, 300), 0x0D000000u | Grey(127));  // no displacement at the centre
  // Both pictures are solid, so fetching a displaced pixel changes nothing; a difference along
  // this column can come only from the shading of the rings.
  bool rings = false;
  // Rings brighten and darken by twice the vertical displacement.
  for (int y = 300; y < 600; ++y) rings |= Blue(*d, 400, y) != Blue(*d, 400, 300);
  EXPECT_TRUE(rings);
  auto t = Tagged(kTagA), d2 = Tagged(kTagD);
  EXPECT_EQ(Step(36, d2.get(), t.get(), b.get(), 256), 1);
  EXPECT_EQ(Px(*d2, 799, 599), TagPx(kTagA, 799, 599));
}

TEST(EffectCrossfade68, SeparatePositionsAndMissingB) {
  auto a = testimg::Pattern(800, 600, [](int x, int) { return x < 10 ? 0u : 0x00FFFFFFu; });
  auto d = Solid(0x0D808080);
  RunTransition(68, d.get(), a.get(), nullptr, 0, 0, 10, 0, 790, 600, 128, 0);  // B null: D itself
  // Reading starts at x = 10, past A's black columns, so A gives 255 x 128 / 256 = 127. D's own
  // 0x80 stands in for B and gives 128 x 128 / 256 = 64.
  EXPECT_EQ(Px(*d, 0, 0), 0x0D000000u | Grey(127 + 64));
  EXPECT_EQ(Px(*d, 790, 0), 0x0D808080u);
  auto b = Solid(0x00FFFFFF), d2 = Solid(0x0D000000);
  RunTransition(68, d2.get(), a.get(), b.get(), 0, 0, 0, 0, 800, 600, 300, 0);  // clamped to 256: A
  EXPECT_EQ(Px(*d2, 0, 0), 0x0D000000u);
  EXPECT_EQ(Px(*d2, 10, 0), 0x0DFFFFFFu);
  EXPECT_EQ(RunTransition(68, d2.get(), a.get(), b.get(), 0, 0, 0, 0, 800, 600, 0, 0), 0);
}

TEST(EffectThroughGrey, BToGreyThenGreyToColour) {
  auto a = Solid(0x00306090), b = Solid(0);  // grey (0x90 + 0x60 + 0x30) / 3 = 0x60
  // Up to level 128 the grey of A comes in over B at twice the level: at 64, 96 x 128 / 256 = 48.
  // After that the colour grows out of the grey: at 255 the weight is 254, so blue is 96 + 48 x
  // 254 / 256 = 143, or 0x8F, just short of 0x90.
  struct Case {
    int level;
    std::uint32_t expect;
  } cases[] = {{128, Grey(96)}, {127, Grey(95)}, {0, 0}, {255, 0x30608F}, {64, Grey(48)}};
  for (const Case& c : cases) {
    auto d = Solid(0x0D000000);
    Step(73, d.get(), a.get(), b.get(), c.level);
    EXPECT_EQ(Px(*d, 5, 5), 0x0D000000u | c.expect) << c.level;
  }
}

}  // namespace
