// The staff rolls: who may cut them short, the credits rows by position in
// the roll of mode 27 and in the rolls that stop their last rows, each
// roll's picture and column, the music, a stall, and the whole way from the
// script's set-mode command through the roll back to the script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "screens/staff_roll.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/staff_roll_fixture.h"

using namespace screens_test;

namespace {

class RollGame : public ScreenGame {
 public:
  explicit RollGame(SceneMode mode, bool files = true) : mode_(mode) {
    if (files) WriteStaffRollFiles(dir(), mode);
  }
  // The roll's first frame: state 0 runs.
  void Enter() {
    gScene->mode = mode_;
    game().RunFrame();
  }
  std::uint8_t state() {
    const RollView v = RollOf(mode_);
    return v.state ? *v.state : 0xFF;
  }
  std::uint32_t start() { return RollOf(mode_).time->start; }
  // Frames `stepMs` apart until the roll is in `wanted`.
  bool RunToState(std::uint8_t wanted, std::uint32_t stepMs = 9, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames && state() != wanted; ++i) {
      if (stepMs > 9) game().clock().Advance(stepMs - 9);
      game().RunFrame();
    }
    return state() == wanted;
  }
  // One frame `elapsed` ms into the current step.
  void FrameAt(std::uint32_t elapsed) {
    const std::uint32_t now = plat::timeGetTime(), target = start() + elapsed;
    ASSERT_LE(now - start(), elapsed);
    game().clock().Advance(target - now);
    game().RunFrame();
  }
  // One frame at the roll's travel position p (the first ms that gives it,
  // or now when that has passed and now still gives it).
  void FrameAtTravel(int p) {
    const std::uint64_t t = static_cast<std::uint64_t>(RollMsOf(mode_)),
                        h = static_cast<std::uint64_t>(TravelOf(mode_));
    const std::uint64_t first = (static_cast<std::uint64_t>(p) * t + h - 1) / h;
    const std::uint64_t elapsed = std::max<std::uint64_t>(first, plat::timeGetTime() - start());
    ASSERT_EQ(elapsed * h / t, static_cast<std::uint64_t>(p));
    FrameAt(static_cast<std::uint32_t>(elapsed));
  }
  void ClickRight() {
    game().ButtonDown(plat::WM_RBUTTONDOWN, 10, 10);
    game().RunFrame();
    game().ButtonUp(plat::WM_RBUTTONUP, 10, 10);
  }

 private:
  SceneMode mode_;
};

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

std::string BgmName() { return gEngine->bgmName ? gEngine->bgmName.get() : "(none)"; }

struct SkipRule {
  SceneMode mode;
  unsigned flags;  // the ending flags that allow the cut
  std::uint32_t colour;
};

