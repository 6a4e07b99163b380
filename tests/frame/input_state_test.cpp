// Keyboard and mouse state: the poll order, which keys start a poll, the
// button poll, positions and the cursor warp.
#include <gtest/gtest.h>

#include "frame/display.h"
#include "frame/input_state.h"
#include "tests/harness/game_harness.h"

using namespace plat;
using testing_support::GameHarness;

namespace {

struct Flags {
  int pageUp, left, up, right, mouseLeft, mouseRight, f2;
  friend bool operator==(const Flags&, const Flags&) = default;
};

Flags Read() {
  return Flags{gKeyboard->pageUp, gKeyboard->left, gKeyboard->up, gKeyboard->right,
               gMouse->left,      gMouse->right,   gKeyboard->f2};
}

struct PollCase {
  const char* name;
  std::vector<int> held;  // pressed in this order; the last one's message polls
  Flags after;
};

TEST(KeyboardPoll, OrderDecidesWhichFlagsAreRefreshed) {
  const PollCase cases[] = {
      // Page Up held: the poll stops before Return sets the click.
      {"page up + return", {VK_PRIOR, VK_RETURN}, {1, 0, 0, 0, 0, 0, 0}},
      // An arrow stops the poll, so Up is not seen.
      {"left + up", {VK_LEFT, VK_UP}, {0, 1, 0, 0, 0, 0, 0}},
      // Numeric-pad 4 does not stop it.
      {"numpad 4 + up", {VK_NUMPAD4, VK_UP}, {0, 1, 1, 0, 0, 0, 0}},
      // Numeric-pad 8 stops it before Esc.
      {"numpad 8 + esc", {VK_NUMPAD8, VK_ESCAPE}, {0, 0, 1, 0, 0, 0, 0}},
      {"return", {VK_RETURN}, {0, 0, 0, 0, 1, 0, 0}},
      {"numpad 0", {VK_NUMPAD0}, {0, 0, 0, 0, 0, 1, 0}},
  };
  for (const PollCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness game;
    for (int vk : c.held) game.KeyDown(vk);
    game.Pump();
    EXPECT_EQ(Read(), c.after);
  }
}

TEST(KeyboardPoll, NothingHeldClearsEveryFlagUpToTheEnd) {
  GameHarness game;
  game.KeyDown(VK_SPACE);
  game.Pump();
  *gKeyboard = KeyboardState{1, 1, 1, 1, 1, 1, 1, 1, 1};
  gMouse->left = gMouse->right = 1;
  game.KeyUp(VK_SPACE);
  game.Pump();
  EXPECT_EQ(Read(), (Flags{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gKeyboard->space + gKeyboard->f1 + gKeyboard->pageDown + gKeyboard->down, 0);
}

TEST(KeyboardPoll, F2AloneIsSeenOnlyByAPollThatReachesIt) {
  GameHarness game;
  game.KeyDown(VK_F2);
  game.Pump();
  EXPECT_EQ(gKeyboard->f2, 0);  // F2 starts no poll
  gKeyboard->up = 1;
  gKeyboard->Poll();
  EXPECT_EQ(Read(), (Flags{0, 0, 0, 0, 0, 0, 1}));
}

TEST(KeyboardPoll, PadKeysAndFunctionKeysStartNoPoll) {
  for (int vk : {VK_NUMPAD8, VK_NUMPAD2, VK_NUMPAD4, VK_NUMPAD6, VK_F1}) {
    GameHarness game;
    game.KeyDown(vk);
    game.Pump();
    EXPECT_EQ(Read(), (Flags{0, 0, 0, 0, 0, 0, 0})) << vk;
    EXPECT_EQ(gKeyboard->down + gKeyboard->f1, 0) << vk;
  }
}

TEST(KeyboardPoll, AQuickTapIsSeenDownThenUp) {
  GameHarness game;
  game.Tap(VK_RETURN);  // both queued before either is handled
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  EXPECT_EQ(gMouse->left, 1);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  EXPECT_EQ(gMouse->left, 0);
}

TEST(MouseButtons, ButtonsAndCtrlPollTheButtons) {
  GameHarness game;
  game.ButtonDown(WM_LBUTTONDOWN);
  game.ButtonDown(WM_MBUTTONDOWN);
  game.Pump();
  EXPECT_EQ(gMouse->left, 1);
  EXPECT_EQ(gMouse->middle, 1);
  gMouse->left = 0;  // consumed
  game.KeyDown(VK_CONTROL);
  game.Pump();
  EXPECT_EQ(gMouse->ctrl, 1);
  EXPECT_EQ(gMouse->left, 1);  // still held
  // A polled key released while only the button is held clears the click:
  // the poll looks at Return, not at the button.
  game.Tap(VK_SPACE);
  game.Pump();
  EXPECT_EQ(gMouse->left, 0);
  game.ButtonUp(WM_LBUTTONUP);
  game.KeyUp(VK_CONTROL);
  game.Pump();
  EXPECT_EQ(gMouse->left, 0);
  EXPECT_EQ(gMouse->ctrl, 0);
}

TEST(MouseButtons, PositionsAreSignedWords) {
  GameHarness game;
  gMouse->SetPosition(static_cast<LPARAM>(0xFFF6FFECu));
  EXPECT_EQ(gMouse->x, -20);
  EXPECT_EQ(gMouse->y, -10);
  game.Move(640, 479);
  game.Pump();
  EXPECT_EQ(gMouse->x, 640);
  EXPECT_EQ(gMouse->y, 479);
}

TEST(CursorWarp, WindowedAddsTheCaptionFullScreenLandsExactly) {
  GameHarness game;  // frame 3, 22, 3, 3: caption 19
  SetWindowPos(game.window(), nullptr, 100, 50, 806, 625, SWP_NOZORDER);
  MoveCursorInWindow(game.window(), 10, 20);
  EXPECT_EQ(game.windows().cursorMoves.back(), (POINT{110, 89}));
  gDisplay->ToggleFullScreen(game.window());
  MoveCursorInWindow(game.window(), 10, 20);
  EXPECT_EQ(game.windows().cursorMoves.back(), (POINT{10, 20}));
}

}  // namespace
