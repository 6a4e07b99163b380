// Irises, blinds, bands, rectangles and zooms: which picture each probe
// pixel shows after one step.
#include <gtest/gtest.h>

#include <vector>

#include "tests/graphics/effect_test_util.h"

namespace {

using namespace fxtest;

// Which picture a probe shows at its own position.
enum Source : char { kA = 'A', kB = 'B', kD = 'D' };
// One expectation: after a single step of the effect at this level, D's pixel at (x, y) shows the
// named picture's pixel from the same position. That suits effects that reveal pictures in place;
// the zooms move pixels and are checked by hand below.
struct Probe {
  int effect, level, x, y;
  Source expect;
};

std::uint32_t TagOf(Source s) { return s == kA ? kTagA : s == kB ? kTagB : kTagD; }

// D is made anew for each probe because a step leaves the pixels it does not reach as they were,
// and kD must mean untouched by this step alone. dx goes in as the rectangle's left edge.
void CheckProbes(const std::vector<Probe>& probes, int dx = 0) {
  auto a = Tagged(kTagA), b = Tagged(kTagB);
  for (const Probe& p : probes) {
    auto d = Tagged(kTagD);
    RunTransition(p.effect, d.get(), a.get(), b.get(), dx, 0, 0, 0, 800, 600, p.level, 0);
    EXPECT_EQ(Px(*d, p.x, p.y), TagPx(TagOf(p.expect), p.x, p.y))
        << "effect " << p.effect << " level " << p.level << " at (" << p.x << ", " << p.y << ")";
  }
}

// The radius is 350 about (400, 300). Row 0 lies 300 above the centre, where the half width is the
// root of 350² - 300², about 180, hence 220 to 579. Row 599 lies only 299 below, so its run is
// slightly wider.
TEST(EffectIris, CircleOfDiameter700AtHalfLevel) {
  CheckProbes({
      {0, 128, 400, 300, kA},
      {0, 128, 49, 300, kD},
      {0, 128, 50, 300, kA},
      {0, 128, 749, 300, kA},
      {0, 128, 750, 300, kD},
      {0, 128, 219, 0, kD},
      {0, 128, 220, 0, kA},
      {0, 128, 579, 0, kA},
      {0, 128, 580, 0, kD},
      {0, 128, 218, 599, kD},
      {0, 128, 219, 599, kA},
      {0, 128, 581, 599, kA},
      {0, 128, 582, 599, kD},
      {0, 0, 400, 300, kD},
      {0, -5, 400, 300, kD},
      {0, 256, 0, 0, kA},
      {0, 1, 400, 300, kA},
      {0, 1, 400, 296, kD},
  });
}

TEST(EffectIris, LevelRulesAndResults) {
  auto a = Tagged(kTagA), b = Tagged(kTagB), d = Tagged(kTagD);
  EXPECT_EQ(Step(0, d.get(), a.get(), b.get(), 0), 0);
  EXPECT_EQ(Step(0, d.get(), a.get(), b.get(), 128), 0);
  EXPECT_EQ(Step(0, d.get(), a.get(), b.get(), 256), 1);
}

// Strips are 20 pixels wide and strip i, counted from the side where the wave starts, shows
// min(20, 30 - i) pixels of A. Strip 11 starts at 220 and ends at 238. Effects 6 and 8 count from
// the right and the bottom but still fill each strip from its left or top edge.
TEST(EffectBlinds, WaveOfStripsAtHalfLevel) {
  // n = 30: strips 0 to 10 open fully, 11 shows 19 pixels, 29 one, 30 on B.
  CheckProbes({
      {5, 128, 219, 10, kA}, {5, 128, 238, 10, kA}, {5, 128, 239, 10, kB}, {5, 128, 580, 10, kA}, {5, 128, 581, 10, kB},
      {5, 128, 600, 10, kB}, {5, 0, 0, 0, kB},      {6, 128, 560, 5, kA},  {6, 128, 578, 5, kA},  {6, 128, 579, 5, kB},
      {6, 128, 799, 5, kA},  {6, 128, 199, 5, kB},  {7, 128, 3, 238, kA},  {7, 128, 3, 239, kB},  {7, 128, 3, 0, kA},
      {8, 128, 3, 378, kA},  {8, 128, 3, 379, kB},  {8, 128, 3, 599, kA},  {8, 128, 3, 0, kA},    {8, 128, 3, 1, kB},
  });
}

TEST(EffectBlinds, HorizontalBlindsTakeDxAsTheFirstStrip) {
  // With dx = 5 the first five strips, 100 rows from the starting edge, stay on B. With dx = 30
  // all 600 / 20 strips are skipped, so B remains even at level 255.
  CheckProbes({{7, 128, 3, 99, kB}, {7, 128, 3, 100, kA}, {8, 128, 3, 599, kB}, {8, 128, 3, 480, kA}}, 5);
  CheckProbes({{7, 255, 3, 599, kB}}, 30);
}

// For effect 30, strips 20 + i and 20 - i show 30 - i pixels: i = 11 gives 19 pixels from 180 and
// from 620. For effect 31, n is level x 40 / 256, so 20 at level 128; the left strip i shows n - i
// pixels, the right one a pixel less. Closed parts keep D, not B.
TEST(EffectBlinds, PairsFromTheCentreAndFromTheEdges) {
  CheckProbes({
      {30, 128, 400, 0, kA},
      {30, 128, 198, 0, kA},
      {30, 128, 199, 0, kD},
      {30, 128, 638, 0, kA},
      {30, 128, 639, 0, kD},
      {30, 128, 30, 0, kA},
      {30, 128, 31, 0, kD},
      {31, 128, 0, 0, kA},
      {31, 128, 38, 0, kA},
      {31, 128, 39, 0, kD},
      {31, 128, 798, 0, kA},
      {31, 128, 799, 0, kD},
      // The right edge opens a step late: at n = 1 only the left strip shows.
      {31, 7, 0, 0, kA},
      {31, 7, 799, 0, kD},
      {31, 13, 780, 0, kA},
  });
}

TEST(EffectBands, BandsAndRectanglesAtHalfLevel) {
  // a = 200, b = 150 at level 128.
  CheckProbes({
      {9, 128, 199, 0, kD},    {9, 128, 200, 0, kA},    {9, 128, 599, 599, kA},  {9, 128, 600, 0, kD},
      {10, 128, 199, 0, kA},   {10, 128, 200, 0, kD},   {10, 128, 599, 0, kD},   {10, 128, 600, 0, kA},
      {11, 128, 0, 149, kD},   {11, 128, 0, 150, kA},   {11, 128, 0, 449, kA},   {11, 128, 0, 450, kD},
      {12, 128, 0, 149, kA},   {12, 128, 0, 150, kD},   {12, 128, 0, 449, kD},   {12, 128, 0, 450, kA},
      {13, 128, 200, 150, kA}, {13, 128, 599, 449, kA}, {13, 128, 199, 150, kD}, {13, 128, 200, 449, kA},
      {13, 128, 600, 300, kD}, {14, 128, 399, 299, kA}, {14, 128, 400, 0, kD},   {14, 128, 0, 300, kD},
      {9, -40, 400, 0, kD},    {14, 300, 799, 599, kA},
  });
}

TEST(EffectZoom, StretchedFromTheCentre) {
  auto a = Tagged(kTagA), b = Tagged(kTagB), d = Tagged(kTagD);
  // D's offset from the corner is doubled to find the pixel in A: 599 - 200 = 399 gives 798.
  Step(33, d.get(), a.get(), b.get(), 128);  // 400 x 300 at (200, 150), every second pixel
  EXPECT_EQ(Px(*d, 200, 150), TagPx(kTagA, 0, 0));
  EXPECT_EQ(Px(*d, 201, 151), TagPx(kTagA, 2, 2));
  EXPECT_EQ(Px(*d, 599, 449), TagPx(kTagA, 798, 598));
  EXPECT_EQ(Px(*d, 199, 150), TagPx(kTagD, 199, 150));
  EXPECT_EQ(Px(*d, 600, 449), TagPx(kTagD, 600, 449));

  auto d2 = Tagged(kTagD);
  Step(33, d2.get(), a.get(), b.get(), 1);  // 3 x 2 at (399, 299)
  EXPECT_EQ(Px(*d2, 399, 299), TagPx(kTagA, 0, 0));
  EXPECT_EQ(Px(*d2, 402, 299), TagPx(kTagD, 402, 299));
  EXPECT_EQ(Px(*d2, 399, 301), TagPx(kTagD, 399, 301));
}

TEST(EffectZoom, FadesInWithTheLevel) {
  auto a = Solid(0x00FFFFFF), d = Solid(0);
  Step(34, d.get(), a.get(), nullptr, 128);
  EXPECT_EQ(Bgr(*d, 400, 300), 0x7F7F7Fu);
  EXPECT_EQ(Bgr(*d, 199, 300), 0u);
}

TEST(EffectZoom, DepartingPictureShrinksIntoTheCentre) {
  auto a = Tagged(kTagA), b = Tagged(kTagB), d = Tagged(kTagD);
  // B's size follows 255 - level: 800 x 127 / 256 = 396 and 600 x 127 / 256 = 297, centred by
  // taking half of each from (400, 300).
  Step(35, d.get(), a.get(), b.get(), 128);  // B at 396 x 297 from (202, 152)
  EXPECT_EQ(Px(*d, 202, 152), TagPx(kTagB, 0, 0));
  EXPECT_EQ(Px(*d, 201, 152), TagPx(kTagA, 201, 152));
  EXPECT_EQ(Px(*d, 0, 0), TagPx(kTagA, 0, 0));
  Step(35, d.get(), a.get(), b.get(), 255);  // the shrunken B has size 0
  EXPECT_EQ(Px(*d, 400, 300), TagPx(kTagA, 400, 300));
}

}  // namespace