// On the very first frame, with each ending flag alone, by Ctrl and by the
// right click: the cut turns the screen white or black, drops layers 1 to
// 4 and goes back to the script, the music before the roll still playing.
TEST(StaffRoll, OnlyItsOwnSeenEndingLetsARollBeCutShort) {
  const SkipRule rules[] = {{ModeStaffRoll27, 0x07, kWhite}, {ModeStaffRoll29, 0x04, kBlack},
                            {ModeStaffRoll30, 0x08, kBlack}, {ModeStaffRoll31, 0x10, kBlack},
                            {ModeStaffRoll32, 0x20, kBlack}, {ModeStaffRoll33, 0x40, kBlack}};
  for (const SkipRule& rule : rules) {
    RollGame g(rule.mode, false);
    for (int flag = 0; flag < 8; ++flag) {
      for (bool ctrl : {true, false}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(rule.mode) << " flag " << flag << " ctrl " << ctrl);
        std::fill(std::begin(gConfig.endingSeen), std::end(gConfig.endingSeen), std::uint8_t{0});
        gConfig.endingSeen[flag] = 1;
        if (!CurrentBgm) CurrentBgm = new BgmChannel();
        BgmChannel* before = CurrentBgm;
        SetMusicName("before.ogg");
        for (int entry = 1; entry <= 4; ++entry) SetImageEntry(entry, NewFilled(nullptr, 0x123456));
        gScene->mode = rule.mode;
        if (ctrl) {
          g.game().KeyDown(plat::VK_CONTROL);
          g.game().RunFrame();
          g.game().KeyUp(plat::VK_CONTROL);
        } else {
          g.ClickRight();
        }
        const bool cut = rule.flags >> flag & 1;
        if (cut) {
          EXPECT_EQ(gScene->mode, ModeScript);
          EXPECT_EQ(g.Shown(400, 300), rule.colour);
          for (int entry = 1; entry <= 4; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
          EXPECT_EQ(CurrentBgm, before);
          EXPECT_EQ(BgmName(), "before.ogg");
          EXPECT_EQ(gMouse->ctrl + gMouse->right, 0);
        } else {
          EXPECT_EQ(gScene->mode, rule.mode);
          EXPECT_EQ(g.state(), 6);
          EXPECT_NE(BgmName(), "before.ogg") << "the roll's music";
        }
        gScene->mode = 7;  // a mode without a handler: the roll goes
        g.game().RunFrame();
      }
    }
  }
}

struct RowProbe {
  int p, y;
  int row;  // of the credits; -1 for the base under the column
};

TEST(StaffRoll, Roll27ShowsTheCreditsRowsByItsPosition) {
  RollGame g(ModeStaffRoll27);
  g.Enter();
  ASSERT_TRUE(g.RunToState(2, 50));
  const RowProbe probes[] = {
      {0, 0, -1},        {0, 599, -1},    {300, 299, -1},  {300, 300, 0},     {300, 599, 299},
      {600, 0, 0},       {600, 599, 599}, {3499, 0, 2899}, {3499, 599, 3498}, {3500, 0, 2900},
      {3500, 599, 3499}, {4099, 0, 3499}, {4099, 1, -1},   {4099, 599, -1},
  };
  int at = -1;
  for (const RowProbe& probe : probes) {
    SCOPED_TRACE(testing::Message() << "p " << probe.p << " y " << probe.y);
    if (probe.p != at) g.FrameAtTravel(at = probe.p);
    ASSERT_EQ(g.state(), 2);
    for (int x : {400, 799}) {
      const std::uint32_t shown = g.Shown(x, probe.y);
      if (probe.row < 0) {
        EXPECT_EQ(shown, kRollBase);
      } else {
        EXPECT_EQ(CreditsRow(shown, kCredits01), probe.row);
      }
    }
    EXPECT_EQ(g.Shown(399, probe.y), kRollBase) << "outside the column";
  }
  g.FrameAtTravel(4100);
  EXPECT_EQ(g.state(), 10);
}

// The rolls without an end picture stop their last 80 rows in the middle of
// the screen, where they stand through the hold.
TEST(StaffRoll, TheOtherRollsStopTheirLastRows) {
  RollGame g(ModeStaffRoll29);
  g.Enter();
  ASSERT_TRUE(g.RunToState(2, 50));
  const RowProbe probes[] = {
      {3950, 0, 3350},   {3950, 599, 3949}, {3951, 0, 3351},   {3951, 598, 3949}, {3951, 599, -1},   {4199, 0, 3599},
      {4199, 350, 3949}, {4199, 351, -1},   {4200, 0, 3600},   {4200, 269, 3869}, {4200, 271, 3870}, {4200, 350, 3949},
      {4469, 0, 3869},   {4469, 271, 3870}, {4469, 350, 3949}, {4469, 351, -1},
  };
  int at = -1;
  for (const RowProbe& probe : probes) {
    SCOPED_TRACE(testing::Message() << "p " << probe.p << " y " << probe.y);
    if (probe.p != at) g.FrameAtTravel(at = probe.p);
    const std::uint32_t shown = g.Shown(300, probe.y);
    if (probe.row < 0) {
      EXPECT_EQ(shown, kBlack);
    } else {
      EXPECT_EQ(CreditsRow(shown, kCredits01), probe.row);
    }
  }
  g.FrameAtTravel(4549);
  EXPECT_EQ(g.state(), 2);
  g.FrameAtTravel(4550);
  ASSERT_EQ(g.state(), 3);
  g.FrameAt(3000);
  EXPECT_EQ(g.state(), 3);
  for (int y = 271; y <= 350; ++y) EXPECT_EQ(CreditsRow(g.Shown(300, y), kCredits01), 3599 + y) << y;
  EXPECT_EQ(g.Shown(300, 351), kBlack);
}

