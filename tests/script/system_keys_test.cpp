// The right click or Esc during play: the system menu over play without the
// message window, the hidden window instead, and the question that stops a
// scene replay.
#include <cstring>
#include <memory>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "platform/msgbox.h"
#include "sound/sound_channel.h"
#include "tests/script/play_support.h"
#include "tests/script/script_fixture.h"

using namespace testing_support;

namespace {

// The tests set up a moment of play in shared globals, call HandleSystemKeys directly and read the
// outcome from the same globals: scene mode, sound slots, the button state and MenuBackdrop. Two
// settings choose the path for a right click: replayMode leads to the question, or to hiding the
// window when rightClickHides is also set. Outside a replay the click opens the system menu, or
// stays untouched when rightClickHides is set. The back buffer and layer 0 get different colours,
// so one sampled pixel tells which image a backdrop was taken from.
constexpr std::uint32_t kBack = 0x102030, kLayer0 = 0x405060;
// "中断しますか？"
const std::string kQuestion = "\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";

class SystemKeys : public ScriptTest {
 protected:
  // Message mode with subState 3 is a state in which the click is accepted; the last test shows
  // that subState 1 is not. The window image is 164 rows high, so on a 600-row screen it covers
  // rows 436 to 599.
  void SetUp() override {
    gScene->mode = ModeMessage;
    engine().subState = 3;
    BackBuffer()->FillRect(0, 0, 800, 600, kBack);
    ImageTable[0]->FillRect(0, 0, 800, 600, kLayer0);
    ReplaceImage(WindowImage, SolidImage(800, 164, 0xFF000000));
  }
  // The channels are bare objects with no sound loaded, enough for tests that only look at whether
  // a slot has become null.
  void PlayingSounds() {
    VoiceSlots[0] = new VoiceChannel();
    SeSlots[0] = new SeChannel();
    SeSlots[1] = new SeChannel();
  }
  // Goes through the key input, so it also proves that Esc arrives as a right click. A failed
  // ASSERT here leaves only this helper, not the calling test.
  void Escape() {
    game.KeyDown(plat::VK_ESCAPE);
    game.Pump();
    ASSERT_EQ(gMouse->right, 1);
  }
};

TEST_F(SystemKeys, EscInAReplayAsksWhetherToStop) {
  // OK comes first because it empties the slots. After Cancel they stay filled, and a further
  // PlayingSounds would overwrite live pointers.
  for (int answer : {plat::IDOK, plat::IDCANCEL}) {
    const bool ok = answer == plat::IDOK;
    game.dialogs().Clear();
    gScene->mode = ModeMessage;
    engine().subState = 3;
    engine().replayMode = 1;
    engine().speaker = std::make_unique<char[]>(4);
    std::strcpy(gScene->loopSeName, "loop.ogg");
    PlayingSounds();
    // Emptied so that a full-screen rectangle afterwards can only come from the OK branch.
    gScene->dirtyRect = RECT{};
    Escape();
    // The answer must be queued first, since the box opens and closes inside HandleSystemKeys.
    game.AnswerNextBox(answer);
    EXPECT_EQ(engine().HandleSystemKeys(), 1);
    auto boxes = game.dialogs().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kQuestion);
    EXPECT_EQ(boxes[0].caption, "Velmora");
    EXPECT_EQ(boxes[0].type, plat::MB_OKCANCEL | plat::MB_ICONQUESTION);
    EXPECT_EQ(gMouse->right, 0) << "both answers take the key";
    EXPECT_EQ(gScene->mode, ok ? ModeSceneReplay : ModeMessage) << answer;
    EXPECT_EQ(engine().subState, ok ? 0 : 3);
    EXPECT_EQ(engine().speaker == nullptr, ok);
    EXPECT_EQ(gScene->loopSeName[0] == 0, ok);
    EXPECT_EQ(VoiceSlots[0] == nullptr, ok);
    EXPECT_EQ(SeSlots[0] == nullptr, ok);
    EXPECT_EQ(SeSlots[1] == nullptr, ok);
    EXPECT_EQ(gScene->dirtyRect == (RECT{0, 0, 800, 600}), ok);
    game.KeyUp(plat::VK_ESCAPE);
    game.Pump();
  }
}

