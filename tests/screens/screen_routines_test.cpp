// The routines every screen shares: what Ctrl and the effects-off setting cut
// short, fades that come late, the hover test, the key step, the cursor
// glide and the click sound.
#include <gtest/gtest.h>

#include <memory>

#include "frame/input_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "screens/screen_routines.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/screen_fixture.h"

using screens_test::ImagePixel;
using screens_test::ScreenTest;

namespace {

constexpr std::uint32_t kFrom = 0x102030, kTo = 0xF0E0D0;

class RoutinesTest : public ScreenTest {
 protected:
  RoutinesTest() {
    from_.reset(NewFilled(game().window(), kFrom));
    to_.reset(NewFilled(game().window(), kTo));
  }
  // The step began `ms` ago (the clock itself stays: the null sound device
  // would mix every virtual millisecond of a long move).
  static void Aged(ScreenTime& time, std::uint32_t ms) { time.start = plat::timeGetTime() - ms; }
  std::uint32_t Back(int x = 400, int y = 300) { return ImagePixel(BackBuffer(), x, y); }
  // Where MoveCursorInWindow put the cursor, as a client point.
  plat::POINT LastWarp() {
    plat::POINT at = game().windows().cursorMoves.back();
    MoveCursorInWindow(game().window(), 0, 0);
    plat::POINT origin = game().windows().cursorMoves.back();
    game().windows().cursorMoves.pop_back();
    return {at.x - origin.x, at.y - origin.y};
  }
  std::unique_ptr<Image> from_, to_;
};

struct CutCase {
  const char* name;
  bool ctrl, effectsOff;
  bool fadeEndsAtOnce, glowEndsAtOnce, glideEndsAtOnce;
};

TEST_F(RoutinesTest, CtrlAndEffectsOffCutTheTimedSteps) {
  const CutCase cases[] = {
      {"ctrl held", true, false, true, true, true},
      {"effects off", false, true, true, true, false},
      {"neither", false, false, false, false, false},
  };
  const RECT target{390, 290, 410, 310};
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    gEngine->effectsOff = c.effectsOff;
    Image::Copy(BackBuffer(), 0, 0, from_.get(), 0, 0, 800, 600);
    ScreenTime fade, glow, glide;
    StartStep(fade);
    StartStep(glow);
    CursorGlide g;
    StartGlide(g, glide, target, 9);

    gMouse->ctrl = c.ctrl;
    std::uint32_t progress = 0;
    EXPECT_EQ(!GlowRunning(glow, 500, 180, &progress), c.glowEndsAtOnce);
    EXPECT_EQ(StepGlide(g, glide, game().window(), 500), c.glideEndsAtOnce);
    EXPECT_EQ(Crossfade(fade, from_.get(), to_.get(), 500), c.fadeEndsAtOnce);
    EXPECT_EQ(gMouse->ctrl, 0) << "the fade takes Ctrl";
    EXPECT_EQ(Back() == kTo, c.fadeEndsAtOnce);

    // What was not cut runs by time; the glide runs its whole D even with the
    // effects off.
    for (ScreenTime* t : {&fade, &glow, &glide}) Aged(*t, 499);
    if (!c.fadeEndsAtOnce) {
      EXPECT_FALSE(Crossfade(fade, from_.get(), to_.get(), 500));
    }
    if (!c.glowEndsAtOnce) {
      EXPECT_TRUE(GlowRunning(glow, 500, 180, &progress));
    }
    if (!c.glideEndsAtOnce) {
      EXPECT_FALSE(StepGlide(g, glide, game().window(), 500));
    }
    for (ScreenTime* t : {&fade, &glow, &glide}) Aged(*t, 500);
    if (!c.fadeEndsAtOnce) {
      EXPECT_TRUE(Crossfade(fade, from_.get(), to_.get(), 500));
    }
    EXPECT_EQ(Back(), kTo);
    EXPECT_FALSE(GlowRunning(glow, 500, 180, &progress));
    EXPECT_EQ(progress, 180u);
    if (!c.glideEndsAtOnce) {
      EXPECT_TRUE(StepGlide(g, glide, game().window(), 500));
    }
    EXPECT_EQ(LastWarp(), (plat::POINT{400, 300}));
  }
}

TEST_F(RoutinesTest, AFadeRunsByTheClockFromFromToTo) {
  ScreenTime t;
  StartStep(t);
  Image::Copy(BackBuffer(), 0, 0, from_.get(), 0, 0, 800, 600);
  Aged(t, 250);
  EXPECT_FALSE(Crossfade(t, from_.get(), to_.get(), 500));
  EXPECT_EQ(t.level, 127);
  EXPECT_EQ(t.elapsed, 250);
  const std::uint32_t mid = Back();
  EXPECT_NE(mid, kFrom);
  EXPECT_NE(mid, kTo);
  EXPECT_GT(mid >> 16, kFrom >> 16);
  EXPECT_LT(mid >> 16, kTo >> 16);
}

TEST_F(RoutinesTest, AFadeWhoseFirstFrameComesLateShowsNoIntermediatePicture) {
  // 10 minutes over 300 ms is level 510000, which a 16-bit store would wrap
  // to 50,000 odd and replay.
  for (std::uint32_t late : {600u, 600000u}) {
    SCOPED_TRACE(late);
    ScreenTime t;
    StartStep(t);
    Image::Copy(BackBuffer(), 0, 0, from_.get(), 0, 0, 800, 600);
    Aged(t, late);
    EXPECT_TRUE(Crossfade(t, from_.get(), to_.get(), 300));
    EXPECT_EQ(Back(), kTo);
    EXPECT_EQ(t.level, 255);
    EXPECT_EQ(t.start, plat::timeGetTime()) << "the next step begins now";
  }
}

