// The exit menu over play: the darkened screen and its panel, cancel back to
// the very picture it opened on, the right click as cancel and as no, the
// questions' answers (to the title, to the scene replay, out of the game),
// and Ctrl and the effects-off setting over its steps.
#include <gtest/gtest.h>

#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/image.h"
#include "screens/exit_menu.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/system_menu_fixture.h"

using namespace screens_test;

namespace {

class ExitMenuGame : public MenuGame {
 public:
  // Opens the menu as the message window's exit button does; false when its
  // buttons are not reached.
  bool Open() {
    gScene->previousMode = gScene->mode;
    gScene->mode = ModeExitMenu;
    return RunUntilState(3);
  }
  bool RunUntilState(std::uint8_t state) {
    return RunUntil([state] { return TheExitMenu && TheExitMenu->state == state; }, 300);
  }
  ExitMenu& menu() { return *TheExitMenu; }
  std::vector<std::uint32_t> Picture() { return {game().Picture(), game().Picture() + 800 * 600}; }
};

class ExitMenuTest : public ::testing::Test, public ExitMenuGame {};

TEST_F(ExitMenuTest, CancelReturnsToTheVeryPictureItOpenedOn) {
  for (bool rightClick : {false, true}) {
    SCOPED_TRACE(rightClick);
    const std::vector<std::uint32_t> before = Picture();
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Near(Shown(400, 100), Darkened(kPlay), 1));
    EXPECT_EQ(ImagePixel(ImageTable[32], 400, 100), Darkened(kPlay));
    EXPECT_EQ(Shown(250, 250), kButtonPanel);
    game().Move(kTitleButton.x, kTitleButton.y);
    game().RunFrame();
    EXPECT_EQ(Shown(300, 270), kTitleLit);
    if (rightClick) {
      RightClickFrame(kTitleButton.x, kTitleButton.y);
    } else {
      Click(kCancelButton);
    }
    EXPECT_EQ(menu().state, 4);
    EXPECT_EQ(menu().buttonHover, ExitMenu::kCancel);
    EXPECT_NE(SeSlots[0], nullptr) << "the click sound";
    ASSERT_TRUE(RunUntil([] { return gScene->mode == ModeMessage; }, 300));
    for (int entry = 30; entry <= 34; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
    EXPECT_TRUE(Picture() == before);
  }
  EXPECT_TRUE(game().dialogs().boxes().empty());
}

TEST_F(ExitMenuTest, NoOrARightClickOnAQuestionBringsTheButtonsBack) {
  ASSERT_TRUE(Open());
  for (bool rightClick : {false, true}) {
    SCOPED_TRACE(rightClick);
    Click(kQuitButton);
    ASSERT_TRUE(RunUntilState(10));
    EXPECT_EQ(Shown(250, 250), kQuitQuestion);
    EXPECT_EQ(Shown(300, 305), kQuitRow);
    game().Move(kNoButton.x, kNoButton.y);
    game().RunFrame();
    EXPECT_EQ(Shown(430, 320), kNoLit);
    if (rightClick) {
      RightClickFrame(kYesButton.x, kYesButton.y);
    } else {
      Click(kNoButton);
    }
    EXPECT_EQ(menu().panelHover, ExitMenu::kNo);
    ASSERT_TRUE(RunUntilState(3));
    EXPECT_EQ(Shown(250, 250), kButtonPanel);
  }
  EXPECT_EQ(gScene->mode, ModeExitMenu);
}

TEST(ExitMenu, YesToTheTitleLeadsToTheTitleOrBackToTheSceneReplay) {
  for (int replay : {0, 1}) {
    SCOPED_TRACE(replay);
    ExitMenuGame g;
    gEngine->replayMode = static_cast<std::uint8_t>(replay);
    ASSERT_EQ(SeSlots[1], nullptr);
    ASSERT_TRUE(g.Open());
    EXPECT_EQ(g.Shown(250, 250), replay ? kReplayButtonPanel : kButtonPanel);
    std::snprintf(gScene->loopSeName, sizeof gScene->loopSeName, "se03.ogg");
    g.Click(kTitleButton);
    ASSERT_TRUE(g.RunUntilState(10));
    EXPECT_EQ(g.Shown(250, 250), kTitleQuestion);
    g.Click(kYesButton);
    ASSERT_TRUE(g.RunUntil([] { return gScene->mode != ModeExitMenu; }, 300));
    EXPECT_EQ(gScene->mode, replay ? ModeSceneReplay : ModeTitle);
    EXPECT_EQ(gScene->loopSeName[0], '\0');
    for (int entry = 30; entry <= 46; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
  }
}

TEST_F(ExitMenuTest, YesToQuittingEndsTheProgramWithoutABox) {
  ASSERT_TRUE(Open());
  Click(kQuitButton);
  ASSERT_TRUE(RunUntilState(10));
  Click(kYesButton);
  for (int i = 0; i < 200 && !game().ended(); ++i) game().RunFrame();
  EXPECT_TRUE(game().ended());
  EXPECT_TRUE(game().dialogs().boxes().empty());
}

// Ctrl ends every fade, slide, press and glide on its first frame; the
// effects-off setting all but the glide (150 ms with the cursor warp).
TEST(ExitMenu, CtrlAndTheEffectsOffSettingCutTheSteps) {
  enum Cut { kNone, kCtrl, kEffectsOff };
  for (Cut cut : {kNone, kCtrl, kEffectsOff}) {
    SCOPED_TRACE(cut);
    ExitMenuGame g;
    gConfig.cursorWarp = 1;
    if (cut == kEffectsOff) gEngine->effectsOff = 1;
    auto frames = [&](auto done) {
      int n = 0;
      for (; n < 300 && !done(); ++n) {
        if (cut == kCtrl) g.game().KeyDown(plat::VK_CONTROL, n > 0);
        g.game().RunFrame();
      }
      return n;
    };
    gScene->previousMode = gScene->mode;
    gScene->mode = ModeExitMenu;
    const int opening = frames([] { return TheExitMenu && TheExitMenu->state == 3; });
    g.Click(kTitleButton);
    const int asking = frames([] { return TheExitMenu && TheExitMenu->state == 10; });
    if (cut == kCtrl) g.game().KeyUp(plat::VK_CONTROL);
    // 300 + 300 + 150 ms opening, 500 + 300 + 150 ms to the question.
    if (cut == kNone) {
      EXPECT_GT(opening, 70);
      EXPECT_GT(asking, 90);
    } else if (cut == kCtrl) {
      EXPECT_LE(opening, 6);
      EXPECT_LE(asking, 6);
    } else {
      // Each a glide of 150 ms in 9 ms frames, and a few frames more.
      for (int n : {opening, asking}) {
        EXPECT_GE(n, 15);
        EXPECT_LE(n, 24);
      }
    }
    EXPECT_EQ(g.game().lastWarp(), kYesButton);
  }
}

}  // namespace

// The press: the panel sinks by trunc(34 sin((a x 90 / 300) / 2)) on the
// table sine while it fades, and the button flashes at
// trunc(128 sin(min(a x 180 / 150, 180))) in its first 150 ms.
TEST_F(ExitMenuTest, ThePressSinksThePanelAndFlashesTheButtonOnce) {
  struct Case {
    int a, drop, glowAdded;  // the glow adds 15 x level / 256 to each channel
  };
  constexpr Case cases[] = {{75, 6, 7}, {149, 12, 0}, {300, 24, 0}, {450, 31, 0}};
  ASSERT_TRUE(Open());
  Click(kTitleButton);
  ASSERT_EQ(menu().state, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    game().clock().Advance(menu().time.start + static_cast<std::uint32_t>(c.a) - game().clock().Now());
    game().RunFrame();
    ASSERT_EQ(menu().state, 4);
    const int top = 233 + c.drop;
    EXPECT_TRUE(Near(Shown(250, top - 1), Darkened(kPlay), 1)) << "above the panel";
    EXPECT_FALSE(Near(Shown(250, top), Darkened(kPlay), 1)) << "its first row";
    const std::uint32_t plain = Shown(250, 270 + c.drop), lit = Shown(300, 270 + c.drop);
    EXPECT_EQ(static_cast<int>(lit & 0xFF) - static_cast<int>(plain & 0xFF), c.glowAdded);
  }
  // At 500 ms it ends.
  const std::uint32_t pressed = menu().time.start;
  EXPECT_TRUE(RunUntilState(5));
  EXPECT_GE(game().clock().Now() - pressed, 500u);
}
