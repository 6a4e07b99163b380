// Scene transitions (op 20), the timed wait (op 14) and the wait for a click
// (op 84) on the virtual clock: what each frame shows, what becomes of layers
// 0 and 1 and the rule mask, and what ends each wait.
#include "data/config_data.h"
#include "graphics/transition.h"
#include "platform/window.h"
#include "tests/script/play_fixture.h"

using namespace testing_support;

namespace {

using Transition = PlayTest;
using Wait = PlayTest;

Bytes Op20(int kind, std::int32_t ms) { return Cmd(20, 8, static_cast<std::uint8_t>(kind), 0, I32s({ms})); }
Bytes Op14(std::int32_t ms) { return Cmd(14, 8, 0, 0, I32s({ms})); }
Bytes End() { return Cmd(1, 4); }

// The shown scene red, the working scene blue.
void TwoScenes() {
  SolidLayer(0, kRed);
  SolidLayer(1, kBlue);
}

TEST_F(Transition, UnderCtrlShowsTheOldSceneThenTheNewOneAndReturnsOnTheThirdFrame) {
  struct Case {
    int kind;
    std::uint32_t firstFrame;  // what the screen shows after the transition's first frame
    std::uint32_t scene;       // layer 0 afterwards
  };
  // Kind 3 keeps the old scene; kinds 2 and 34 keep what they drew, so cut
  // short they draw one nearly finished step and still change the scene.
  const Case cases[] = {{39, kRed, kBlue}, {45, kRed, kBlue}, {3, kRed, kRed}, {34, kBlue, kBlue}, {2, kBlue, kBlue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TwoScenes();
    Run(Join({Op20(c.kind, 1000), End()}), 1);
    ASSERT_EQ(mode(), ModeTransition);
    HoldCtrl();
    game.RunFrame();
    EXPECT_TRUE(Near(Screen(400, 300), c.firstFrame));
    EXPECT_EQ(engine().progressLevel, 255);
    game.RunFrame();
    EXPECT_TRUE(Near(LayerAt(0, 400, 300), c.scene));
    EXPECT_EQ(ImageTable[1], nullptr);
    EXPECT_TRUE(Near(Screen(400, 300), c.kind == 3 ? kRed : kBlue));
    EXPECT_EQ(mode(), ModeTransition);
    game.RunFrame();
    EXPECT_EQ(mode(), ModeScript);
    EXPECT_EQ(engine().subState, 0);
    game.RunFrame();  // the end command
  }
}

TEST_F(Transition, TheHalfWayFrameIsHalfOfEach) {
  // mask06: its left half changes last, its right half first.
  WritePicture("bmp/mask06.bmp", 800, 600, [](int x, int) { return x < 400 ? 0u : 0xFFu; });
  for (int kind : {39, 45}) {
    SCOPED_TRACE(kind);
    TwoScenes();
    Run(Op20(kind, 1000), 2);
    EXPECT_EQ(Screen(100, 300), kRed);  // level 0
    AdvanceTo(engine().modeStart, 500);
    game.RunFrame();
    EXPECT_EQ(engine().progressLevel, 127);
    if (kind == 39) {
      const std::uint32_t p = Screen(400, 300);
      EXPECT_NEAR(static_cast<int>(p >> 16), 128, 3);
      EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 3);
      EXPECT_EQ(p & 0x00FF00, 0u);
    } else {
      EXPECT_EQ(Screen(100, 300), kRed);
      EXPECT_TRUE(Near(Screen(700, 300), kBlue));
    }
    EXPECT_EQ(FramesUntilScript(2000), 500 + 2);  // one ms a frame; then the finish and the return
    EXPECT_EQ(LayerAt(0, 100, 300), kBlue);
  }
}

TEST_F(Transition, MaskKindsLoadTheirRulePictureAndDropItAtTheEnd) {
  struct Case {
    int kind;
    int maskWidth;  // 0: no rule picture is loaded
  };
  WriteSolid("bmp/mask06.bmp", 806, 600, 0);
  WriteSolid("bmp/mask30.bmp", 830, 600, 0);
  WriteSolid("bmp/mask31.bmp", 831, 600, 0);
  for (const Case& c : {Case{45, 806}, Case{69, 830}, Case{70, 831}, Case{60, 0}, Case{40, -1}}) {
    SCOPED_TRACE(c.kind);
    TwoScenes();
    gMouse->ctrl = 0;
    Run(Op20(c.kind, 1000), 2);
    if (c.maskWidth == 0) {
      EXPECT_EQ(TransitionMask, nullptr);
    } else {
      ASSERT_NE(TransitionMask, nullptr);
      // mask01 is missing: an empty rule picture, and the step draws nothing.
      EXPECT_EQ(TransitionMask->Width(), std::max(c.maskWidth, 0));
    }
    HoldCtrl();
    EXPECT_EQ(FramesUntilScript(5), 3);
    EXPECT_EQ(TransitionMask, nullptr);
  }
}

TEST_F(Transition, TheLetterboxStyleBlacksOutTheBarsOfTheIncomingScene) {
  TwoScenes();
  engine().windowStyle = 2;
  Run(Op20(39, 1000), 1);
  HoldCtrl();
  game.RunFrame();
  EXPECT_EQ(LayerAt(1, 5, 109), 0u);
  EXPECT_EQ(LayerAt(1, 5, 110), kBlue);
  EXPECT_EQ(LayerAt(1, 5, 489), kBlue);
  EXPECT_EQ(LayerAt(1, 5, 490), 0u);
  game.RunFrame();
  EXPECT_EQ(LayerAt(0, 5, 50), 0u);
  EXPECT_EQ(LayerAt(0, 5, 300), kBlue);
}

TEST_F(Wait, TimedWaitEndsOnTimeOrWhenCutShort) {
  struct Case {
    const char* name;
    std::int32_t ms;
    void (*input)(ScriptEngine&);
    int frames;  // after the command's own frame, until the script runs again
  };
  const Case cases[] = {
      {"zero", 0, [](ScriptEngine&) {}, 3},
      {"negative", -5, [](ScriptEngine&) {}, 3},
      {"ctrl", 10000, [](ScriptEngine&) { HoldCtrl(); }, 3},
      {"effects off", 10000, [](ScriptEngine& e) { e.effectsOff = 1; }, 3},
      {"skip", 10000, [](ScriptEngine& e) { e.skipMode = 1; }, 3},
      // One ms a frame: the start, 300 frames to reach the level, the return.
      {"on time", 300, [](ScriptEngine&) {}, 302},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gScene->dirtyRect = RECT{0, 436, 800, 600};
    Run(Join({Op14(c.ms), End()}), 1);
    EXPECT_EQ(mode(), ModeTimedWait);
    EXPECT_EQ(gScene->dirtyRect.top, 0);
    c.input(engine());
    EXPECT_EQ(FramesUntilScript(1000), c.frames);
    engine().effectsOff = engine().skipMode = 0;
    gMouse->ctrl = 0;
  }
}

TEST_F(Wait, ClickWaitIgnoresCtrlAndAClickAlreadyDown) {
  Run(Join({Cmd(84, 4), End()}), 1);
  ASSERT_EQ(mode(), ModeWaitClick);
  FrameWithClick();  // held in the wait's first frame
  for (int i = 0; i < 20; ++i) {
    HoldCtrl();
    game.RunFrame();
  }
  EXPECT_EQ(mode(), ModeWaitClick);
  FrameWithClick();
  EXPECT_EQ(gMouse->left, 0);
  EXPECT_EQ(mode(), ModeWaitClick);
  game.RunFrame();
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(Wait, ReturnEndsTheClickWait) {
  Run(Join({Cmd(84, 4), End()}), 2);
  FrameWithKey(plat::VK_RETURN);
  EXPECT_EQ(mode(), ModeWaitClick);
  EXPECT_EQ(FramesUntilScript(3), 1);
}

}  // namespace