struct ColumnCase {
  SceneMode mode;
  std::uint32_t tag;
};

TEST(StaffRoll, EachRollRunsItsCreditsThroughItsColumn) {
  const ColumnCase cases[] = {{ModeStaffRoll29, kCredits01},
                              {ModeStaffRoll30, kCredits04},
                              {ModeStaffRoll31, kCredits02},
                              {ModeStaffRoll32, kCredits02},
                              {ModeStaffRoll33, kCredits02}};
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(int(c.mode));
    RollGame g(c.mode);
    g.Enter();
    ASSERT_TRUE(g.RunToState(2, 50));
    g.FrameAtTravel(1000);
    EXPECT_EQ(CreditsRow(g.Shown(240, 0), c.tag), 400);
    EXPECT_EQ(CreditsRow(g.Shown(559, 599), c.tag), 999);
    EXPECT_EQ(g.Shown(239, 300), kBlack);
    EXPECT_EQ(g.Shown(560, 300), kBlack);
  }
}

// The music plays once; with the music off no channel is made, but the name
// is the roll's all the same.
TEST(StaffRoll, TheMusicPlaysOnceOrNotAtAll) {
  for (bool off : {false, true}) {
    SCOPED_TRACE(off);
    RollGame g(ModeStaffRoll31);
    gConfig.bgmOff = off;
    gConfig.bgmVolume = 100;
    g.game().audio().StartCapture();
    g.Enter();
    EXPECT_EQ(BgmName(), "bgm004.ogg");
    g.game().clock().Advance(kRollMusicMs / 2);
    EXPECT_EQ(Peak(g.game().audio().TakeCapture()) > 1000, !off);
    EXPECT_EQ(CurrentBgm == nullptr, off);
    g.game().clock().Advance(kRollMusicMs);
    g.game().audio().StartCapture();
    g.game().clock().Advance(kRollMusicMs);
    EXPECT_LT(Peak(g.game().audio().TakeCapture()), 100) << "not again";
    // At the end the channel goes with its name; without one the name stays.
    ASSERT_TRUE(g.RunToState(2, 50));
    g.FrameAt(152000);
    ASSERT_EQ(g.state(), 3);
    EXPECT_EQ(CurrentBgm != nullptr && CurrentBgm->fadingOut(), !off);
    g.ClickFrame(10, 10);
    EXPECT_EQ(g.state(), 4);
    EXPECT_EQ(CurrentBgm, nullptr);
    EXPECT_EQ(BgmName(), off ? "bgm004.ogg" : "(none)");
  }
}

// A frame very late in the roll ends it instead of starting it over.
TEST(StaffRoll, AStallEndsTheRoll) {
  RollGame g(ModeStaffRoll30, false);
  g.Enter();
  ASSERT_TRUE(g.RunToState(2, 50));
  g.FrameAt(20 * 60 * 1000);
  EXPECT_EQ(g.state(), 3);
}

