// The title menu: the locked extras, where each button leads, the music under
// the fades, the reset of play on every entry, the key step, quitting, and a
// whole way from start-up into the first script and back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/input_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "screens/title_menu.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/screen_fixture.h"
#include "tools/run/run_session.h"

using namespace screens_test;

namespace {

// Button k's middle, and where the key step puts the cursor on it.
plat::POINT Centre(int k) { return {673, 274 + 47 * (k - 1)}; }
plat::POINT KeyPoint(int k) { return {673, 284 + 47 * (k - 1)}; }

// The title on a filled game, entered directly and faded in.
class TitleGame : public ScreenGame {
 public:
  explicit TitleGame(std::uint8_t endingSum = 0, GameFiles files = {}) : ScreenGame(files) {
    gConfig.endingSeen[2] = endingSum;
    gScene->mode = ModeTitle;
    EXPECT_TRUE(RunUntil([] { return TheTitleMenu && TheTitleMenu->state == 2; }, 200));
  }
  TitleMenu& title() { return *TheTitleMenu; }
  std::uint32_t Title() const { return gConfig.endingSeen[2] ? kTitleAfterEnding : kTitleFirst; }
  // The colour inside button k's highlight area.
  std::uint32_t AreaOf(int k) { return Shown(600, 254 + 47 * (k - 1) + 20); }
  bool Lit(int k) { return Near(AreaOf(k), TitleCell(k)); }
  int LitCount() {
    int n = 0;
    for (int k = 1; k <= 7; ++k) n += Lit(k);
    return n;
  }
  void MoveTo(int k) {
    game().Move(Centre(k).x, Centre(k).y);
    game().RunFrame();
  }
  void Press(int k) { ClickFrame(Centre(k).x, Centre(k).y); }
};

class TitleTest : public ::testing::Test, public TitleGame {};

std::string BgmName() { return gEngine->bgmName ? gEngine->bgmName.get() : "(none)"; }

TEST(Title, LockTable) {
  enum Way { kHover, kClick, kKey };
  for (std::uint8_t sum : {0, 1}) {
    for (Way way : {kHover, kClick, kKey}) {
      for (int k : {4, 5, 6}) {
        SCOPED_TRACE(testing::Message() << "sum " << int(sum) << " way " << way << " button " << k);
        TitleGame g(sum);
        const bool locked = sum == 0;
        switch (way) {
          case kHover:
            g.MoveTo(k);
            EXPECT_EQ(g.title().hover, locked ? 0 : k);
            EXPECT_EQ(g.Lit(k), !locked);
            break;
          case kClick:
            g.Press(k);
            EXPECT_EQ(g.title().state, locked ? 2 : 4);
            EXPECT_EQ(SeSlots[0] != nullptr, !locked) << "the click sound";
            break;
          case kKey: {
            // Onto 4 down from 3, onto 6 up from 7, onto 5 down from 4
            // (which without an ending is no selection: down gives 7).
            if (locked && k == 5) break;
            g.MoveTo(k == 6 ? 7 : k - 1);
            g.KeyFrame(k == 6 ? plat::VK_UP : plat::VK_DOWN);
            EXPECT_EQ(g.game().lastWarp(), KeyPoint(k)) << "the cursor goes there all the same";
            EXPECT_EQ(g.title().hover, locked ? 0 : k);
            EXPECT_EQ(g.LitCount(), locked ? 0 : 1);
            EXPECT_EQ(g.Lit(k), !locked);
            break;
          }
        }
      }
    }
  }
}

TEST_F(TitleTest, KeysOverTheLockedButtonsWithoutAnEnding) {
  // Down on 3 lands on 4 without a highlight; the next down selects 7...
  MoveTo(3);
  ASSERT_TRUE(Lit(3));
  KeyFrame(plat::VK_DOWN);
  EXPECT_EQ(game().lastWarp(), KeyPoint(4));
  EXPECT_EQ(title().hover, 0);
  EXPECT_EQ(LitCount(), 0);
  game().RunFrame();  // the cursor is on 4 now
  EXPECT_EQ(title().hover, 0);
  KeyFrame(plat::VK_DOWN);
  EXPECT_EQ(title().hover, 7);
  EXPECT_TRUE(Lit(7));
  EXPECT_EQ(game().lastWarp(), KeyPoint(7));
  // ...and from 4, up selects 1.
  MoveTo(4);
  EXPECT_EQ(LitCount(), 0);
  KeyFrame(plat::VK_UP);
  EXPECT_EQ(title().hover, 1);
  EXPECT_TRUE(Lit(1));
  EXPECT_EQ(LitCount(), 1);
}

TEST_F(TitleTest, TheNextHoverStartsWhereTheKeyPutTheCursor) {
  ASSERT_EQ(title().hover, 0);  // the pointer is at (0, 0)
  KeyFrame(plat::VK_DOWN);      // from none: the last
  EXPECT_EQ(title().hover, 7);
  game().RunFrames(3);
  EXPECT_EQ(title().hover, 7);
  EXPECT_TRUE(Lit(7));
  KeyFrame(plat::VK_DOWN);  // from the last: the first
  EXPECT_EQ(title().hover, 1);
  EXPECT_FALSE(Lit(7));
  EXPECT_EQ(AreaOf(7), kTitleFirst) << "the old highlight is restored from the title picture";
}

struct DispatchCase {
  int button;
  SceneMode mode;
  int replayMode, openedFromPlay;  // -1: as it was
};

TEST(Title, DispatchTable) {
  const DispatchCase cases[] = {
      {1, ModeScript, 0, 0},    {2, ModeLoad, 0, 0},        {3, ModeConfig, -1, 0},
      {4, ModeCgGallery, 1, 0}, {5, ModeSceneReplay, 1, 0}, {6, ModeMusicRoom, 1, 0},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.button);
    TitleGame g(1);
    gEngine->replayMode = 7;  // after the entry's reset, to see who writes it
    gEngine->openedFromPlay = 1;
    gScene->previousMode = ModeBacklog;
    g.Press(c.button);
    ASSERT_TRUE(g.RunUntil([] { return gScene->mode != ModeTitle; }, 400));
    EXPECT_EQ(gScene->mode, c.mode);
    EXPECT_EQ(gEngine->replayMode, c.replayMode < 0 ? 7 : c.replayMode);
    EXPECT_EQ(gEngine->openedFromPlay, c.openedFromPlay);
    EXPECT_EQ(gScene->previousMode, ModeBacklog) << "never written";
    EXPECT_EQ(std::string(gScene->scriptName), c.button == 1 ? "start.s" : "");
    for (int entry = 1; entry <= 10; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
    ASSERT_NE(ImageTable[0], nullptr);
    EXPECT_EQ(ImagePixel(ImageTable[0], 400, 300), kBlack) << "black stays as the scene layer";
    // The modes of screens still to come idle, with the title gone.
    g.game().RunFrames(3);
    EXPECT_EQ(TheTitleMenu, nullptr);
  }
}

TEST_F(TitleTest, QuitEndsTheProgramThroughTheDeferredDestroy) {
  gConfig.savePage = 5;
  Press(7);
  EXPECT_EQ(title().state, 4);
  ASSERT_TRUE(RunUntil([this] { return game().ended(); }, 400) || game().ended());
  EXPECT_EQ(game().exitCode(), 0);
  EXPECT_EQ(gScene, nullptr);
  EXPECT_EQ(TheTitleMenu, nullptr);
  EXPECT_EQ(CurrentBgm, nullptr);
  std::ifstream in(dir().path() / "save" / "Config.dat", std::ios::binary);
  std::string block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(block.size(), kConfigDataSize);
  EXPECT_EQ(block[0x27], 5);
}

TEST_F(TitleTest, EveryEntryStartsTheTitleMusicAgain) {
  ASSERT_NE(CurrentBgm, nullptr);
  EXPECT_FALSE(CurrentBgm->fadingOut());
  EXPECT_EQ(BgmName(), "bgm01.ogg");
  EXPECT_EQ(gEngine->bgmStarted, 1);
  CurrentBgm->FadeOut(5000);  // marks this channel
  // Back to the title: a new channel, started afresh.
  gScene->mode = ModeConfig;
  game().RunFrame();
  gScene->mode = ModeTitle;
  game().RunFrame();
  ASSERT_NE(CurrentBgm, nullptr);
  EXPECT_FALSE(CurrentBgm->fadingOut());
  EXPECT_EQ(BgmName(), "bgm01.ogg");
}

// New game and quit take the music down over 1,000 ms under the screen's
// 1,500 ms fade; the other buttons keep it into the next screen.
TEST(Title, TheMusicUnderTheFades) {
  for (int button : {1, 7, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(button);
    TitleGame g(1);
    BgmChannel* music = CurrentBgm;
    ASSERT_NE(music, nullptr);
    const bool fades = button == 1 || button == 7;
    g.Press(button);
    const std::uint32_t clicked = plat::timeGetTime();
    EXPECT_EQ(music->fadingOut(), fades);
    EXPECT_EQ(gEngine->bgmStarted, fades ? 0 : 1);
    auto after = [clicked](std::uint32_t ms) { return [=] { return plat::timeGetTime() - clicked >= ms; }; };
    ASSERT_TRUE(g.RunUntil(after(900)));
    EXPECT_EQ(g.title().state, 4);
    EXPECT_EQ(music->fadingOut(), fades);
    ASSERT_TRUE(g.RunUntil(after(1100)));
    EXPECT_EQ(g.title().state, 4) << "the screen still fades";
    EXPECT_FALSE(music->fadingOut()) << "the music's fade is over";
    ASSERT_TRUE(g.RunUntil([] { return gScene == nullptr || gScene->mode != ModeTitle; }) || g.game().ended());
    if (button == 7) {
      EXPECT_TRUE(g.game().ended());
    } else {
      EXPECT_EQ(CurrentBgm, fades ? nullptr : music);
      EXPECT_EQ(BgmName(), fades ? "(none)" : "bgm01.ogg");
    }
  }
}

TEST(Title, WithTheMusicOffNothingPlaysButTheNameIsSet) {
  ScreenGame g;
  gConfig.bgmOff = 1;
  gScene->mode = ModeTitle;
  g.game().RunFrame();
  EXPECT_EQ(CurrentBgm, nullptr);
  EXPECT_EQ(BgmName(), "bgm01.ogg");
  EXPECT_EQ(gEngine->bgmStarted, 1);
}

TEST(Title, EnteringResetsPlayAndWritesTheSettings) {
  ScreenGame g;
  ScriptEngine& e = *gEngine;
  e.vars[0] = 3;
  e.vars[127] = -1;
  std::strcpy(gScene->backlogText[9], "text");
  std::strcpy(gScene->backlogSpeaker[9], "who");
  std::strcpy(gScene->backlogVoice[9], "v.ogg");
  gScene->backlogCount = 10;
  std::strcpy(gScene->loopSeName, "loop.ogg");
  e.subState = 4;
  e.day = 3;
  e.hoveredButton = 2;
  e.bgmStarted = 0;
  e.replayMode = 1;
  e.overlayKind = 2;
  e.windowStyle = 1;
  e.skipMode = e.autoMode = 1;
  e.buttonStep = e.buttonPressed = e.pressedButton = 5;
  e.weather = 4;  // not part of the reset
  SetBaseDir(ResourceDir(ResourceVoice));
  Image* window = WindowImage;
  ASSERT_NE(window, nullptr);
  Image* lit = WindowButtonsLitImage;
  WindowButtonsLitImage = nullptr;  // absent now: stays absent
  delete lit;
  for (int slot = 0; slot <= 4; ++slot) SeSlots[slot] = new SeChannel();
  SeChannel* kept = SeSlots[4];
  gConfig.loadPage = 6;

  gScene->mode = ModeTitle;
  g.game().RunFrame();

  EXPECT_EQ(e.vars[0], 0);
  EXPECT_EQ(e.vars[127], 0);
  EXPECT_EQ(gScene->backlogCount, 0);
  EXPECT_EQ(gScene->backlogText[9][0], 0);
  EXPECT_EQ(gScene->backlogSpeaker[9][0], 0);
  EXPECT_EQ(gScene->backlogVoice[9][0], 0);
  EXPECT_EQ(gScene->loopSeName[0], 0);
  EXPECT_EQ(e.subState, 0);
  EXPECT_EQ(e.day, 0);
  EXPECT_EQ(e.hoveredButton, 0);
  EXPECT_EQ(e.bgmStarted, 1);
  EXPECT_EQ(e.replayMode, 0);
  EXPECT_EQ(e.overlayKind, 0);
  EXPECT_EQ(e.windowStyle, 0);
  EXPECT_EQ(e.skipMode + e.autoMode + e.buttonStep + e.buttonPressed + e.pressedButton, 0);
  EXPECT_EQ(e.weather, 4);
  EXPECT_NE(WindowImage, window) << "reloaded";
  EXPECT_EQ(WindowImage->Width(), 64);
  EXPECT_EQ(WindowButtonsLitImage, nullptr);
  EXPECT_EQ(WindowButtonsImage->Width(), 64);
  for (int slot = 0; slot <= 3; ++slot) EXPECT_EQ(SeSlots[slot], nullptr) << slot;
  EXPECT_EQ(SeSlots[4], kept);
  std::ifstream in(g.dir().path() / "save" / "Config.dat", std::ios::binary);
  std::string block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(block.size(), kConfigDataSize);
  EXPECT_EQ(block[0x28], 6);
}

TEST_F(TitleTest, AClickEndsAFadeAndIsNotTakenAsAPress) {
  // Into the fade in again.
  gScene->mode = ModeConfig;
  game().RunFrame();
  gScene->mode = ModeTitle;
  game().RunFrame();
  ASSERT_EQ(title().state, 1);
  Press(1);
  EXPECT_EQ(title().state, 2);
  EXPECT_EQ(gMouse->left, 0);
  EXPECT_EQ(Shown(100, 100), kTitleFirst);
  game().RunFrames(3);
  EXPECT_EQ(title().state, 2);
  EXPECT_EQ(title().hover, 1);
  // The fade out ends on a click too.
  Press(2);
  ASSERT_EQ(title().state, 4);
  ClickFrame(10, 10);
  EXPECT_EQ(title().state, 5);
  EXPECT_EQ(Shown(100, 100), kBlack);
  game().RunFrame();
  EXPECT_EQ(gScene->mode, ModeLoad);
}

TEST_F(TitleTest, ReenteringShowsTheFirstPageWithNothingSelected) {
  MoveTo(3);
  ASSERT_TRUE(Lit(3));
  gScene->mode = ModeConfig;
  game().RunFrame();
  gScene->mode = ModeTitle;
  ASSERT_TRUE(RunUntil([] { return TheTitleMenu && TheTitleMenu->state == 2; }, 200));
  EXPECT_EQ(title().hover, 0);
  EXPECT_EQ(LitCount(), 0);
  game().RunFrame();  // the pointer is still there
  EXPECT_TRUE(Lit(3));
}

// velmora-tool run without --script: the intro (cut short by Ctrl), the
// title, a click on new game, the first script, which ends back at the title.
TEST(TitleRun, FromStartUpThroughTheTitleIntoTheFirstScriptAndBack) {
  testing_support::TempDir dir;
  WriteGameFiles(dir, {});
  StoreScript(dir, "start.s", {1, 4, 0, 0});  // end: back to the title
  headless::RunOptions o;
  o.gameDir = dir.str();
  o.frames = 400;
  std::string error;
  // The title fades in from frame 11 for 500 ms of 8 ms frames.
  ASSERT_TRUE(headless::ParseInput("1 ctrl down\n11 ctrl up\n100 click 673 274\n", &o.input, &error)) << error;
  o.snapshots.push_back({90, (dir.path() / "title.pam").string()});
  std::ostringstream out;
  ASSERT_EQ(headless::RunGame(o, out, &error), 0) << error;

  std::vector<std::string> events;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    const std::string event = line.substr(line.find('\t') + 1);
    if (event.rfind("vars", 0) != 0) events.push_back(event);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"mode\t1", "script\tstart.s", "mode\t2", "mode\t1", "end"}));
  EXPECT_EQ(out.str().rfind("10\tmode\t1\n", 0), 0u) << "ten frames of intro with Ctrl held";

  std::ifstream in(dir.path() / "title.pam", std::ios::binary);
  std::string pam((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t header = pam.find("ENDHDR\n") + 7;
  ASSERT_EQ(pam.size(), header + 800u * 600u * 4u);
  const std::size_t at = header + (300u * 800u + 400u) * 4u;
  EXPECT_EQ(static_cast<std::uint8_t>(pam[at]), kTitleFirst >> 16);
  EXPECT_EQ(static_cast<std::uint8_t>(pam[at + 2]), kTitleFirst & 0xFF);
}

}  // namespace
