// The mode machine: the closing draw steps and sleeps of each mode, the life
// of screen objects across frames, the repaint request and a window
// destroyed from inside a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/mode_table.h"
#include "frame/scene_state.h"
#include "script/script_engine.h"
#include "tests/harness/engine_recorder.h"
#include "tests/harness/game_harness.h"

using testing_support::EngineRecorder;
using testing_support::GameHarness;
using Calls = std::vector<std::string>;
using Sleeps = std::vector<std::uint32_t>;

namespace {

// The number after press is the hovered button, 0 unless a test sets it.
const Calls kPress{"press 0"};
const Calls kPressCompose{"press 0", "compose"};
const Calls kMessageSteps{"press 0", "compose", "overlay"};

// The flags and sceneId are what the frame finds; calls and sleeps are what its closing steps must
// then do, in order.
struct ClosingCase {
  const char* name;
  unsigned mode;
  bool ctrl, skip, read, skipUnread;
  std::int32_t sceneId;
  Calls calls;
  Sleeps sleeps;
};

TEST(SceneFrame, ClosingStepsAndSleepFollowTheMode) {
  // A message mode sleeps 8 ms unless Ctrl is held or skip mode is on over a scene already read.
  // The skipUnread setting does not lift the sleep, and ids such as -1 and 60000 count as unread.
  const ClosingCase cases[] = {
      {"script", ModeScript, false, false, false, false, 0, kPress, {}},
      {"transition", ModeTransition, false, false, false, false, 0, kPress, {}},
      {"pan", ModePan, false, false, false, false, 0, kPress, {}},
      {"face crossfade", ModeFaceCrossfade, false, false, false, false, 0, kPress, {}},
      {"idle", ModeIdle, false, false, false, false, 0, kPress, {}},
      {"message", ModeMessage, false, false, false, false, 0, kMessageSteps, {8}},
      {"page end", ModePageEnd, false, false, false, false, 0, kMessageSteps, {8}},
      {"message ctrl", ModeMessage, true, false, false, false, 0, kMessageSteps, {}},
      {"page end ctrl", ModePageEnd, true, false, false, false, 0, kMessageSteps, {}},
      {"message skip read", ModeMessage, false, true, true, false, 7, kMessageSteps, {}},
      {"message skip unread", ModeMessage, false, true, false, true, 7, kMessageSteps, {8}},
      {"message read no skip", ModeMessage, false, false, true, false, 7, kMessageSteps, {8}},
      {"scene id -1", ModeMessage, false, true, false, false, -1, kMessageSteps, {8}},
      {"scene id 60000", ModeMessage, false, true, false, false, 60000, kMessageSteps, {8}},
      {"timed wait", ModeTimedWait, false, false, false, false, 0, kPressCompose, {}},
      {"slot motion", ModeSlotMotion, false, false, false, false, 0, kPressCompose, {}},
      {"pass message", ModePassMessage, false, false, false, false, 0, {}, {}},
      {"opening movie", ModeOpeningMovie, false, false, false, false, 0, {}, {1}},
      {"ending movie", ModeEndingMovie, false, false, false, false, 0, {}, {1}},
      {"intro", ModeIntro, false, false, false, false, 0, {}, {8}},
      {"title", ModeTitle, false, false, false, false, 0, {}, {8}},
      {"choice", ModeChoice, false, false, false, false, 0, {}, {8}},
      {"unhandled 7", 7, false, false, false, false, 0, {}, {8}},
      {"unhandled 200", 200, false, false, false, false, 0, {}, {8}},
  };
  for (const ClosingCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness game;
    EngineRecorder rec;
    // Only the closing steps count here: a screen of the mode (a movie
    // player) has its own sleeps and repaints, and does not run.
    ModeHandler own = HandlerOf(c.mode);
    ScopedModeHandler closingOnly(static_cast<SceneMode>(c.mode), own.screen ? ModeHandler{} : own);
    gScene->mode = static_cast<SceneMode>(c.mode);
    gMouse->ctrl = c.ctrl;
    gEngine->skipMode = c.skip;
    gEngine->sceneId = c.sceneId;
    gConfig.skipUnread = c.skipUnread;
    // An id outside 0 to kReadMarkCount - 1, such as -1, has no mark to write.
    if (c.sceneId >= 0 && c.sceneId < kReadMarkCount) gConfig.readMarks[c.sceneId] = c.read;
    // Building the harness may sleep and repaint too, so the records are emptied right before the
    // one frame that counts.
    game.clock().ClearSleeps();
    game.windows().invalidations.clear();
    game.RunFrame();
    EXPECT_EQ(rec.calls, c.calls);
    EXPECT_EQ(game.clock().sleeps(), c.sleeps);
    EXPECT_EQ(game.windows().invalidations, (std::vector<plat::RECT>{{0, 0, 800, 600}}));
  }
}

TEST(SceneFrame, PressUsesTheHoveredButton) {
  GameHarness game;
  EngineRecorder rec;
  gScene->mode = ModeScript;
  gEngine->hoveredButton = 6;
  game.RunFrame();
  EXPECT_EQ(rec.calls, Calls{"press 6"});
}

TEST(SceneFrame, RepaintFollowsDirtyRect) {
  GameHarness game;
  // Mode 7 has no handler, so dirtyRect stays as the test sets it.
  gScene->mode = 7;
  gScene->dirtyRect = plat::RECT{};
  game.windows().invalidations.clear();
  game.windows().presents.clear();
  game.RunFrames(2);
  EXPECT_TRUE(game.windows().invalidations.empty());
  EXPECT_TRUE(game.windows().presents.empty());

  gScene->dirtyRect = plat::RECT{10, 20, 110, 70};
  game.RunFrames(3);
  // The frame does not clear dirtyRect: set once, it is repainted in each of the three frames.
  EXPECT_EQ(game.windows().invalidations, std::vector<plat::RECT>(3, plat::RECT{10, 20, 110, 70}));
  EXPECT_EQ(game.windows().presents, std::vector<plat::RECT>(3, plat::RECT{10, 20, 110, 70}));
}

TEST(SceneFrame, WithoutEngineTheFrameEndsSilently) {
  GameHarness game;
  gScene->mode = 7;
  // Released, deleted and then set to null, because the frame tells a missing engine by the null
  // pointer; it must return before its sleep and repaint.
  gEngine->Release();
  delete gEngine;
  gEngine = nullptr;
  game.clock().ClearSleeps();
  game.windows().invalidations.clear();
  game.RunFrame();
  EXPECT_TRUE(game.clock().sleeps().empty());
  EXPECT_TRUE(game.windows().invalidations.empty());
}

TEST(SceneFrame, TimerPeriodBracketsTheSceneState) {
  GameHarness game;
  EXPECT_EQ(game.clock().periodDepth(), 1);
  // The tear-down after the destroy has to end the period begun at start, which brings the depth
  // from 1 back to 0.
  plat::DestroyWindow(game.window());
  game.Pump();
  EXPECT_EQ(game.clock().periodDepth(), 0);
}

// Screens of the test: each counts its lives and can write a mode or destroy
// the window from its update.
struct Lives {
  // Kept apart from the screen object, so the counts outlive its deletion. A writeMode of -1
  // leaves the mode alone.
  int made = 0, deleted = 0, updates = 0;
  int writeMode = -1;
  bool destroy = false;
  bool sceneSeenAfterDestroy = false;
};

// N makes each screen a type of its own, with its own static lives. The updates member counts for
// one object, lives.updates for the whole test.
template <int N>
struct TestScreen {
  static inline Lives lives;
  int updates = 0;
  TestScreen() { ++lives.made; }
  ~TestScreen() { ++lives.deleted; }
  void Update(plat::HWND window) {
    ++updates;
    ++lives.updates;
    if (lives.writeMode >= 0) gScene->mode = static_cast<SceneMode>(lives.writeMode);
    if (lives.destroy) {
      plat::DestroyWindow(window);
      // Runs after DestroyWindow has returned. If the tear-down happened inside that call, gScene
      // would be null here and this object already deleted.
      lives.sceneSeenAfterDestroy = gScene != nullptr && updates > 0;
    }
  }
};

TestScreen<1>* ScreenA = nullptr;
TestScreen<2>* ScreenB = nullptr;
TestScreen<3>* Player = nullptr;

struct ScreenFixture : ::testing::Test {
  void SetUp() override {
    // The counters are static and would otherwise carry over from the previous test.
    TestScreen<1>::lives = {};
    TestScreen<2>::lives = {};
    TestScreen<3>::lives = {};
  }
  // The slots come before the handlers because the handlers hold their addresses; members are
  // destroyed in reverse order, so the handlers go first.
  ScreenSlot slotA = PlainScreenSlot<TestScreen<1>, ScreenA>(ModeTitle);
  ScreenSlot slotB = PlainScreenSlot<TestScreen<2>, ScreenB>(ModeConfig);
  ScreenSlot slotMovie = PlainScreenSlot<TestScreen<3>, Player>(ModeOpeningMovie);
  ScopedModeHandler a{ModeTitle, ModeHandler{&slotA, nullptr}};
  ScopedModeHandler b{ModeConfig, ModeHandler{&slotB, nullptr}};
  ScopedModeHandler movie{ModeOpeningMovie, ModeHandler{&slotMovie, nullptr}};
  Lives& A = TestScreen<1>::lives;
  Lives& B = TestScreen<2>::lives;
  Lives& M = TestScreen<3>::lives;
};

TEST_F(ScreenFixture, ScreensAreMadeOnEntryAndDeletedAfterTheFrameThatLeaves) {
  GameHarness game;
  gScene->mode = ModeTitle;
  game.RunFrame();
  EXPECT_EQ(A.made, 1);
  EXPECT_EQ(A.updates, 1);
  EXPECT_NE(ScreenA, nullptr);

  A.writeMode = ModeConfig;  // A leaves for B
  game.RunFrame();
  EXPECT_EQ(A.deleted, 1);
  EXPECT_EQ(ScreenA, nullptr);
  EXPECT_EQ(B.made, 0);  // B starts on the next frame
  game.RunFrame();
  EXPECT_EQ(B.made, 1);
  EXPECT_EQ(B.updates, 1);

  B.writeMode = ModeTitle;  // and back: a fresh A
  // Without this the fresh A would leave for ModeConfig again in its first update.
  A.writeMode = -1;
  // The first frame updates B and deletes it, the second makes the new A, whose own count
  // therefore starts over at 1.
  game.RunFrames(2);
  EXPECT_EQ(B.deleted, 1);
  EXPECT_EQ(A.made, 2);
  ASSERT_NE(ScreenA, nullptr);
  EXPECT_EQ(ScreenA->updates, 1);
}

TEST_F(ScreenFixture, WritingTheMovieModeSleepsOneMillisecondAtOnce) {
  GameHarness game;
  gScene->mode = ModeTitle;
  A.writeMode = ModeOpeningMovie;
  game.clock().ClearSleeps();
  game.RunFrame();
  // The closing step looks at the mode after the update: 1 ms for the movie, where the title would
  // sleep 8. The player itself is made on the next frame.
  EXPECT_EQ(game.clock().sleeps(), Sleeps{1});
  EXPECT_EQ(M.made, 0);
  game.RunFrame();
  EXPECT_EQ(M.made, 1);
  EXPECT_EQ(M.updates, 1);
}

TEST_F(ScreenFixture, DestroyInsideAFrameWaitsUntilTheFrameReturns) {
  GameHarness game;
  gScene->mode = ModeTitle;
  game.RunFrame();
  A.destroy = true;
  // The mode is written as well, to show that a screen change asked for in the same update does
  // not make B once the window is destroyed.
  A.writeMode = ModeConfig;
  game.clock().ClearSleeps();
  game.windows().invalidations.clear();
  game.RunFrame();
  EXPECT_TRUE(A.sceneSeenAfterDestroy);  // nothing was torn down under the update
  EXPECT_TRUE(game.clock().sleeps().empty());
  EXPECT_TRUE(game.windows().invalidations.empty());
  EXPECT_EQ(A.deleted, 1);  // by the tear-down
  EXPECT_EQ(B.made, 0);
  EXPECT_EQ(gScene, nullptr);
  EXPECT_TRUE(game.ended());
  EXPECT_EQ(game.exitCode(), 0);
  // The tear-down still saves the settings when the destroy came from inside a frame.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(game.gameDir()) / "save" / "Config.dat"));
}

}  // namespace
