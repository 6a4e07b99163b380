// Row jitters, cosine waves and random slides.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/fake/fake_clock.h"
#include "tests/graphics/effect_test_util.h"

namespace {

using namespace fxtest;

// The x in A that D's pixel at (x, y) was copied from (pattern pixels).
int SourceX(const Image& d, int x, int y) { return static_cast<int>(Px(d, x, y) & 0xFFF); }

TEST(EffectJitter, OffsetsStayWithinHalfTheRange) {
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  Step(1, d.get(), a.get(), nullptr, 128);  // M = 128: offsets -64 to 63
  for (int y = 0; y < 600; ++y) {
    ASSERT_EQ(Px(*d, 400, y) >> 24, kTagA);
    const int offset = 400 - SourceX(*d, 400, y);
    ASSERT_GE(offset, -64);
    ASSERT_LE(offset, 63);
  }
  auto d1 = Tagged(kTagD), d2 = Tagged(kTagD);
  Step(1, d1.get(), a.get(), nullptr, 255);  // M = 1: every row in place
  Step(2, d2.get(), a.get(), nullptr, 1);
  for (int y : {0, 299, 599}) {
    EXPECT_EQ(Px(*d1, 10, y), TagPx(kTagA, 10, y));
    EXPECT_EQ(Px(*d2, 10, y), TagPx(kTagA, 10, y));
  }
}

TEST(EffectWave, RowsFollowTheCosine) {
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  Step(22, d.get(), a.get(), nullptr, 0);  // shift COS[i] x 510 >> 16
  EXPECT_EQ(Px(*d, 510, 0), TagPx(kTagA, 0, 0));
  EXPECT_EQ(Px(*d, 509, 0), TagPx(kTagD, 509, 0));
  EXPECT_EQ(Px(*d, 5, 128), TagPx(kTagA, 5, 128));  // COS[128] = 0
  Step(23, d.get(), a.get(), nullptr, 0);           // opposite phase: row 0 moves left
  EXPECT_EQ(Px(*d, 0, 0), TagPx(kTagA, 510, 0));
  Step(22, d.get(), a.get(), nullptr, 255);  // flat
  EXPECT_EQ(Px(*d, 0, 0), TagPx(kTagA, 0, 0));
  EXPECT_EQ(Px(*d, 799, 77), TagPx(kTagA, 799, 77));
}

TEST(EffectWave, WavyCrossfade) {
  auto a = Solid(0x00FFFFFF), b = Tagged(kTagB), d = Tagged(kTagD);
  Step(24, d.get(), a.get(), b.get(), 0);  // opacity 0: B's row shifted by 255, unblended
  EXPECT_EQ(Px(*d, 255, 0), TagPx(kTagB, 0, 0));
  EXPECT_EQ(Px(*d, 254, 0), TagPx(kTagD, 254, 0));
  auto black = Solid(0), d2 = Solid(0);
  Step(24, d2.get(), a.get(), black.get(), 255);  // flat, A at 255 over B
  EXPECT_EQ(Bgr(*d2, 0, 0), Grey(254));
}

TEST(EffectWave, SwingingRowsOverAFadingB) {
  auto a = Solid(0), b = Solid(0x00FFFFFF), d = Solid(0x00808080);
  Step(25, d.get(), a.get(), b.get(), 0);  // flat; B at 255 over A
  EXPECT_EQ(Bgr(*d, 0, 0), Grey(254));
  EXPECT_EQ(Bgr(*d, 799, 599), Grey(254));
  auto d2 = Solid(0x00808080);
  Step(25, d2.get(), a.get(), b.get(), 255);  // row 0: A's first 255 pixels, then B at opacity 1
  EXPECT_EQ(Bgr(*d2, 254, 0), 0u);
  EXPECT_EQ(Bgr(*d2, 255, 0), 0u);
  EXPECT_EQ(Bgr(*d2, 0, 16), 0u);  // COS[128] = 0: no shift, B at opacity 1 over A
}

// The length of A's run in each row (26, 60) or column (27, 61).
std::vector<int> Runs(const Image& d, int effect) {
  std::vector<int> runs;
  const bool rows = effect == 26 || effect == 60;
  for (int i = 0; i < (rows ? 600 : 800); ++i) {
    int n = 0;
    for (int j = 0; j < (rows ? 800 : 600); ++j) {
      const int x = rows ? (effect == 26 ? j : 799 - j) : i;
      const int y = rows ? i : (effect == 27 ? j : 599 - j);
      if (Px(d, x, y) >> 24 != kTagA) break;
      ++n;
    }
    runs.push_back(n);
  }
  return runs;
}

// The speeds mix rand() with the clock; a clock ending in 0 would give every
// line the same speed, so the test fixes a time prime to 10.
TEST(EffectSlide, RandomSpeedsPerLineAndPerCall) {
  plat::FakeClock clock(12347);
  plat::InstallClock(&clock);
  auto a = Tagged(kTagA);
  for (int effect : {26, 27, 60, 61}) {
    auto d1 = Tagged(kTagD), d2 = Tagged(kTagD);
    Step(effect, d1.get(), a.get(), nullptr, 64);  // (64 x 5 / 32 + 1) x v = 11 v, v 16 to 25
    Step(effect, d2.get(), a.get(), nullptr, 64);
    const auto r1 = Runs(*d1, effect), r2 = Runs(*d2, effect);
    for (int n : r1) {
      ASSERT_EQ(n % 11, 0) << effect;
      ASSERT_GE(n / 11, 16) << effect;
      ASSERT_LE(n / 11, 25) << effect;
    }
    EXPECT_GT(std::set<int>(r1.begin(), r1.end()).size(), 5u) << effect;
    EXPECT_NE(r1, r2) << effect;  // drawn anew on every call
  }
  plat::InstallClock(nullptr);
}

TEST(EffectSlide, ColumnsFromTheBottomCoverTheScreenAtLength600) {
  auto a = Tagged(kTagA), d = Tagged(kTagD);
  Step(61, d.get(), a.get(), nullptr, 255);  // lengths of 40 v: at least 640
  EXPECT_EQ(Px(*d, 3, 0), TagPx(kTagA, 3, 0));
  EXPECT_EQ(Px(*d, 3, 599), TagPx(kTagA, 3, 599));
}

}  // namespace
