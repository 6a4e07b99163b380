/*
 * Checks the picture transitions from the effect number down to the pixels. A Scene holds a grey
 * destination with a white arriving and a black departing picture, so one pixel tells whether a
 * call left the destination alone, blended or copied. RunTransition is driven with explicit
 * levels, ComputeTimedLevel is checked for turning clock readings into levels, and StepCrossfade
 * for carrying a timed fade to its end. The lookup block is shared state that stays in place
 * between calls, and its build draws on the shared random generator.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/transition.h"
#include "image_test_util.h"
#include "platform/clock.h"
#include "platform/fake/fake_clock.h"
#include "platform/random.h"

using testimg::Make;
using testimg::Px;

namespace {

// Only black has a non-zero alpha, so a blend with alpha 0 shows that the departing picture's
// alpha is not carried over.
constexpr std::uint32_t kWhite = 0x00FFFFFF, kBlack = 0xFF000000, kGrey = 0x00808080;

struct Scene {
  std::unique_ptr<Image> dst = Make(800, 600, kGrey);
  std::unique_ptr<Image> a = Make(800, 600, kWhite);  // arriving
  std::unique_ptr<Image> b = Make(800, 600, kBlack);  // departing
  int Run(int effect, int level) {
    return RunTransition(effect, dst.get(), a.get(), b.get(), 0, 0, 0, 0, 800, 600, level, 0);
  }
  std::uint32_t At(int x, int y) const { return Px(*dst, x, y); }
};

TEST(TransitionDispatchTest, CrossfadeLevels) {
  for (int level : {2, 4}) {
    testimg::ScopedCpuLevel forced(level);
    // The result is 1 below level 0 (nothing drawn) and from 256 up (arriving picture copied), and
    // 0 in between. Blended channels are 255 x level >> 8: level 128 gives 127 = 0x7F, and 255
    // still gives only 0xFE.
    const struct {
      int level, result;
      std::uint32_t pixel;
    } cases[] = {
        {INT_MIN, 1, kGrey},  {-1, 1, kGrey},       {0, 0, kGrey},    {1, 0, 0x00000000},
        {128, 0, 0x007F7F7F}, {255, 0, 0x00FEFEFE}, {256, 1, kWhite}, {70000, 1, kWhite},
    };
    for (const auto& c : cases) {
      // A new Scene per case: grey proves that nothing was drawn only if no earlier case wrote
      // here.
      Scene s;
      EXPECT_EQ(s.Run(39, c.level), c.result) << c.level;
      EXPECT_EQ(s.At(0, 0), c.pixel) << c.level;
      EXPECT_EQ(s.At(799, 599), c.pixel) << c.level;
    }
  }
}

TEST(TransitionDispatchTest, CrossfadeUsesTheRectangle) {
  Scene s;
  s.a = testimg::Coordinates(800, 600);
  // Level 300 copies, here 5 x 6 pixels from (3, 4) to (10, 20). The last one, (14, 25), comes
  // from (3 + 4, 4 + 5) = (7, 9); columns 9 and 15 lie just outside.
  EXPECT_EQ(RunTransition(39, s.dst.get(), s.a.get(), s.b.get(), 10, 20, 3, 4, 5, 6, 300, 0), 1);
  EXPECT_EQ(s.At(10, 20), 3u + 4 * 256);
  EXPECT_EQ(s.At(14, 25), 7u + 9 * 256);
  EXPECT_EQ(s.At(15, 20), kGrey);
  EXPECT_EQ(s.At(9, 20), kGrey);
}

TEST(TransitionDispatchTest, EffectsOutsideTheTableDrawNothing) {
  for (int effect : {80, -1, INT_MIN, INT_MAX}) {
    Scene s;
    EXPECT_EQ(s.Run(effect, 128), 0) << effect;
    EXPECT_EQ(s.At(400, 300), kGrey) << effect;
  }
  for (int effect = 0; effect < kTransitionCount; ++effect) EXPECT_NE(TransitionHandlers[effect], nullptr);
  EXPECT_EQ(TransitionHandlers[40], TransitionHandlers[59]);
  EXPECT_EQ(TransitionHandlers[40], TransitionHandlers[69]);
  EXPECT_EQ(TransitionHandlers[40], TransitionHandlers[70]);
  EXPECT_NE(TransitionHandlers[40], TransitionHandlers[68]);
}

// The first build reseeds the shared generator with 0; later ones neither
// rebuild nor reseed.
TEST(TransitionDispatchTest, LookupBlock) {
  ASSERT_TRUE(EnsureTransitionLookup());
  const TransitionLookupBlock* block = TransitionLookup;
  EXPECT_EQ(block->rnd[0], 38);
  EXPECT_EQ(block->rnd[1], 39);
  EXPECT_EQ(block->rnd[2], 246);
  EXPECT_EQ(block->rnd[3], 133);
  // Cosines are 16.16 fixed point with 512 steps to the full turn, so index 128 is a quarter turn
  // and 256 a half.
  EXPECT_EQ(block->cos[0], 65536);
  EXPECT_EQ(block->cos[128], 0);
  EXPECT_EQ(block->cos[256], -65536);
  EXPECT_EQ(block->cos[384], 0);
  EXPECT_EQ(block->cos[85], static_cast<std::int32_t>(std::cos(85 * std::acos(-1.0L) / 256) * 65536.0L));
  // Distances are 16.16 too: 5 x 65536 = 327680. Fractions are cut off, not rounded.
  EXPECT_EQ(block->Dist(3, 4), 327680);
  EXPECT_EQ(block->Dist(0, 0), 0);
  EXPECT_EQ(block->Dist(449, 599), static_cast<std::int32_t>(std::sqrt(449.0L * 449 + 599.0L * 599) * 65536));

  plat::srand(5);
  const int first = plat::rand();
  plat::srand(5);
  plat::rand();
  ASSERT_TRUE(EnsureTransitionLookup());
  EXPECT_EQ(TransitionLookup, block);
  EXPECT_NE(plat::rand(), first);  // the sequence went on, it was not restarted

  TransitionLookupBlock again;
  // The generator now stands inside the sequence of seed 5, so equal bytes, rnd included, need a
  // build that sets its own seed.
  BuildTransitionLookup(&again);
  EXPECT_EQ(std::memcmp(&again, block, sizeof again), 0);
}

// Running levels are elapsed x 255 / duration, cut to a whole number: 250 x 255 / 500 = 127.
// Elapsed time is an unsigned difference, so 0xFFFFFF80 to 0x7A is 128 + 122 = 250 as well. A
// duration of zero or less is done at once.
TEST(TransitionDispatchTest, TimedLevels) {
  const struct {
    std::uint32_t start, now;
    int duration, level;
    bool done;
  } cases[] = {
      {1000, 1000, 500, 0, false},
      {1000, 1250, 500, 127, false},
      {1000, 1499, 500, 254, false},
      {1000, 1500, 500, 255, true},
      {0, 128600, 500, 65586 & 0xFFFF, true},  // the 16-bit level would read 50
      {0xFFFFFF00u, 0xFFFFFF00u + 250, 500, 127, false},
      {0xFFFFFF80u, 0x0000007Au, 500, 127, false},  // across the wrap
      {5, 6, 0, 255, true},
      {5, 6, -3, 255, true},
  };
  for (const auto& c : cases) {
    const TimedLevel t = ComputeTimedLevel(c.start, c.now, c.duration);
    EXPECT_EQ(t.done, c.done) << c.start << "->" << c.now;
    if (!c.done) {
      EXPECT_EQ(t.level, c.level) << c.start << "->" << c.now;
    }
  }
}

// A screen's fade, frame by frame on the virtual clock.
TEST(TransitionDispatchTest, ScreenFadeConvention) {
  // The second origin lies 256 ms before the 32-bit wrap, so the step at 250 ms comes before it
  // and the one at 499 ms after it.
  for (std::uint32_t origin : {0u, 0xFFFFFF00u}) {
    plat::ScopedFakeClock clock(origin);
    Scene s;
    const std::uint32_t start = plat::timeGetTime();
    clock->Advance(250);
    EXPECT_FALSE(StepCrossfade(s.dst.get(), s.a.get(), s.b.get(), start, plat::timeGetTime(), 500, false));
    EXPECT_EQ(s.At(5, 5), 0x007E7E7Eu);  // level 127: 255 x 127 >> 8
    clock->Advance(249);
    EXPECT_FALSE(StepCrossfade(s.dst.get(), s.a.get(), s.b.get(), start, plat::timeGetTime(), 500, false));
    EXPECT_EQ(s.At(5, 5), 0x00FDFDFDu);  // level 254
    clock->Advance(1);
    EXPECT_TRUE(StepCrossfade(s.dst.get(), s.a.get(), s.b.get(), start, plat::timeGetTime(), 500, false));
    EXPECT_EQ(s.At(5, 5), kWhite);  // the final copy

    // The start time is kept, so 500 + 128600 = 129100 ms have passed; the new Scene makes sure
    // the white comes from this one step.
    Scene stalled;
    clock->Advance(128600);
    EXPECT_TRUE(
        StepCrossfade(stalled.dst.get(), stalled.a.get(), stalled.b.get(), start, plat::timeGetTime(), 500, false));
    EXPECT_EQ(stalled.At(5, 5), kWhite);
  }
  Scene cut;  // Ctrl held or effects off: the final copy at once
  // Start and now are equal, so by time alone the fade would be at level 0; only the last argument
  // ends it.
  EXPECT_TRUE(StepCrossfade(cut.dst.get(), cut.a.get(), cut.b.get(), 0, 0, 500, true));
  EXPECT_EQ(cut.At(799, 0), kWhite);
}

}  // namespace
