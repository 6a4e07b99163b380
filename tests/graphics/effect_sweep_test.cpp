// Safety sweep: every effect at levels far outside 0 to 255, with missing,
// small and empty pictures and masks, finishes without touching memory
// outside any picture (run it in the asan build, where UBSan watches the
// arithmetic too).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/graphics/effect_test_util.h"

namespace {

using namespace fxtest;

// The extremes probe overflow in the level arithmetic, and 70000 does not fit in 16 bits. -8 and
// 264 are the levels at which the mosaics 3 and 38 would compute a block size of 0.
constexpr int kLevels[] = {INT_MIN, -300, -40, -32, -8, -1, 0, 1, 128, 254, 255, 256, 257, 264, 300, 70000};

// One set serves all the steps of a test and D is not reset between them, since the sweeps check
// bounds and results, not pixels. The empty picture differs from a null one: the pointer is valid
// but there is nothing to read.
struct Pictures {
  std::unique_ptr<Image> d = Tagged(kTagD), a = Tagged(kTagA), b = Tagged(kTagB);
  std::unique_ptr<Image> small = Tagged(kTagA, 16, 16), smallD = Tagged(kTagD, 16, 16);
  std::unique_ptr<Image> mask = Mask([](int x, int) { return x & 255; });
  std::unique_ptr<Image> smallMask = Mask([](int, int) { return 128; }, 16, 16);
  Image empty;
};

enum class Scene { Normal, NoB, NoA, SmallA, SmallD, EmptyA, NoMask, EmptyMask, SmallMask };
// Listed by hand, so a new Scene value is not swept until it is added here too.
constexpr Scene kScenes[] = {Scene::Normal, Scene::NoB,    Scene::NoA,       Scene::SmallA,   Scene::SmallD,
                             Scene::EmptyA, Scene::NoMask, Scene::EmptyMask, Scene::SmallMask};

bool UsesMask(int effect) { return effect == 32 || (effect >= 40 && effect <= 59) || effect == 69 || effect == 70; }

class EffectSweep : public testing::TestWithParam<int> {};

TEST_P(EffectSweep, AnyLevelAnyPictures) {
  const int effect = GetParam();
  Pictures p;
  for (Scene setup : kScenes) {
    const bool maskSetup = setup == Scene::NoMask || setup == Scene::EmptyMask || setup == Scene::SmallMask;
    // For effects that take no mask, the three mask scenes would only repeat Normal.
    if (maskSetup && !UsesMask(effect)) continue;
    Image* d = setup == Scene::SmallD ? p.smallD.get() : p.d.get();
    Image* a = setup == Scene::NoA      ? nullptr
               : setup == Scene::SmallA ? p.small.get()
               : setup == Scene::EmptyA ? &p.empty
                                        : p.a.get();
    Image* b = setup == Scene::NoB ? nullptr : p.b.get();
    Image* mask = setup == Scene::NoMask      ? nullptr
                  : setup == Scene::EmptyMask ? &p.empty
                  : setup == Scene::SmallMask ? p.smallMask.get()
                                              : p.mask.get();
    ScopedMask scoped(mask);
    for (int level : kLevels) {
      for (int param : {0, 1}) {
        if (param == 1 && effect != 16 && effect != 17) continue;
        // At 700 the source corner is (700, 500), so an 800 x 600 rectangle runs past A's right
        // and bottom edges.
        for (int offset : {0, 700}) {
          SCOPED_TRACE("setup " + std::to_string(static_cast<int>(setup)) + " level " + std::to_string(level) +
                       " offset " + std::to_string(offset));
          const int result = RunTransition(effect, d, a, b, 0, 0, offset, offset * 5 / 7, 800, 600, level, param);
          EXPECT_TRUE(result == 0 || result == 1);
        }
      }
    }
  }
}

// The end of Range is excluded, so this runs 0 to 79. The test of numbers outside the table uses
// 80 as the first one beyond; both must change if the table grows.
INSTANTIATE_TEST_SUITE_P(AllEffects, EffectSweep, testing::Range(0, 80));

// Rectangles far larger than any picture, placed anywhere: every effect
// finishes promptly (rows outside D are not walked) and stays inside D.
TEST(EffectSweepEdges, HugeRectangles) {
  Pictures p;
  ScopedMask scoped(p.mask.get());
  for (int effect = 0; effect < kTransitionCount; ++effect) {
    for (int level : {1, 128, 255, 256}) {
      // The rectangle starts at D's corner, far above and left of it, or far beyond it. 1 << 30
      // plus the size of 1 << 20 still fits in an int.
      for (int offset : {0, -5000, 1 << 30}) {
        SCOPED_TRACE("effect " + std::to_string(effect) + " level " + std::to_string(level));
        RunTransition(effect, p.d.get(), p.a.get(), p.b.get(), offset, offset, -offset, 0, 1 << 20, 1 << 20, level, 0);
      }
    }
  }
}

TEST(EffectSweepEdges, OutsideTheTableDrawsNothing) {
  Pictures p;
  auto before = Tagged(kTagD);
  // All four share one D, so a stray draw by an earlier number still shows in the pixel check at
  // the end.
  for (int effect : {-1, 80, INT_MIN, INT_MAX}) {
    EXPECT_EQ(Step(effect, p.d.get(), p.a.get(), p.b.get(), 128), 0);
  }
  EXPECT_EQ(Px(*p.d, 400, 300), Px(*before, 400, 300));
}

}  // namespace