TEST_F(RoutinesTest, AClickEndsOnlyTheFadesThatTakeItAndIsConsumed) {
  for (bool clickEnds : {false, true}) {
    ScreenTime t;
    StartStep(t);
    gMouse->left = 1;
    EXPECT_EQ(Crossfade(t, from_.get(), to_.get(), 500, clickEnds), clickEnds);
    EXPECT_EQ(gMouse->left, clickEnds ? 0 : 1);
  }
}

TEST_F(RoutinesTest, ProgressSaturatesAndADurationOfZeroIsOver) {
  ScreenTime t;
  StartStep(t);
  Aged(t, 100);
  EXPECT_EQ(StepProgress(t, 200, 90), 45u);
  EXPECT_EQ(StepProgress(t, 0, 90), 90u);
  EXPECT_EQ(StepProgress(t, -5, 255), 255u);
  Aged(t, 0xFFFFFF00u);  // nearly a whole turn of the wrapping clock
  EXPECT_EQ(StepProgress(t, 150, 254), 254u);
}

TEST(ScreenHitTest, RectanglesAreHalfOpenAndTheFirstWins) {
  const RECT rects[] = {{10, 10, 20, 20}, {15, 15, 30, 30}};
  const struct {
    int x, y;
    std::uint8_t hit;
  } cases[] = {{10, 10, 1}, {19, 19, 1}, {20, 19, 2}, {19, 20, 2}, {9, 10, 0}, {29, 29, 2}, {30, 29, 0}, {16, 16, 1}};
  for (const auto& c : cases) EXPECT_EQ(HitButton(rects, 2, c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(RoutinesTest, KeyStepWrapsAndPutsTheCursorOnTheSelection) {
  const POINT points[4] = {{10, 11}, {20, 21}, {30, 31}, {40, 41}};
  const struct {
    std::uint8_t from;
    bool up;
    std::uint8_t to;
  } cases[] = {{0, true, 1},  {1, true, 4},  {2, true, 1},  {4, true, 3},
               {0, false, 4}, {1, false, 2}, {2, false, 3}, {4, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.from) << (c.up ? " up" : " down"));
    gKeyboard->up = c.up;
    gKeyboard->down = !c.up;
    EXPECT_EQ(KeyStep(game().window(), c.from, 4, points), c.to);
    EXPECT_EQ(gKeyboard->up, 0);
    EXPECT_EQ(gKeyboard->down, 0);
    EXPECT_EQ(LastWarp(), points[c.to - 1]);
  }
  // Without a key nothing moves, whatever the warp setting says.
  const std::size_t warps = game().windows().cursorMoves.size();
  EXPECT_EQ(KeyStep(game().window(), 3, 4, points), 3);
  EXPECT_EQ(game().windows().cursorMoves.size(), warps);
}

TEST_F(RoutinesTest, GlideEasesOnACosineTruncatedTowardZero) {
  // From left of and above the target: both deltas are negative, where
  // truncation and flooring differ.
  const RECT target{390, 290, 411, 311};  // centre (400, 300)
  gMouse->x = 100;
  gMouse->y = 50;
  ScreenTime t;
  CursorGlide g;
  StartGlide(g, t, target, 7);
  EXPECT_EQ(g.targetX, 400);
  EXPECT_EQ(g.startY, 50);
  gMouse->left = 1;
  EXPECT_FALSE(StepGlide(g, t, game().window(), 200));  // b = 0
  EXPECT_EQ(LastWarp(), (plat::POINT{100, 50}));
  Aged(t, 100);  // b = 45: sin 135 = 0.7071
  EXPECT_FALSE(StepGlide(g, t, game().window(), 200));
  EXPECT_EQ(LastWarp(), (plat::POINT{400 - 212, 300 - 176}));
  EXPECT_EQ(gMouse->left, 1);
  Aged(t, 450);  // b >= 90
  EXPECT_TRUE(StepGlide(g, t, game().window(), 200));
  EXPECT_EQ(LastWarp(), (plat::POINT{400, 300}));
  EXPECT_EQ(g.nextState, 7);
  EXPECT_EQ(gMouse->left, 0);
  EXPECT_EQ(t.start, plat::timeGetTime());
}

TEST(ScreenSine, GlowCurvesUseTheLibrarySine) {
  // trunc(180 sin 30) is 89 with the library and 90 with the table.
  EXPECT_EQ(SineLevel(30, 180), 89);
  EXPECT_EQ(SineLevel(90, 128), 128);
  EXPECT_EQ(SineLevel(180, 180), 0);
}

TEST_F(RoutinesTest, TheClickSoundReplacesSlotZeroEmptyOrNot) {
  ASSERT_EQ(SeSlots[0], nullptr);  // nothing before the first click
  PlayMenuSound("se\\sys_010.ogg");
  ASSERT_NE(SeSlots[0], nullptr);
  PlayMenuSound("se\\sys_010.ogg");
  EXPECT_NE(SeSlots[0], nullptr);
  StopSeSlot(0);
  EXPECT_EQ(SeSlots[0], nullptr);
  StopSeSlot(0);  // an empty slot stays empty
  StopMusic();
  EXPECT_EQ(CurrentBgm, nullptr);
}

}  // namespace
