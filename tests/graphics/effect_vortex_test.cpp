// Vortices and flying tiles.
#include <gtest/gtest.h>

#include "tests/graphics/effect_test_util.h"

namespace {

using namespace fxtest;

TEST(EffectVortex, ZoomAtTheFirstLevelShowsBNearlyUnchanged) {
  auto a = Tagged(kTagA), b = Tagged(kTagB), d = Tagged(kTagD);
  Step(16, d.get(), a.get(), b.get(), 1);
  // The centre samples B in place; the corner, enlarged by 256/255, falls
  // outside B and keeps the copied A.
  EXPECT_EQ(Bgr(*d, 400, 300), TagPx(0, 400, 300));
  EXPECT_EQ(Px(*d, 400, 300) >> 24, kTagA);
  EXPECT_EQ(Px(*d, 0, 0), TagPx(kTagA, 0, 0));
  EXPECT_EQ(Bgr(*d, 1, 1), TagPx(0, 0, 0));
}

TEST(EffectVortex, ArrivingPictureUntwistsOverB) {
  auto a = Tagged(kTagA), b = Tagged(kTagB), d = Tagged(kTagD);
  Step(16, d.get(), a.get(), b.get(), 255, 1);
  EXPECT_EQ(Bgr(*d, 400, 300), TagPx(0, 400, 300));
  EXPECT_EQ(Px(*d, 400, 300) >> 24, kTagB);
  EXPECT_EQ(Step(16, d.get(), a.get(), b.get(), 256, 1), 1);
  EXPECT_EQ(Px(*d, 3, 3), TagPx(kTagA, 3, 3));
}

// The zoomed offsets reach 102,400 and meet the cosines: the products wrap
// (UBSan in the asan build would report signed overflow here).
TEST(EffectVortex, ExtremeZoomLevelsFinish) {
  auto a = Tagged(kTagA), b = Tagged(kTagB), d = Tagged(kTagD);
  for (int param : {0, 1}) {
    for (int level : {2, 128, 254, 255}) {
      Step(16, d.get(), a.get(), b.get(), level, param);
      Step(21, d.get(), a.get(), b.get(), level, param);
    }
  }
  SUCCEED();
}

TEST(EffectVortex, CrossfadeWeights) {
  auto black = Solid(0), white = Solid(0x00FFFFFF);
  struct Case {
    int effect, level, param;
    Image *a, *b;
    std::uint32_t centre;
  } cases[] = {
      {17, 64, 0, black.get(), white.get(), 191},  // (d x L + s x (256 - L)) >> 8 over the copied A
      {17, 64, 1, black.get(), white.get(), 191},  // (s x L + d x (256 - L)) >> 8 over the copied B
      {17, 192, 1, white.get(), black.get(), 191},
      {18, 254, 0, white.get(), black.get(), 253},  // A fading in over D (black)
      {18, 64, 0, white.get(), black.get(), 63},
  };
  for (const Case& c : cases) {
    auto d = Solid(0);
    Step(c.effect, d.get(), c.a, c.b, c.level, c.param);
    EXPECT_EQ(Bgr(*d, 400, 300), Grey(c.centre)) << c.effect << " " << c.level << " " << c.param;
  }
  auto d = Solid(0);
  EXPECT_EQ(Step(18, d.get(), white.get(), black.get(), 255), 1);  // full copy already at 255
  EXPECT_EQ(Bgr(*d, 0, 0), 0xFFFFFFu);
}

TEST(EffectVortex, RectangleBeyondTheDistanceTableDrawsNothing) {
  auto a = Tagged(kTagA, 1400, 1000), b = Tagged(kTagB, 1400, 1000), d = Tagged(kTagD, 1400, 1000);
  RunTransition(16, d.get(), a.get(), b.get(), 0, 0, 0, 0, 1400, 1000, 128, 0);
  EXPECT_EQ(Px(*d, 700, 500), TagPx(kTagD, 700, 500));
}

TEST(EffectTiles, GatheringTilesShowOnlyB) {
  auto a = Solid(0), b = Solid(0x00FFFFFF), d = Solid(0);
  Step(19, d.get(), a.get(), b.get(), 128);
  int darkest = 255;
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) darkest = std::min<int>(darkest, Blue(*d, x, y));
  EXPECT_GT(darkest, 200);  // B crossfaded onto B: never A's black
  EXPECT_EQ(Step(19, d.get(), a.get(), b.get(), 256), 1);
  EXPECT_EQ(Bgr(*d, 400, 300), 0u);  // the full copy brings A into D, not into B
  EXPECT_EQ(Bgr(*b, 400, 300), 0xFFFFFFu);
}

TEST(EffectTiles, ScatteringTilesFadeOverA) {
  auto a = Solid(0), b = Solid(0x00FFFFFF), d = Solid(0x00808080);
  Step(20, d.get(), a.get(), b.get(), 128);
  // The centre tile stays in place, at opacity 255 - 128, over the copied A.
  EXPECT_EQ(Bgr(*d, 401, 301), Grey(255 * 127 >> 8));
}

TEST(EffectTiles, SwingingTilesLandInPlace) {
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  Step(21, d.get(), a.get(), nullptr, 128);
  EXPECT_EQ(Px(*d, 401, 301), TagPx(kTagA, 401, 301));  // the centre tile does not move
  auto d2 = Tagged(kTagD);
  Step(21, d2.get(), a.get(), nullptr, 255);  // g = 6: every tile within a few pixels of home
  int home = 0;
  for (int y = 0; y < 600; y += 2)
    for (int x = 0; x < 800; x += 4) home += Px(*d2, x, y) == TagPx(kTagA, x, y);
  EXPECT_GT(home, 800 * 600 / 8 / 10);
}

}  // namespace
