// The display switch: the mode it picks, the window it leaves, Alt+Enter in
// and out of the opening movie, and a quit in full screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/config_data.h"
#include "frame/display.h"
#include "frame/scene_state.h"
#include "tests/harness/game_harness.h"
#include "tests/harness/util/temp_dir.h"

using namespace plat;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

namespace {

constexpr DWORD kCaptioned = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// WS_VISIBLE comes and goes with showing the window, so it is masked out and only the frame style
// is compared.
DWORD StyleOf(HWND w) { return static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & ~static_cast<DWORD>(WS_VISIBLE); }

RECT RectOf(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return r;
}

TEST(Display, StartsCentredTruncatingTowardZero) {
  {
    GameHarness game;  // 1024 x 768, outer 806 x 625
    // The outer size is 800 + 3 + 3 by 600 + 22 + 3. Left is (1024 - 806) / 2 = 109 and top (768 -
    // 625) / 2 = 71.5, cut to 71.
    EXPECT_EQ(RectOf(game.window()), (RECT{109, 71, 915, 696}));
    EXPECT_EQ(StyleOf(game.window()), kCaptioned);
  }
  HarnessOptions small;
  small.beforeStart = [](FakeWindowSystem& ws) { ws.desktop = POINT{800, 600}; };
  GameHarness game(small);
  // On a desktop smaller than the window the offsets go negative: -6 / 2 = -3 and -25 / 2 = -12.
  // Rounding down would give -13.
  EXPECT_EQ(RectOf(game.window()), (RECT{-3, -12, 803, 613}));
}

// The window manager tells the frame only once the window exists (before, it
// reads as none); the first placement still centres the framed window, where
// a return from full screen puts it.
RECT gFrame;

TEST(Display, StartAndReturnFromFullScreenPlaceTheWindowAlike) {
  for (RECT frame : {RECT{3, 22, 3, 3}, RECT{0, 30, 0, 0}, RECT{1, 24, 5, 1}}) {
    SCOPED_TRACE(testing::Message() << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom);
    // The lambda captures nothing and reads the frame from this global, so it must be set before
    // the harness is built.
    gFrame = frame;
    HarnessOptions o;
    o.beforeStart = [](FakeWindowSystem& ws) { ws.frame = gFrame; };
    GameHarness game(o);
    RECT start = RectOf(game.window());
    int w = 800 + frame.left + frame.right, h = 600 + frame.top + frame.bottom;
    // For the frame 1,24,5,1 the window is 806 x 625, which puts its corner at 109,71.
    EXPECT_EQ(start, (RECT{(1024 - w) / 2, (768 - h) / 2, (1024 - w) / 2 + w, (768 - h) / 2 + h}));
    gDisplay->ToggleFullScreen(game.window());
    gDisplay->ToggleFullScreen(game.window());
    EXPECT_EQ(RectOf(game.window()), start);
  }
}

TEST(Display, PicksTheFirst800x600ModeAtTheDesktopDepth) {
  GameHarness game;  // modes 640x480@32, 800x600@16, 800x600@32, 1024x768@32
  gDisplay->ToggleFullScreen(game.window());
  ASSERT_EQ(game.windows().displayChanges.size(), 1u);
  // 800x600@16 comes earlier in the list but is passed over, since its depth is not the desktop's
  // 32.
  EXPECT_EQ(game.windows().displayChanges[0].mode, (DEVMODE{32, 800, 600, 60}));
  EXPECT_EQ(game.windows().displayChanges[0].flags, DWORD{CDS_FULLSCREEN});
  EXPECT_EQ(StyleOf(game.window()), DWORD{WS_POPUP});
  EXPECT_EQ(RectOf(game.window()), (RECT{0, 0, 800, 600}));
  EXPECT_EQ(gDisplay->fullScreen, 1);
  EXPECT_EQ(gDisplay->savedStyle & ~static_cast<std::uint32_t>(WS_VISIBLE), kCaptioned);
}

TEST(Display, WithoutAMatchingModeStillBecomesAPopupAtTheCorner) {
  HarnessOptions o;
  // One mode has the right depth but the wrong size, the other the right size but the wrong depth.
  o.beforeStart = [](FakeWindowSystem& ws) { ws.modes = {DEVMODE{32, 640, 480, 60}, DEVMODE{16, 800, 600, 60}}; };
  GameHarness game(o);
  gDisplay->ToggleFullScreen(game.window());
  EXPECT_TRUE(game.windows().displayChanges.empty());
  EXPECT_EQ(RectOf(game.window()), (RECT{0, 0, 800, 600}));
  EXPECT_EQ(StyleOf(game.window()), DWORD{WS_POPUP});
  EXPECT_EQ(gDisplay->fullScreen, 1);
  EXPECT_TRUE(game.dialogs().boxes().empty());
}

TEST(Display, TwoSwitchesGiveTheCentredCaptionedWindowBack) {
  GameHarness game;
  gDisplay->ToggleFullScreen(game.window());
  gDisplay->ToggleFullScreen(game.window());
  ASSERT_EQ(game.windows().displayChanges.size(), 2u);
  // Going back is a reset to the desktop's mode, not a second search for a mode.
  EXPECT_TRUE(game.windows().displayChanges[1].reset);
  EXPECT_EQ(StyleOf(game.window()), kCaptioned);
  EXPECT_EQ(RectOf(game.window()), (RECT{109, 71, 915, 696}));
  EXPECT_EQ(gDisplay->fullScreen, 0);
}

TEST(Display, AltEnterIsRefusedOnlyDuringTheOpeningMovie) {
  struct Case {
    SceneMode mode;
    std::uint8_t byte, after;
    bool toggles;
  };
  // Outside the movie the byte flips between zero and non-zero, so 5 becomes 0. The display flips
  // its own state: the harness starts windowed, so it goes full screen even where the byte falls
  // from 1 to 0.
  const Case cases[] = {{ModeOpeningMovie, 0, 0, false}, {ModeOpeningMovie, 1, 1, false},
                        {ModeOpeningMovie, 5, 5, false}, {ModeMessage, 0, 1, true},
                        {ModeMessage, 1, 0, true},       {ModeMessage, 5, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " byte " << int(c.byte));
    GameHarness game;
    gScene->mode = c.mode;
    gConfig.fullScreen = c.byte;
    game.SysKeyDown(VK_RETURN);
    game.Pump();
    EXPECT_EQ(gConfig.fullScreen, c.after);
    EXPECT_EQ(gDisplay->fullScreen, c.toggles ? 1 : 0);
    EXPECT_EQ(game.windows().displayChanges.size(), c.toggles ? 1u : 0u);
  }
}

TEST(Display, QuitInFullScreenRestoresTheDesktopFirstAndRestartsInFullScreen) {
  testing_support::TempDir dir;
  HarnessOptions o;
  // Both harnesses use this directory, so the second one starts from the Config.dat the first one
  // saved.
  o.gameDir = dir.str();
  const auto config = dir.path() / "save" / "Config.dat";
  {
    GameHarness game(o);
    game.SysKeyDown(VK_RETURN);
    game.Pump();
    ASSERT_EQ(gConfig.fullScreen, 1);
    bool savedBeforeRestore = true;
    // Set after the switch into full screen, so it runs only for the restore. The flag starts as
    // true so that the check below also fails if the callback never runs.
    game.windows().onDisplayChange = [&] { savedBeforeRestore = std::filesystem::exists(config); };
    DestroyWindow(game.window());
    game.Pump();
    ASSERT_EQ(game.windows().displayChanges.size(), 2u);
    EXPECT_TRUE(game.windows().displayChanges[1].reset);
    EXPECT_FALSE(savedBeforeRestore);
    EXPECT_TRUE(game.ended());
  }
  std::ifstream in(config, std::ios::binary);
  ASSERT_TRUE(in);
  EXPECT_EQ(in.get(), 1);  // the byte is kept, not reset
  GameHarness again(o);
  EXPECT_EQ(gDisplay->fullScreen, 1);
  ASSERT_EQ(again.windows().displayChanges.size(), 1u);
  EXPECT_EQ(again.windows().displayChanges[0].flags, DWORD{CDS_FULLSCREEN});
}

}  // namespace
