// The scene replay: locked and unlocked cells, a scene started from its cell
// and its end back to a replay screen built afresh, the play state that a
// replay starts from, and the ways out.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "screens/scene_replay.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/extras_fixture.h"

using namespace extras_test;

namespace {

class ReplayGame : public ExtrasGame {
 public:
  // The flags are set before the screen is entered. EXPECT_TRUE is used because the ASSERT macros
  // return from the function and cannot be used in a constructor.
  explicit ReplayGame(const std::vector<int>& unlocked) {
    ConfigData c = gConfig;
    for (int flag : unlocked) c.replayUnlocked[flag] = 1;
    UseConfig(c);
    EXPECT_TRUE(EnterReplay());
  }
  // The global is read on every call because the screen is rebuilt when a scene ends; a reference
  // kept across a scene would go stale.
  SceneReplay& replay() { return *TheSceneReplay; }
  bool Shows(int cell) {
    return Near(ShownAt(CellCentre(cell)), SceneThumb(cell)) && Near(ShownAt(LabelProbe(cell)), Label(cell));
  }
  // The frame's area is probed besides the thumbnail and the label, so a hover frame alone makes a
  // cell count as not blank.
  bool Blank(int cell) {
    return Near(ShownAt(CellCentre(cell)), kSceneBase) && Near(ShownAt(LabelProbe(cell)), kSceneBase) &&
           Near(ShownAt(CellFrameProbe(cell)), kSceneBase);
  }
};

// Flags 11 to 19 have no cell.
TEST(Replay, LockedCellsShowNothingAndIgnoreTheCursor) {
  ReplayGame g({11, 12, 15, 19});
  for (int cell = 0; cell < SceneReplay::kCells; ++cell) {
    SCOPED_TRACE(cell);
    EXPECT_TRUE(g.Blank(cell));
    g.MoveTo(CellCentre(cell));
    // hoverCell counts from 1, and 0 means no cell.
    EXPECT_EQ(g.replay().hoverCell, 0);
    EXPECT_TRUE(g.Blank(cell)) << "no frame";
    g.ClickAt(CellCentre(cell));
    // State 2 is the screen waiting for input. A click that counted would move it to 3 and put a
    // sound in slot 0.
    EXPECT_EQ(g.replay().replayState, 2);
    EXPECT_EQ(SeSlots[0], nullptr);
  }
  EXPECT_TRUE(Near(g.ShownAt(ReplayButton(2)), kReplayOwnButton));
  g.MoveTo(ReplayButton(2));
  EXPECT_EQ(g.replay().hoverButton, 0) << "this screen's button never lights";
}

TEST(Replay, AnUnlockedCellStartsItsSceneWhoseEndComesBackHere) {
  ReplayGame g({0, 5});
  EXPECT_TRUE(g.Shows(0));
  EXPECT_TRUE(g.Shows(5));
  EXPECT_TRUE(g.Blank(1));
  g.MoveTo(CellCentre(5));
  EXPECT_EQ(g.replay().hoverCell, 6);
  EXPECT_TRUE(Near(g.ShownAt(CellFrameProbe(5)), kCellFrame));
  g.MoveTo(CellCentre(0));
  EXPECT_TRUE(Near(g.ShownAt(CellFrameProbe(5)), kSceneBase)) << "the old frame's area restored";
  // Music must be playing now, or the later check that the scene starts silent would prove
  // nothing.
  ASSERT_NE(CurrentBgm, nullptr);
  g.ClickAt(CellCentre(5));
  EXPECT_EQ(g.replay().replayState, 3);
  EXPECT_EQ(LengthMs(SeSlots[0]), kSlotMs);
  // The start time is copied while this screen still exists, since the wait below runs past the
  // end of it.
  const std::uint32_t clicked = g.replay().time.start;
  ASSERT_TRUE(g.RunUntil([] { return gScene->mode != ModeSceneReplay; }));
  EXPECT_GE(plat::timeGetTime() - clicked, 500u) << "a 500 ms fade to black";
  EXPECT_EQ(gScene->mode, ModeScript);
  EXPECT_EQ(std::string(gScene->scriptName), "0620.s");
  EXPECT_EQ(CurrentBgm, nullptr) << "the scene starts silent";
  EXPECT_EQ(BgmName(), "(none)");
  EXPECT_TRUE(Near(g.Shown(400, 300), screens_test::kBlack));
  EXPECT_TRUE(Near(screens_test::ImagePixel(ImageTable[0], 400, 300), screens_test::kBlack))
      << "the scene layer is black";
  // The scene's one command, its end, brings back a screen built afresh.
  ASSERT_TRUE(g.RunUntil([] { return gScene->mode == ModeSceneReplay; }, 20));
  // The mode can change before the new screen is ready, so the pointer is tested before its state
  // is read.
  ASSERT_TRUE(g.RunUntil([] { return TheSceneReplay && TheSceneReplay->replayState == 2; }));
  EXPECT_EQ(gEngine->replayMode, 1);
  EXPECT_EQ(g.replay().hoverCell, 0);
  EXPECT_TRUE(g.Shows(5));
  EXPECT_NE(CurrentBgm, nullptr);
  EXPECT_EQ(BgmName(), "bgm01.ogg");
}

TEST_F(ExtrasTest, EnteringPreparesThePlayStateOfAReplay) {
  ScriptEngine& e = *gEngine;
  // Every field gets a value other than the one expected after entry, so a field that was not
  // reset cannot pass by chance.
  e.windowStyle = 2;
  e.speaker = std::make_unique<char[]>(4);
  std::strcpy(e.speaker.get(), "who");
  e.subState = 3;
  e.skipMode = 1;
  e.autoMode = 1;
  e.buttonStep = 2;
  e.buttonPressed = 1;
  e.pressedButton = 4;
  Image* window = WindowImage;
  TheFontRenderer->SetFont(40, 1);
  ASSERT_TRUE(EnterReplay());
  EXPECT_EQ(e.windowStyle, 0);
  EXPECT_EQ(e.speaker, nullptr);
  EXPECT_EQ(e.subState, 0);
  EXPECT_EQ(e.skipMode, 0);
  EXPECT_EQ(e.autoMode, 0);
  EXPECT_EQ(e.buttonStep, 0);
  EXPECT_EQ(e.buttonPressed, 0);
  EXPECT_EQ(e.pressedButton, 0);
  // Only the presence of the window image is compared, not its address, so it may be loaded anew
  // for style 0.
  EXPECT_EQ(WindowImage != nullptr, window != nullptr);
  EXPECT_EQ(TheFontRenderer->height(), 26);
}

TEST(Replay, TheWaysOut) {
  enum Way { kRight, kBack, kGallery, kMusic };
  struct ExitCase {
    Way way;
    SceneMode mode;
    int soundMs;
    // The frame of the input itself counts as the first, so a limit of 1 demands that the mode
    // change within that frame. The back button needs far more because its glow runs first.
    int framesAtMost;  // until the mode changes
  };
  const ExitCase cases[] = {{kRight, ModeTitle, 0, 2},
                            {kBack, ModeTitle, kClickMs, 200},
                            {kGallery, ModeCgGallery, kTabMs, 1},
                            {kMusic, ModeMusicRoom, kTabMs, 1}};
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.way);
    // Each way out gets a new game, which ends with the loop pass, so one exit cannot affect the
    // next.
    ReplayGame g({0});
    switch (c.way) {
      case kRight: g.RightClickFrame(); break;
      case kBack: g.ClickAt(ReplayButton(4)); break;
      case kGallery: g.ClickAt(ReplayButton(1)); break;
      case kMusic: g.ClickAt(ReplayButton(3)); break;
    }
    // The right click has no sound length to compare, so 0 skips the check.
    if (c.soundMs) {
      EXPECT_EQ(LengthMs(SeSlots[0]), c.soundMs);
    }
    int frames = 1;
    while (gScene->mode == ModeSceneReplay && frames < c.framesAtMost) {
      g.game().RunFrame();
      ++frames;
    }
    EXPECT_EQ(gScene->mode, c.mode);
    if (c.way == kBack) {
      EXPECT_GT(frames, 100) << "after the glow";
    }
    if (c.mode == ModeTitle) {
      // Leaving for the title must empty image entries 1 to 6; the two switches to a sister screen
      // are not held to this.
      for (int entry = 1; entry <= 6; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
    }
  }
}

}  // namespace
