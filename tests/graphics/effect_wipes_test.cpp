// Rule wipes, soft wipes, triangles, diagonals and bands.
#include <gtest/gtest.h>

#include <vector>

#include "tests/graphics/effect_test_util.h"

namespace {

using namespace fxtest;

// Rule value = x & 255 (a horizontal gradient).
std::unique_ptr<Image> Gradient(int w = 800, int h = 600) {
  // The ramp restarts every 256 columns, so for a probe in columns 0 to 255 the rule value equals
  // x.
  return Mask([](int x, int) { return x & 255; }, w, h);
}

// The expected weights follow 4 x (rule + f - 256), held between 0 and 255. With f = 160, rule 96
// gives 0, 97 gives 4 (255 x 4 >> 8 = 3), 159 gives 252, and 160 upwards is full. D's alpha 0x0D
// must survive, so the blend may change colour bytes only.
TEST(EffectRuleWipe, SoftEdgeAtHalfLevel) {
  auto a = Solid(0x00FFFFFF), b = Solid(0), mask = Gradient();
  // Declared after the mask, so it is destroyed first and the global pointer never outlives the
  // picture.
  ScopedMask scoped(mask.get());
  for (int effect : {40, 47, 59, 69, 70}) {
    auto d = Solid(0x0D000000);
    Step(effect, d.get(), a.get(), b.get(), 128);                 // f = 160
    EXPECT_EQ(Px(*d, 160, 0), 0x0D000000 | Grey(254)) << effect;  // weight 255 stops a rising channel at 254
    EXPECT_EQ(Px(*d, 255, 0), 0x0D000000 | Grey(254)) << effect;
    EXPECT_EQ(Px(*d, 159, 0), 0x0D000000 | Grey(255 * 252 >> 8)) << effect;
    EXPECT_EQ(Px(*d, 97, 0), 0x0D000000 | Grey(3)) << effect;
    EXPECT_EQ(Px(*d, 96, 0), 0x0D000000u) << effect;  // unchanged: B
  }
}

// Full weight is 255, not 256. White over black stops at 255 x 255 >> 8 = 254, while black over
// white leaves 255 x 1 >> 8 = 0.
TEST(EffectRuleWipe, FallingChannelLandsExactly) {
  auto mask = Mask([](int, int) { return 255; });
  ScopedMask scoped(mask.get());
  auto black = Solid(0), white = Solid(0x00FFFFFF);
  auto d = Solid(0);
  Step(40, d.get(), black.get(), white.get(), 128);
  EXPECT_EQ(Bgr(*d, 9, 9), 0u);
  Step(40, d.get(), white.get(), black.get(), 128);
  EXPECT_EQ(Bgr(*d, 9, 9), Grey(254));
}

// The cases fit f = level x 5 / 4: level 205 gives 256 and weight 0, 206 gives 257 and weight 4,
// 255 gives 318 and weight 248. Levels outside the range act like its ends. Even at weight 0, D's
// grey must have become B's black.
TEST(EffectRuleWipe, BlackRuleWaitsUntilF256) {
  auto a = Solid(0x00FFFFFF), b = Solid(0), mask = Mask([](int, int) { return 0; });
  ScopedMask scoped(mask.get());
  struct Case {
    int level;
    std::uint32_t grey;
  } cases[] = {{205, 0}, {206, 255 * 4 >> 8}, {255, 255 * 248 >> 8}, {70000, 254}, {0, 0}, {-300, 0}};
  for (const Case& c : cases) {
    auto d = Solid(0x00808080);
    Step(40, d.get(), a.get(), b.get(), c.level);
    EXPECT_EQ(Bgr(*d, 1, 1), Grey(c.grey)) << c.level;
  }
}

// A pixel with no rule value gets neither A nor B, so D's grey 128 stays. The small mask covers up
// to (15, 15) only.
TEST(EffectRuleWipe, NothingWhereTheMaskHasNoPixels) {
  auto a = Solid(0x00FFFFFF), b = Solid(0), small = Mask([](int, int) { return 255; }, 16, 16);
  Image empty;
  for (Image* mask : {static_cast<Image*>(nullptr), &empty, small.get()}) {
    ScopedMask scoped(mask);
    auto d = Solid(0x00808080);
    Step(40, d.get(), a.get(), b.get(), 128);
    EXPECT_EQ(Bgr(*d, 16, 16), Grey(128));
    EXPECT_EQ(Bgr(*d, 15, 15), mask == small.get() ? Grey(254) : Grey(128));
  }
}

TEST(EffectSoftWipe, BandsOfOpacities) {
  auto a = Solid(0);
  struct Probe {
    int effect, level, x, y;
    std::uint32_t grey;
  } probes[] = {
      // 62 at L = 10: n = 41; line 0 has opacity 0, so column 41 stays.
      {62, 10, 40, 5, 253},   {62, 10, 41, 5, 255},  {62, 10, 0, 5, 255 * 214 >> 8},
      {63, 10, 759, 5, 255},  {63, 10, 760, 5, 253}, {63, 10, 799, 5, 255 * 215 >> 8},
      {64, 10, 5, 32, 253},   {64, 10, 5, 33, 255},  {65, 10, 5, 567, 255},
      {65, 10, 5, 568, 253},  {66, 10, 380, 5, 255}, {66, 10, 381, 5, 253},
      {66, 10, 419, 5, 253},  {66, 10, 420, 5, 255}, {66, 10, 400, 5, 234 * 235 >> 8},
      {67, 10, 5, 284, 255},  {67, 10, 5, 285, 253}, {67, 10, 5, 315, 253},
      {67, 10, 5, 316, 255},  {67, 10, 5, 317, 255}, {62, 0, 0, 0, 255},
      {62, 255, 799, 599, 0}, {67, 255, 0, 0, 0},
  };
  // Black at opacity o leaves 255 x (255 - o) >> 8 of the white, and o grows by one per line
  // behind the front: 1 gives 253, 41 gives 255 x 214 >> 8. Effects 66 and 67 open from the middle
  // both ways, so their centre line is blended twice: 255 x 235 >> 8 = 234, then 234 x 235 >> 8.
  for (const Probe& p : probes) {
    auto d = Solid(0x00FFFFFF);
    Step(p.effect, d.get(), a.get(), nullptr, p.level);
    EXPECT_EQ(Bgr(*d, p.x, p.y), Grey(p.grey)) << p.effect << " " << p.level << " (" << p.x << ", " << p.y << ")";
  }
}

TEST(EffectSoftWipe, ColumnsComeFromSyAndGoToDy) {
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  RunTransition(62, d.get(), a.get(), nullptr, 0, 20, 0, 10, 800, 600, 128, 0);  // n = 528
  // Column 300 (line 228) blended from A's row 10 onto D's row 20; rows above dy stay.
  EXPECT_EQ(Px(*d, 300, 19), TagPx(kTagD, 300, 19));
  EXPECT_NE(Px(*d, 300, 20), TagPx(kTagD, 300, 20));
  // With sy below dy the column would reach past A's bottom: a source
  // rectangle outside its picture draws nothing.
  auto d2 = Tagged(kTagD);
  // A column from row 10 to the bottom has 590 rows; starting at A's row 20 it would need rows up
  // to 609, and A ends at 599.
  RunTransition(62, d2.get(), a.get(), nullptr, 0, 10, 0, 20, 800, 600, 128, 0);
  EXPECT_EQ(Px(*d2, 300, 10), TagPx(kTagD, 300, 10));
}

// Row y is min(400, i - y) pixels wide on each side of the centre. With i = 996, row 596 is full,
// row 597 covers columns 1 to 798 and row 599 covers 3 to 796. Each row holds the whole source
// row, squeezed, so its first pixel is A's column 0.
TEST(EffectTriangle, RowsSqueezedIntoTheTriangle) {
  auto a = Tagged(kTagA);
  auto d = Tagged(kTagD);
  Step(71, d.get(), a.get(), nullptr, 0);
  EXPECT_EQ(Px(*d, 400, 0), TagPx(kTagD, 400, 0));
  Step(71, d.get(), a.get(), nullptr, 255);  // i = 996
  EXPECT_EQ(Px(*d, 0, 596), TagPx(kTagA, 0, 596));
  EXPECT_EQ(Px(*d, 799, 596), TagPx(kTagA, 799, 596));
  EXPECT_EQ(Px(*d, 0, 597), TagPx(kTagD, 0, 597));
  EXPECT_EQ(Px(*d, 1, 597), TagPx(kTagA, 0, 597));
  EXPECT_EQ(Px(*d, 798, 597), TagPx(kTagA, 798, 597));  // 800 squeezed into 798
  EXPECT_EQ(Px(*d, 799, 597), TagPx(kTagD, 799, 597));
  EXPECT_EQ(Px(*d, 2, 599), TagPx(kTagD, 2, 599));
  EXPECT_EQ(Px(*d, 3, 599), TagPx(kTagA, 0, 599));
  EXPECT_EQ(Px(*d, 797, 599), TagPx(kTagD, 797, 599));

  auto d2 = Tagged(kTagD);
  Step(72, d2.get(), a.get(), nullptr, 255);  // counted from the bottom
  EXPECT_EQ(Px(*d2, 0, 3), TagPx(kTagA, 0, 3));
  EXPECT_EQ(Px(*d2, 0, 2), TagPx(kTagD, 0, 2));
  EXPECT_EQ(Px(*d2, 1, 2), TagPx(kTagA, 0, 2));
}

TEST(EffectTriangle, SourceRowRunsFromSxToW) {
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  RunTransition(71, d.get(), a.get(), nullptr, 0, 0, 100, 0, 800, 600, 255, 0);
  // 700 source pixels (100 to 799) stretched to 800.
  EXPECT_EQ(Px(*d, 0, 0), TagPx(kTagA, 100, 0));
  // 100 + 799 x 700 / 800 = 799.1, so the last column still reads inside A.
  EXPECT_EQ(Px(*d, 799, 0), TagPx(kTagA, 799, 0));
}

struct Span {
  int effect, y, first, last;  // A shows on columns first to last
};

// Each span gets a fresh D, so two spans of one row are checked independently. The pixels just
// outside must lack A's tag, which pins both ends exactly; the guards keep those probes inside the
// picture.
void CheckSpans(const std::vector<Span>& spans, int level) {
  auto a = Tagged(kTagA);
  for (const Span& s : spans) {
    auto d = Tagged(kTagD);
    Step(s.effect, d.get(), a.get(), nullptr, level);
    const std::uint32_t tag = kTagA << 24;
    EXPECT_EQ(Px(*d, s.first, s.y), TagPx(kTagA, s.first, s.y)) << s.effect << " row " << s.y;
    EXPECT_EQ(Px(*d, s.last, s.y), TagPx(kTagA, s.last, s.y)) << s.effect << " row " << s.y;
    if (s.first > 0) {
      EXPECT_NE(Px(*d, s.first - 1, s.y) & 0xFF000000, tag) << s.effect << " row " << s.y;
    }
    if (s.last < 799) {
      EXPECT_NE(Px(*d, s.last + 1, s.y) & 0xFF000000, tag) << s.effect << " row " << s.y;
    }
  }
}

TEST(EffectDiagonal, FrontsMoveAwayFromTheDiagonal) {
  CheckSpans({{74, 0, 0, 399}, {74, 300, 300, 499}, {74, 599, 399, 797}, {75, 0, 400, 799}, {75, 599, 2, 400}}, 128);
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  Step(74, d.get(), a.get(), nullptr, 0);
  EXPECT_EQ(Px(*d, 400, 300), TagPx(kTagD, 400, 300));
}

// At half level the two effects are complements on row 0: 76 shows A on the outer quarters, 77 on
// the middle half.
TEST(EffectDiagonal, Quadrants) { CheckSpans({{76, 0, 0, 199}, {76, 0, 600, 799}, {77, 0, 200, 599}}, 128); }

TEST(EffectBands, HorizontalBandsFromTheBottomUp) {
  auto a = Tagged(kTagA), b = Tagged(kTagB);
  auto d = Tagged(kTagD);
  Step(78, d.get(), a.get(), b.get(), 0);
  EXPECT_EQ(Px(*d, 0, 576), TagPx(kTagD, 0, 576));
  Step(78, d.get(), a.get(), b.get(), 1);  // P = 50: a line on the bottom band only
  EXPECT_EQ(Px(*d, 49, 576), 0u);
  EXPECT_EQ(Px(*d, 49, 577), 0u);
  EXPECT_EQ(Px(*d, 50, 576), TagPx(kTagD, 50, 576));
  EXPECT_EQ(Px(*d, 49, 578), TagPx(kTagD, 49, 578));
  EXPECT_EQ(Px(*d, 0, 512), TagPx(kTagD, 0, 512));

  auto d2 = Tagged(kTagD);
  // Each band runs 800 behind the one below it. Band 2 gets 6400 - 7 x 800 = 800, just enough for
  // a full-width line, and band 1 gets 0 and stays D.
  Step(78, d2.get(), a.get(), b.get(), 128);  // P = 6400
  EXPECT_EQ(Px(*d2, 0, 580), TagPx(kTagA, 0, 580));
  EXPECT_EQ(Px(*d2, 0, 590), TagPx(kTagB, 0, 390));  // band 6 slid down 200 rows over band 9
  EXPECT_EQ(Px(*d2, 0, 400), TagPx(kTagA, 0, 400));
  EXPECT_EQ(Px(*d2, 799, 320), 0u);  // full-width lines on bands 5 down to 2
  EXPECT_EQ(Px(*d2, 799, 128), 0u);
  EXPECT_EQ(Px(*d2, 0, 322), TagPx(kTagD, 0, 322));
  EXPECT_EQ(Px(*d2, 0, 64), TagPx(kTagD, 0, 64));
}

TEST(EffectBands, VerticalBandsFromTheRight) {
  auto a = Tagged(kTagA), b = Tagged(kTagB), d = Tagged(kTagD);
  // Each band runs 600 behind its right neighbour: 768 gets 1500, 704 gets 900, 640 gets 300 and
  // 576 nothing. A line needs 600 to be complete and grows upwards, so the one at 640 covers rows
  // 300 to 599.
  Step(79, d.get(), a.get(), b.get(), 32);  // g = 1500
  for (int x : {768, 769, 704, 705}) {
    EXPECT_EQ(Px(*d, x, 0), 0u) << x;
    EXPECT_EQ(Px(*d, x, 599), 0u) << x;
  }
  EXPECT_EQ(Px(*d, 770, 0), TagPx(kTagD, 770, 0));
  EXPECT_EQ(Px(*d, 640, 299), TagPx(kTagD, 640, 299));
  EXPECT_EQ(Px(*d, 640, 300), 0u);
  EXPECT_EQ(Px(*d, 641, 599), 0u);
  EXPECT_EQ(Px(*d, 576, 599), TagPx(kTagD, 576, 599));

  auto d2 = Tagged(kTagD);
  // An offset of 900 exceeds the 600 rows, so B's band has left the screen.
  Step(79, d2.get(), a.get(), b.get(), 128);  // g = 6000: band 768 has o = 900, all A
  EXPECT_EQ(Px(*d2, 770, 599), TagPx(kTagA, 770, 599));
  // Band 4 (at 512) gets 3600: o = 300, A above, B's band from row 300.
  EXPECT_EQ(Px(*d2, 512, 299), TagPx(kTagA, 512, 299));
  EXPECT_EQ(Px(*d2, 512, 300), TagPx(kTagB, 512, 0));
}

}  // namespace
