// The main window: the close question, the single-instance hand-over, a
// failed creation, and the wheel routing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "frame/window_proc.h"
#include "frame/winmain.h"
#include "graphics/image.h"
#include "platform/fake/fake_files.h"
#include "resources/program_icon.h"
#include "script/script_engine.h"
#include "sound/sound_device.h"
#include "tests/harness/game_harness.h"
#include "tests/harness/util/temp_dir.h"

using namespace plat;
using testing_support::GameHarness;

namespace {

// Compared byte for byte with the box's text; the hex escapes keep the bytes the same whatever
// encoding the source is read in.
const std::string kQuestion =
    "\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x81\x41\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";

// Both ways of closing are crossed with both answers, and each of the four runs gets its own game
// because OK ends it. The answer is queued before the input, since the box comes up while the
// frame runs.
TEST(CloseWindow, CloseBoxAndAltF4AskTheSameQuestion) {
  for (bool altF4 : {false, true}) {
    for (int answer : {IDCANCEL, IDOK}) {
      SCOPED_TRACE(testing::Message() << "alt+f4 " << altF4 << " answer " << answer);
      GameHarness game;
      game.AnswerNextBox(answer);
      if (altF4) {
        game.SysKeyDown(VK_F4);
      } else {
        game.Post(WM_CLOSE);
      }
      game.RunFrame();
      auto boxes = game.dialogs().boxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, kQuestion);
      EXPECT_EQ(boxes[0].caption, "Velmora");
      EXPECT_EQ(boxes[0].type, UINT{MB_OKCANCEL | MB_ICONQUESTION});
      EXPECT_EQ(boxes[0].owner, game.window());
      // Cancel must leave both the game and its window alive; OK must end the one and destroy the
      // other.
      EXPECT_EQ(game.ended(), answer == IDOK);
      EXPECT_EQ(IsWindow(game.window()) != 0, answer == IDCANCEL);
    }
  }
}

TEST(CloseWindow, OtherSystemKeysAndActivationAreSwallowed) {
  GameHarness game;
  gScene->mode = ModeScript;
  game.SysKeyDown('X');
  game.Post(WM_ACTIVATE, 1);
  // WM_NULL is 0, the same value WheelMessage holds while unregistered, so a handler that only
  // compared the two numbers would take this message for a wheel turn.
  game.Post(WM_NULL);  // no wheel message is registered here
  game.Pump();
  EXPECT_TRUE(game.dialogs().boxes().empty());
  EXPECT_EQ(gScene->mode, ModeScript);
  EXPECT_EQ(WheelMessage, 0u);
}

// WinMain on the fake backend, from the guard to the quit message.
struct WinMainFixture : ::testing::Test {
  // Declaration order matters: audio keeps a pointer to the clock and root is built from dir's
  // path, so each must come after what it uses and is destroyed before it.
  ScopedFakeClock clock;
  NullAudio audio{&*clock};
  ScopedFakeGlyphs glyphs;
  ScopedFakeDialogs dialogs;
  ScopedFakeWindowSystem windows;
  testing_support::TempDir dir;
  ScopedGameRoot root{dir.str()};
  char instance = 0;
  void SetUp() override {
    ResetSoundDevice();
    InstallAudioBackend(&audio);
  }
  // Runs before the members are destroyed, so the installed backend pointer is cleared while audio
  // still exists.
  void TearDown() override {
    InstallAudioBackend(nullptr);
    ResetSoundDevice();
  }
  // The address of instance serves as a non-null handle. The call returns only when WinMain does,
  // so input, answers and failures must be queued beforehand.
  int Run() { return WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr, nullptr, SW_SHOWNORMAL); }
};

TEST_F(WinMainFixture, ASecondStartRaisesTheFirstWindowAndExits) {
  windows->AddOtherInstance(kWindowClassName);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(windows->creates, 0);
  // The fake records a raise as "other:" plus the class name, so this also proves that the window
  // was looked up by the game's own class.
  EXPECT_EQ(windows->raises, std::vector<std::string>{"other:" + std::string(kWindowClassName)});
  EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(WinMainFixture, RunsUntilTheCloseIsConfirmed) {
  windows->QueueInput(WM_CLOSE, 0, 0);
  dialogs->QueueAnswer(IDOK);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(windows->creates, 1);
  EXPECT_EQ(windows->icons, std::vector<int>{101});
  EXPECT_TRUE(windows->held.empty());  // the lock went with the window
  EXPECT_EQ(gScene, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "save"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "save" / "Config.dat"));
  EXPECT_EQ(dialogs->boxes().size(), 1u);  // the question only
}

TEST(ProgramIcon, ResourceIsTheStarOnItsDisc) {
  const plat::IconPicture icon = ProgramIcon();
  ASSERT_EQ(icon.width, kProgramIconSize);
  ASSERT_EQ(icon.height, kProgramIconSize);
  ASSERT_EQ(icon.argb.size(), std::size_t{kProgramIconSize} * kProgramIconSize);
  // Pixels are stored row by row, so (32, 20) is entry 20 * kProgramIconSize + 32; the top byte of
  // each is its alpha.
  auto at = [&](int x, int y) { return icon.argb[std::size_t(y) * kProgramIconSize + x]; };
  EXPECT_EQ(at(0, 0) >> 24, 0u);                // outside the disc: clear
  EXPECT_EQ(at(32, 20), 0xFFE8C070u);           // inside the star: gold
  EXPECT_EQ(at(32, 60) >> 24, 0xFFu);           // the disc's rim: opaque
  EXPECT_EQ(at(32, 60) & 0xFFFFFF, 0xC8D4FFu);  // the ring
}