// setmode 27, then the end command: the waits, the fade in that Ctrl does
// not shorten, the roll, the end picture, the music's fade-out, the hold,
// the fade to white and the script's next command, which goes to the title.
TEST(StaffRoll, FromTheScriptThroughRoll27AndBack) {
  RollGame g(ModeStaffRoll27);
  StoreScript(g.dir(), "roll.s", {3, 4, ModeStaffRoll27, 0, 1, 4, 0, 0});
  gEngine->LoadScript("roll.s");
  gScene->mode = ModeScript;
  g.game().RunFrame();
  ASSERT_EQ(gScene->mode, ModeStaffRoll27);
  g.game().RunFrame();
  ASSERT_EQ(g.state(), 6);
  EXPECT_NE(CurrentBgm, nullptr);
  EXPECT_EQ(BgmName(), "bgm05.ogg");
  std::map<int, std::uint32_t> lasted;  // state -> ms
  auto step = [&](std::uint8_t next, std::uint32_t stepMs) {
    const std::uint32_t began = g.start();
    const std::uint8_t was = g.state();
    ASSERT_TRUE(g.RunToState(next, stepMs));
    lasted[was] = g.start() - began;
  };
  step(7, 9);
  step(1, 9);
  g.game().KeyDown(plat::VK_CONTROL);  // not seen: Ctrl neither cuts the roll nor the fade
  g.game().RunFrame();
  EXPECT_EQ(g.state(), 1);
  step(2, 9);
  g.game().KeyUp(plat::VK_CONTROL);
  EXPECT_EQ(gMouse->ctrl, 0) << "cleared at the fade's end";
  EXPECT_EQ(g.Shown(100, 100), kRollBase);
  g.FrameAt(86000);
  ASSERT_EQ(g.state(), 10);
  step(3, 9);
  EXPECT_EQ(g.Shown(100, 100), kRollEnd);
  EXPECT_EQ(g.Shown(600, 300), kRollEnd);
  ASSERT_NE(CurrentBgm, nullptr);
  EXPECT_TRUE(CurrentBgm->fadingOut());
  EXPECT_EQ(gEngine->bgmStarted, 0);
  step(4, 50);
  EXPECT_EQ(CurrentBgm, nullptr);
  EXPECT_EQ(BgmName(), "(none)");
  ASSERT_TRUE(g.RunUntil([] { return gScene->mode != ModeStaffRoll27; }));
  EXPECT_EQ(gScene->mode, ModeScript);
  EXPECT_EQ(g.Shown(400, 300), kWhite);
  EXPECT_EQ(ImagePixel(ImageTable[0], 400, 300), kWhite) << "the last screen";
  EXPECT_NE(ImageTable[2], nullptr) << "the credits stay until the script replaces them";
  EXPECT_EQ(ImagePixel(ImageTable[3], 400, 300), kRollEnd);
  g.game().RunFrame();
  EXPECT_EQ(gScene->mode, ModeTitle) << "the script's next command";

  EXPECT_GE(lasted[6], 1500u);
  EXPECT_LT(lasted[6], 1510u);
  EXPECT_GE(lasted[7], 500u);
  EXPECT_LT(lasted[7], 510u);
  EXPECT_GE(lasted[1], 1000u);
  EXPECT_LT(lasted[1], 1010u);
  EXPECT_GE(lasted[10], 1500u);
  EXPECT_LT(lasted[10], 1510u);
  EXPECT_GE(lasted[3], 3500u);
  EXPECT_LT(lasted[3], 3550u);
}

// A click ends the hold at once, seen or not.
TEST(StaffRoll, AClickEndsTheHold) {
  RollGame g(ModeStaffRoll32, false);
  g.Enter();
  ASSERT_TRUE(g.RunToState(2, 50));
  g.FrameAt(152000);
  ASSERT_EQ(g.state(), 3);
  g.ClickFrame(10, 10);
  EXPECT_EQ(g.state(), 4);
  EXPECT_EQ(ImagePixel(ImageTable[1], 10, 10), kBlack);
  EXPECT_EQ(gMouse->left, 0);
}

}  // namespace
