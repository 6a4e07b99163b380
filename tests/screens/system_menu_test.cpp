// The system menu over play: its opening and how Ctrl and the effects-off
// setting cut it, the way back into play, where each button leads, the keys,
// the highlight, and the quit panel with its question.
#include <gtest/gtest.h>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "screens/system_menu.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/config_fixture.h"
#include "tests/screens/system_menu_fixture.h"

using namespace screens_test;

namespace {

class SystemMenuGame : public MenuGame {
 public:
  // Opens the menu with a right click during play; false when its input
  // step is not reached.
  bool Open() {
    RightClickFrame();
    return RunUntil([] { return TheSystemMenu && TheSystemMenu->state == 4; }, 300);
  }
  SystemMenu& menu() { return *TheSystemMenu; }
  // The colour at the left of button k's row, where its highlight lies.
  std::uint32_t RowAt(int k) { return Shown(450, kMenuRowY[k - 1] + 10); }
  bool StateIs(std::uint8_t state) { return TheSystemMenu && TheSystemMenu->state == state; }
};

class SystemMenuTest : public ::testing::Test, public SystemMenuGame {};

TEST_F(SystemMenuTest, OpensOverPlayAndARightClickFadesBackToIt) {
  const std::uint32_t opened = plat::timeGetTime();
  ASSERT_TRUE(Open());
  // 300 ms of tint, 200 of strip and picture, 300 of labels.
  EXPECT_GE(plat::timeGetTime() - opened, 800u);
  EXPECT_EQ(gScene->previousMode, ModeMessage);
  EXPECT_EQ(Shown(300, 100), kTint);
  EXPECT_EQ(Shown(70, 100), kStrip);
  EXPECT_EQ(Shown(700, 500), kMenuPicture);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(Shown(640, kMenuRowY[k - 1] + 10), MenuPlain(k)) << k;
  EXPECT_EQ(Shown(445, 231), kLine);

  const std::uint32_t closed = plat::timeGetTime();
  RightClickFrame();
  EXPECT_EQ(menu().state, 5);
  ASSERT_TRUE(RunUntil([] { return gScene->mode == ModeMessage; }, 300));
  EXPECT_GE(plat::timeGetTime() - closed, 500u);
  game().RunFrame();
  EXPECT_EQ(TheSystemMenu, nullptr);
  EXPECT_EQ(Shown(400, 100), kPlay) << "play as it was";
  EXPECT_EQ(gEngine->openedFromPlay, 0);
  // Play goes on: a click ends the message and the script.
  ClickFrame(400, 100);
  EXPECT_TRUE(RunUntil([] { return gScene->mode == ModeTitle; }, 50));
  EXPECT_TRUE(game().dialogs().boxes().empty());
}

TEST(SystemMenu, CtrlAndTheEffectsOffSettingCutTheOpening) {
  enum Cut { kNone, kCtrl, kEffectsOff };
  for (Cut cut : {kNone, kCtrl, kEffectsOff}) {
    SCOPED_TRACE(cut);
    SystemMenuGame g;
    if (cut == kEffectsOff) gEngine->effectsOff = 1;
    if (cut == kCtrl) g.game().KeyDown(plat::VK_CONTROL);
    g.RightClickFrame();
    int frames = 0;
    for (; frames < 300 && !(TheSystemMenu && TheSystemMenu->state == 4); ++frames) {
      if (cut == kCtrl) g.game().KeyDown(plat::VK_CONTROL, true);  // the key's repeats
      g.game().RunFrame();
    }
    if (cut == kNone) {
      EXPECT_GT(frames, 50);  // 800 ms of 9 ms frames
    } else {
      EXPECT_GE(frames, 0);
      EXPECT_LE(frames, 6);
    }
    if (cut == kCtrl) g.game().KeyUp(plat::VK_CONTROL);
    EXPECT_EQ(g.Shown(70, 100), kStrip);
    EXPECT_EQ(g.Shown(640, kMenuRowY[0] + 10), MenuPlain(1));
  }
}

// Each separator slides 200 pixels in 100 ms; the next one starts once it
// is past 127.
TEST_F(SystemMenuTest, EachLineStartsWhenTheOneAboveIsPastHalfWay) {
  RightClickFrame();
  ASSERT_TRUE(RunUntil([this] { return StateIs(3); }, 300));
  while (menu().state == 3) {
    int lengths[4];
    bool started[4];
    for (int k = 0; k < 4; ++k) lengths[k] = menu().lines[k].length, started[k] = menu().lines[k].started;
    game().RunFrame();
    for (int k = 0; k + 1 < 4 && menu().state == 3; ++k) {
      const SystemMenu::Line& next = menu().lines[k + 1];
      if (next.started && !started[k + 1]) {
        EXPECT_GT(menu().lines[k].length, 127) << k;
        EXPECT_LE(lengths[k], 127) << k << ": it started on the first frame past 127";
      }
      EXPECT_LE(menu().lines[k].length, 200);
    }
  }
  EXPECT_TRUE(menu().lines[3].started);
  // At the end all four stand at x 440, wherever the last one had got to.
  for (int y : {230, 269, 308, 347}) EXPECT_EQ(Shown(445, y + 1), kLine) << y;
}

TEST(SystemMenu, EachButtonOpensItsScreenAtOnceFromPlay) {
  constexpr SceneMode opens[4] = {ModeSave, ModeLoad, ModeBacklog, ModeConfig};
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    SystemMenuGame g;
    ASSERT_TRUE(g.Open());
    g.Click(MenuButton(k));
    EXPECT_EQ(g.menu().state, 6);
    EXPECT_NE(SeSlots[0], nullptr) << "the click sound";
    g.game().RunFrame();
    EXPECT_EQ(gScene->mode, opens[k - 1]);
    EXPECT_EQ(gScene->previousMode, ModeMessage) << "those screens close back into play";
    EXPECT_EQ(gEngine->openedFromPlay, 1);
    for (int entry = 20; entry <= 24; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
    EXPECT_NE(ImageTable[25], nullptr);
    EXPECT_EQ(g.Shown(70, 100), kStrip) << "no closing fade";
  }
}

// The settings screen opened from the menu closes past it, straight into
// the play mode the menu was opened from, with play's picture and the
// edits kept or put back.
TEST(SystemMenu, SettingsFromTheMenuCloseStraightBackIntoPlay) {
  for (int button : {2, 3}) {  // OK, Cancel
    SCOPED_TRACE(button);
    SystemMenuGame g;
    WriteConfigFiles(g.dir());
    ASSERT_TRUE(g.Open());
    g.Click(MenuButton(4));
    ASSERT_TRUE(g.RunUntil([] { return TheConfigScreen && TheConfigScreen->configState == 3; }, 400));
    const RECT se = TheConfigScreen->itemRects[0];
    g.ClickFrame(se.left + 40, se.top + 2);
    const RECT r = TheConfigScreen->buttonRects[button - 1];
    g.ClickFrame(r.left + 2, r.top + 2);
    ASSERT_TRUE(g.RunUntil([] { return gScene->mode != ModeConfig; }, 400));
    EXPECT_EQ(gScene->mode, ModeMessage);
    EXPECT_EQ(gConfig.seVolume, button == 2 ? 25 : 50);
    g.game().RunFrames(2);
    EXPECT_EQ(g.Shown(400, 100), kPlay);
    g.ClickFrame(400, 100);
    EXPECT_TRUE(g.RunUntil([] { return gScene->mode == ModeTitle; }, 50)) << "play goes on";
  }
}

TEST_F(SystemMenuTest, KeysSelectFromNothingAndHighlight) {
  ASSERT_TRUE(Open());
  game().Move(300, 500);
  game().RunFrame();
  KeyFrame(plat::VK_UP);
  EXPECT_EQ(menu().hover, 1);
  EXPECT_EQ(game().lastWarp(), (plat::POINT{768, 211}));
  game().Move(300, 500);
  game().RunFrame();
  EXPECT_EQ(menu().hover, 0);
  KeyFrame(plat::VK_DOWN);
  EXPECT_EQ(menu().hover, 5);
  EXPECT_EQ(game().lastWarp(), (plat::POINT{768, 363}));
  // The highlight slides in over 150 ms and then stands at x 440 with its glow.
  game().clock().Advance(200);
  game().RunFrames(2);
  EXPECT_EQ(menu().hoverStage, 2);
  EXPECT_EQ(RowAt(5), MenuLit(5));
  EXPECT_EQ(RowAt(4), kTint);
  const std::uint32_t glowed = Shown(640, kMenuRowY[4] + 10);
  EXPECT_GT(glowed & 0xFF, MenuPlain(5) & 0xFF) << "the glow adds";
  KeyFrame(plat::VK_UP);
  EXPECT_EQ(menu().hover, 4);
  EXPECT_EQ(RowAt(5), kTint) << "the old row restored";
}

TEST_F(SystemMenuTest, CancelInTheQuitPanelReturnsToTheMenuAsItWas) {
  ASSERT_TRUE(Open());
  game().Move(300, 500);
  game().RunFrame();
  std::vector<std::uint32_t> before(game().Picture(), game().Picture() + 800 * 600);
  Click(MenuButton(5));
  ASSERT_TRUE(RunUntil([this] { return StateIs(13); }, 300));
  EXPECT_EQ(Shown(250, 250), kButtonPanel);
  EXPECT_TRUE(Near(Shown(300, 100), Darkened(kTint), 1)) << std::hex << Shown(300, 100);
  Click(kCancelButton);
  ASSERT_TRUE(RunUntil([this] { return StateIs(4); }, 300));
  EXPECT_EQ(gScene->mode, ModeSystemMenu);
  for (int entry = 30; entry <= 32; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
  game().Move(300, 500);
  game().RunFrame();
  std::vector<std::uint32_t> after(game().Picture(), game().Picture() + 800 * 600);
  EXPECT_TRUE(before == after);
  // And the menu still works: a right click closes it into play.
  RightClickFrame();
  EXPECT_TRUE(RunUntil([] { return gScene->mode == ModeMessage; }, 300));
}

TEST_F(SystemMenuTest, TheQuestionsAnswers) {
  ASSERT_TRUE(Open());
  Click(MenuButton(5));
  ASSERT_TRUE(RunUntil([this] { return StateIs(13); }, 300));
  // A right click on the question is no: the button panel comes back.
  Click(kTitleButton);
  ASSERT_TRUE(RunUntil([this] { return StateIs(20); }, 300));
  EXPECT_EQ(Shown(250, 250), kTitleQuestion);
  EXPECT_EQ(Shown(300, 305), kTitleRow);
  RightClickFrame(kYesButton.x, kYesButton.y);
  ASSERT_TRUE(RunUntil([this] { return StateIs(13); }, 300));
  EXPECT_EQ(Shown(250, 250), kButtonPanel);
  // Yes on the title's question leads to the title.
  Click(kTitleButton);
  ASSERT_TRUE(RunUntil([this] { return StateIs(20); }, 300));
  Click(kYesButton);
  ASSERT_TRUE(RunUntil([] { return gScene->mode != ModeSystemMenu; }, 300));
  EXPECT_EQ(gScene->mode, ModeTitle);
  for (int entry = 30; entry <= 46; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
  EXPECT_TRUE(game().dialogs().boxes().empty());
}

TEST_F(SystemMenuTest, YesToQuittingEndsTheProgram) {
  gEngine->replayMode = 0;
  ASSERT_TRUE(Open());
  Click(MenuButton(5));
  ASSERT_TRUE(RunUntil([this] { return StateIs(13); }, 300));
  Click(kQuitButton);
  ASSERT_TRUE(RunUntil([this] { return StateIs(20); }, 300));
  EXPECT_EQ(Shown(250, 250), kQuitQuestion);
  Click(kYesButton);
  for (int i = 0; i < 200 && !game().ended(); ++i) game().RunFrame();
  EXPECT_TRUE(game().ended());
  EXPECT_TRUE(game().dialogs().boxes().empty()) << "the panel asked; no box asks again";
}

TEST_F(SystemMenuTest, WithTheCursorWarpTheCursorGlidesOntoTheNextButton) {
  gConfig.cursorWarp = 1;
  ASSERT_TRUE(Open());
  EXPECT_EQ(game().lastWarp(), (plat::POINT{763, 214})) << "onto save";
  game().RunFrame();
  EXPECT_EQ(menu().hover, 1);
  Click(MenuButton(5));
  ASSERT_TRUE(RunUntil([this] { return StateIs(13); }, 300));
  EXPECT_EQ(game().lastWarp(), kTitleButton);
  Click(kQuitButton);
  ASSERT_TRUE(RunUntil([this] { return StateIs(20); }, 300));
  EXPECT_EQ(game().lastWarp(), kYesButton);
}

}  // namespace