TEST_F(WinMainFixture, AFailedCreationShowsItsBoxAndExits) {
  windows->FailNextCreate();
  // A failed creation still returns 0, so the box is the only sign of it; the box has no owner
  // because there is no window.
  EXPECT_EQ(Run(), 0);
  auto boxes = dialogs->boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Not InitInstance");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].type, UINT{MB_OK});
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_TRUE(windows->held.empty());
}

TEST(StartUp, SettingsAreLoadedAfterTheEngineIsInitialised) {
  testing_support::TempDir dir;
  std::string block(60844, '\0');
  block[0x1B] = 1;  // effects off
  block[0x23] = 1;  // auto mode
  // Written before the harness is built, because the constructor already runs the start-up that
  // loads it. If the engine were initialised after the load, both flags would be lost.
  dir.Write("save/Config.dat", block);
  testing_support::HarnessOptions o;
  o.gameDir = dir.str();
  GameHarness game(o);
  EXPECT_EQ(gEngine->effectsOff, 1);
  EXPECT_EQ(gEngine->autoMode, 1);
  EXPECT_EQ(gScene->mode, ModeIntro);
  EXPECT_NE(BackBuffer(), nullptr);
  EXPECT_NE(ImageTable[0], nullptr);
  EXPECT_EQ(ImageTable[1], nullptr);
}

// Copies the bytes out instead of casting the pointer, which need not be aligned for a 32-bit
// read; the mask leaves only the colour.
std::uint32_t PixelOf(Image* image, int x, int y) {
  std::uint32_t v;
  std::memcpy(&v, image->PixelAddress(x, y), 4);
  return v & 0xFFFFFF;
}

struct WheelCase {
  const char* name;
  SceneMode mode;
  int subState, hovered, hidden, backlog;
  int delta;
  int left;             // MouseState::left after
  SceneMode modeAfter;  // backlog opened when ModeBacklog
};

// Down acts as a left press, but in a message only from sub-state 2 on and with no button hovered.
// Up opens the backlog only from a message that has reached that state, with its window showing
// and at least two entries: a count of 1 stays, 2 opens. Only a negative delta is down, so 0 goes
// the way of 120.
TEST(Wheel, RoutesByModeAndState) {
  const WheelCase cases[] = {
      {"message down advances", ModeMessage, 2, 0, 0, 0, -120, 1, ModeMessage},
      {"message down over a button", ModeMessage, 2, 2, 0, 0, -120, 0, ModeMessage},
      {"message down before typing", ModeMessage, 1, 0, 0, 0, -120, 0, ModeMessage},
      {"message up before typing", ModeMessage, 1, 0, 0, 5, 120, 0, ModeMessage},
      {"message up, one entry", ModeMessage, 2, 0, 0, 1, 120, 0, ModeMessage},
      {"message up, window hidden", ModeMessage, 2, 0, 1, 5, 120, 0, ModeMessage},
      {"message up opens the backlog", ModeMessage, 3, 0, 0, 2, 120, 0, ModeBacklog},
      {"delta 0 counts as up", ModeMessage, 2, 0, 0, 2, 0, 0, ModeBacklog},
      {"page end down", ModePageEnd, 0, 0, 0, 0, -120, 1, ModePageEnd},
      {"page end up", ModePageEnd, 0, 0, 0, 5, 120, 0, ModePageEnd},
      {"other modes", ModeScript, 2, 0, 0, 5, -120, 0, ModeScript},
  };
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness game;
    gScene->mode = c.mode;
    gEngine->subState = static_cast<std::uint8_t>(c.subState);
    gEngine->hoveredButton = static_cast<std::uint8_t>(c.hovered);
    gEngine->windowHidden = static_cast<std::uint8_t>(c.hidden);
    gScene->backlogCount = c.backlog;
    // A colour to recognise: finding it in the new backdrop shows that the picture was taken from
    // the back buffer.
    BackBuffer()->FillRect(0, 0, 800, 600, 0x123456);
    MenuBackdrop = new Image();  // an old one, replaced when the backlog opens
    MenuBackdrop->Create(game.window(), 800, 600, 24);
    Image* old = MenuBackdrop;
    game.Wheel(c.delta);
    game.Pump();
    EXPECT_EQ(gMouse->left, c.left);
    EXPECT_EQ(gScene->mode, c.modeAfter);
    if (c.modeAfter == ModeBacklog) {
      EXPECT_EQ(gScene->previousMode, c.mode);
      ASSERT_NE(MenuBackdrop, nullptr);
      // The last pixel of the last row shows that the copy reaches the far corner. The pointer is
      // not compared with old here, since a freed picture's address may be reused.
      EXPECT_EQ(PixelOf(MenuBackdrop, 799, 599), 0x123456u);
    } else {
      EXPECT_EQ(MenuBackdrop, old);
    }
  }
}

}  // namespace