TEST_F(SystemKeys, WhereTheRightClickHidesTheWindowAReplayHidesItWithoutAsking) {
  engine().replayMode = 1;
  gConfig.rightClickHides = 1;
  engine().windowShown = 1;
  gMouse->right = 1;
  gMouse->left = 1;
  engine().HandleSystemKeys();
  EXPECT_TRUE(game.dialogs().boxes().empty());
  EXPECT_EQ(engine().windowHidden, 1);
  EXPECT_EQ(engine().windowShown, 0);
  ASSERT_NE(MenuBackdrop, nullptr);
  // Row 500 lies where the window would be and still has the back buffer's colour: hiding copies
  // the screen as it is, while the menu test finds layer 0 there.
  EXPECT_EQ(ColourAt(MenuBackdrop, 5, 500), kBack);
  EXPECT_EQ(gMouse->right + gMouse->left, 0);
  EXPECT_EQ(gScene->mode, ModeMessage);
}

TEST_F(SystemKeys, OutsideAReplayTheRightClickOpensTheSystemMenuOverPlayWithoutTheWindow) {
  PlayingSounds();
  // A mode other than the fixture's, so previousMode must have been saved from the scene.
  gScene->mode = ModePageEnd;
  gMouse->right = 1;
  engine().HandleSystemKeys();
  EXPECT_EQ(gScene->mode, ModeSystemMenu);
  EXPECT_EQ(gScene->previousMode, ModePageEnd);
  EXPECT_EQ(gMouse->right, 0);
  EXPECT_EQ(VoiceSlots[0], nullptr);
  EXPECT_EQ(SeSlots[1], nullptr);
  EXPECT_NE(SeSlots[0], nullptr) << "the click channel stays";
  for (Image* image : {BackBuffer(), MenuBackdrop}) {
    ASSERT_NE(image, nullptr);
    // Row 435 is the last above the window and keeps the screen; from 600 - 164 = 436 down, layer
    // 0 replaces it.
    EXPECT_EQ(ColourAt(image, 5, 435), kBack);
    EXPECT_EQ(ColourAt(image, 5, 436), kLayer0);
    EXPECT_EQ(ColourAt(image, 799, 599), kLayer0);
  }
}

TEST_F(SystemKeys, WhereTheRightClickHidesTheWindowItIsLeftToTheMessageMode) {
  gConfig.rightClickHides = 1;
  gMouse->right = 1;
  EXPECT_EQ(engine().HandleSystemKeys(), 0);
  EXPECT_EQ(gScene->mode, ModeMessage);
  // The click is not consumed, so the message mode can still act on it.
  EXPECT_EQ(gMouse->right, 1);
  EXPECT_EQ(MenuBackdrop, nullptr);
  EXPECT_EQ(engine().windowHidden, 0);
}

TEST_F(SystemKeys, NothingHappensWhileAPressRunsTheWindowIsHiddenOrTheTextBegins) {
  struct Case {
    const char* name;
    int pressed, hidden, subState, right;
  };
  // Each row departs in one value from the accepted state 0, 0, 3, 1, so each condition has to
  // block the click by itself.
  const Case cases[] = {{"a press", 1, 0, 3, 1},
                        {"hidden", 0, 1, 3, 1},
                        {"starting the text", 0, 0, 1, 1},
                        {"no right click", 0, 0, 3, 0}};
  for (const Case& c : cases) {
    engine().buttonPressed = static_cast<std::uint8_t>(c.pressed);
    engine().pressedButton = c.pressed ? 3 : 0;
    engine().windowHidden = static_cast<std::uint8_t>(c.hidden);
    engine().subState = static_cast<std::uint8_t>(c.subState);
    gMouse->right = static_cast<std::uint8_t>(c.right);
    EXPECT_EQ(engine().HandleSystemKeys(), 0) << c.name;
    EXPECT_EQ(gScene->mode, ModeMessage) << c.name;
    EXPECT_EQ(gMouse->right, c.right) << c.name;
  }
  EXPECT_EQ(MenuBackdrop, nullptr);
}

}  // namespace
