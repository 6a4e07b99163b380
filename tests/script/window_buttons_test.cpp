// The message window's buttons: the hit test and its refusals, the press
// with its click sound, the lit and latched drawings, each button's action,
// and skip and auto switched off again.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "script/window_buttons.h"
#include "sound/sound_channel.h"
#include "tests/script/play_support.h"
#include "tests/script/script_fixture.h"
#include "tools/lib/file_io.h"
#include "tools/lib/ogg_writer.h"

using namespace testing_support;

namespace {

// These values leave out the alpha byte. Solid pictures are built with 0xFF000000 added, while the
// ColourAt results are compared with the bare values.
constexpr std::uint32_t kBack = 0x102030, kLayer0 = 0x405060, kLit = 0x00FF00, kLatched = 0x0000FF;
constexpr std::uint32_t kUnlit = 0x808080, kEntry66 = 0x665544;

// The right and bottom edges lie outside a button, yet the halved sum still falls inside any
// rectangle at least one pixel wide and high.
plat::POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Setup picks the state in which the hit test refuses least: a message on show, sub-state 3 so
// that hiding is allowed, and skipping of unread text switched on. Replay voice still needs a
// newest line with a voice, which tests add through NewestVoice. Tests then call the engine's hit
// test, press, draw and action steps directly, mostly without running a frame.
class WindowButtons : public ScriptTest {
 protected:
  void SetUp() override {
    gScene->mode = ModeMessage;
    engine().subState = 3;
    gConfig.skipUnread = 1;
  }

  // Writes the pointer straight into the input state, so the hit test sees it at once with no
  // window message or frame in between.
  void MouseAt(int x, int y) {
    gMouse->x = x;
    gMouse->y = y;
  }
  // The pointer on button `b` of the current style.
  void OnButton(int b) {
    // Buttons count from 1 and the tables from 0. Style 1 alone uses the vertical table; style 2
    // shares the horizontal one with style 0.
    const RECT& r = (engine().windowStyle == 1 ? ButtonRectsV : ButtonRectsH)[b - 1];
    MouseAt(Centre(r).x, Centre(r).y);
  }
  std::uint8_t HitOn(int b) {
    OnButton(b);
    return engine().HitTestWindowButton();
  }
  void NewestVoice(const char* name, int count = 1) {
    // The newest line sits in row count - 1, so count must be at least 1. Earlier rows keep their
    // contents, which lets a test stack a newer line on an older one.
    gScene->backlogCount = count;
    std::strcpy(gScene->backlogVoice[count - 1], name);
  }
  // The lit picture: lit cells in one colour, the latched row (y 30 on) and
  // column (x 26 on) of the style in another.
  void LitPicture(int style) {
    // The two colours tell which part of the picture a drawing was copied from. Both latched areas
    // run to the picture's edge: 26 + 404 and 30 + 400 give 430.
    Image* lit = SolidImage(430, 430, 0xFF000000 | kLit);
    if (style == 1) {
      lit->FillRect(26, 0, 404, 430, 0xFF000000 | kLatched);
    } else {
      lit->FillRect(0, 30, 430, 400, 0xFF000000 | kLatched);
    }
    ReplaceImage(WindowButtonsLitImage, lit);
  }
  void Pictures() {
    // The screen, layer 0 and the window get different colours, so one pixel of a result shows its
    // source. The window picture is black and 164 high, the height of the strip from y 436 to 600;
    // black in a backdrop would mean the window was copied along.
    BackBuffer()->FillRect(0, 0, 800, 600, kBack);
    ImageTable[0]->FillRect(0, 0, 800, 600, kLayer0);
    ReplaceImage(WindowImage, SolidImage(800, 164, 0xFF000000));
  }
  void WriteSound(const std::string& relative) {
    auto path = std::filesystem::path(game.gameDir()) / relative;
    std::filesystem::create_directories(path.parent_path());
    // A failed assertion leaves this helper but not the test that called it, so the caller runs on
    // and fails later on the missing sound.
    ASSERT_TRUE(tool::WriteHostFile(path.string(), tool::EncodeOggVorbis(tool::MakeTone(22050, 1, 22050), 1, 22050)));
  }
};

TEST_F(WindowButtons, EachRectangleHoldsItsButtonWithoutItsRightAndBottomEdges) {
  // Without a voice on the newest line button 8 would be refused, and the loop over all nine
  // buttons would fail there.
  NewestVoice("v.ogg");
  for (int style : {0, 1}) {
    engine().windowStyle = static_cast<std::uint8_t>(style);
    const RECT* rects = style == 1 ? ButtonRectsV : ButtonRectsH;
    for (int b = 1; b <= 9; ++b) {
      const RECT& r = rects[b - 1];
      // The first and last pixels that belong to the button are tried: left and top count as
      // inside, and right - 1 and bottom - 1 are the last ones that do.
      MouseAt(r.left, r.top);
      EXPECT_EQ(engine().HitTestWindowButton(), b) << "style " << style;
      MouseAt(r.right - 1, r.bottom - 1);
      EXPECT_EQ(engine().HitTestWindowButton(), b) << "style " << style;
    }
  }
  engine().windowStyle = 0;
  // The two buttons share the edge x = 717. As a right edge is outside, 717 belongs to 8 and 716
  // is the last column of 7.
  MouseAt(717, 450);  // 7 ends where 8 begins
  EXPECT_EQ(engine().HitTestWindowButton(), 8);
  MouseAt(716, 450);
  EXPECT_EQ(engine().HitTestWindowButton(), 7);
  // The first four points miss the row of buttons to the left, to the right, above and below; the
  // last is far away from it.
  for (auto [x, y] : {std::pair{364, 450}, {795, 450}, {400, 441}, {400, 462}, {10, 10}}) {
    MouseAt(x, y);
    EXPECT_EQ(engine().HitTestWindowButton(), 0) << x << "," << y;
  }
}

TEST_F(WindowButtons, WhileSkipOrAutoRunsNoButtonLightsAndTheFirstClickTurnsItOff) {
  NewestVoice("v.ogg");
  for (int latched : {1, 2}) {
    for (int b = 1; b <= 9; ++b) {
      // The reference lets one loop body serve both modes. The number in latched is also the
      // button's own number: 1 for skip, 2 for auto.
      std::uint8_t& on = latched == 1 ? engine().skipMode : engine().autoMode;
      on = 1;
      // Rebuilds the state a latched button leaves behind: the mode flag, a press still running
      // and the number of the button that holds it.
      engine().buttonPressed = 1;
      engine().pressedButton = static_cast<std::uint8_t>(latched);
      EXPECT_EQ(HitOn(b), 0) << "button " << b;
      gMouse->left = 1;
      engine().HandleSystemKeys();
      EXPECT_EQ(on, 0);
      EXPECT_EQ(engine().buttonPressed, 0);
      EXPECT_EQ(gMouse->left, 0) << "the click is consumed";
      // The pointer has not moved to another button, so the same place lighting up now shows that
      // the running mode caused the refusal, not the position.
      EXPECT_EQ(HitOn(b), b);
    }
  }
}

TEST_F(WindowButtons, RefusalsByStateAndMode) {
  struct Case {
    const char* name;
    int button;
    int subState, replay, skipUnread, read;
    bool voice;
    bool lights;
  };
  // The first four rows change one thing at a time. Skip is refused when unread skipping is off,
  // the scene is unread and no replay runs; turning any one of these round lights the button
  // again.
  const Case cases[] = {
      {"skip over unread, skipping unread off", 1, 3, 0, 0, 0, false, false},
      {"skip over a read scene", 1, 3, 0, 0, 1, false, true},
      {"skip with skipping unread on", 1, 3, 0, 1, 0, false, true},
      {"skip over unread in a replay", 1, 3, 1, 0, 0, false, true},
      {"save in a replay", 3, 3, 1, 1, 0, false, false},
      {"load in a replay", 4, 3, 1, 1, 0, false, false},
      {"settings in a replay", 5, 3, 1, 1, 0, false, true},
      {"replay voice in a replay", 8, 3, 1, 1, 0, true, true},
      {"replay voice without a voice", 8, 3, 0, 1, 0, false, false},
      {"hide while typing", 9, 2, 0, 1, 0, false, false},
      {"hide in the wait", 9, 3, 0, 1, 0, false, true},
      {"backlog while typing", 6, 2, 0, 1, 0, false, true},
  };
  // Each row sets all the state it depends on, so the order of the rows does not matter.
  for (const Case& c : cases) {
    engine().subState = static_cast<std::uint8_t>(c.subState);
    engine().replayMode = static_cast<std::uint8_t>(c.replay);
    gConfig.skipUnread = static_cast<std::uint8_t>(c.skipUnread);
    // The read mark is looked up by scene number, so the scene and the mark at the same index have
    // to be set together.
    engine().sceneId = 7;
    gConfig.readMarks[7] = static_cast<std::uint8_t>(c.read);
    gScene->backlogCount = 1;
    std::strcpy(gScene->backlogVoice[0], c.voice ? "v.ogg" : "");
    EXPECT_EQ(HitOn(c.button), c.lights ? c.button : 0) << c.name;
  }
}

TEST_F(WindowButtons, ReplayVoiceIsRefusedWithoutANewestLineOrItsVoice) {
  // With no line the row before the first would be the last speaker row.
  std::strcpy(gScene->backlogSpeaker[255], "x.ogg");
  gScene->backlogCount = 0;
  EXPECT_EQ(HitOn(8), 0);
  NewestVoice("older.ogg", 1);
  // The older line has a voice and the newest has none. The refusal shows that the test looks at
  // the newest line alone and does not fall back to an earlier one.
  NewestVoice("", 2);
  EXPECT_EQ(HitOn(8), 0);
  NewestVoice("newest.ogg", 2);
  EXPECT_EQ(HitOn(8), 8);
  // A press made before the line went: the action finds no voice either.
  gScene->backlogCount = 0;
  // The press is set by hand because the hit test would refuse button 8 in this state. The action
  // has to check for the line itself, start no voice and still end the press.
  engine().buttonPressed = 1;
  engine().pressedButton = 8;
  engine().DoWindowButtonAction();
  EXPECT_EQ(VoiceSlots[0], nullptr);
  EXPECT_EQ(engine().buttonPressed, 0);
}

TEST_F(WindowButtons, APressTakesTheClickAndPlaysTheClickSoundUnlessSilent) {
  WriteSound("se/sys_010.ogg");
  gConfig.seVolume = 37;
  struct Case {
    int button, subState, replay;
    bool pressed, sound;
  };
  // Three outcomes are told apart: a press with the click sound, a silent press, and a click that
  // is consumed without a press, as for button 6 in sub-state 2. Button 8 is silent with or
  // without a replay; 3, 4 and 5 are silent in a replay, while 6 still sounds there.
  const Case cases[] = {
      {1, 3, 0, true, true},   {3, 3, 0, true, true},  {8, 3, 0, true, false}, {3, 3, 1, true, false},
      {4, 3, 1, true, false},  {5, 3, 1, true, false}, {8, 3, 1, true, false}, {6, 3, 1, true, true},
      {6, 2, 0, false, false}, {7, 2, 0, true, true},
  };
  for (const Case& c : cases) {
    const std::string name = "button " + std::to_string(c.button) + " sub-state " + std::to_string(c.subState) +
                             " replay " + std::to_string(c.replay);
    // Emptying the slot first means that a channel found there afterwards was made by this press
    // and not by an earlier row.
    delete SeSlots[0];
    SeSlots[0] = nullptr;
    engine().buttonPressed = engine().pressedButton = 0;
    engine().subState = static_cast<std::uint8_t>(c.subState);
    engine().replayMode = static_cast<std::uint8_t>(c.replay);
    gMouse->left = 1;
    engine().PressWindowButton(static_cast<std::uint8_t>(c.button), 0);
    EXPECT_EQ(gMouse->left, 0) << name;
    EXPECT_EQ(engine().buttonPressed, c.pressed ? 1 : 0) << name;
    EXPECT_EQ(engine().pressedButton, c.pressed ? c.button : 0) << name;
    EXPECT_EQ(SeSlots[0] != nullptr, c.sound) << name;
  }
  // The volume from the settings, 37, has reached the effect channels.
  EXPECT_EQ(SeChannel::CurrentVolume.load(), 37);
  // The click is heard.
  delete SeSlots[0];
  SeSlots[0] = nullptr;
  engine().buttonPressed = 0;
  engine().replayMode = 0;
  gMouse->left = 1;
  // Capture starts before the press so that the start of the sound is not lost. One non-zero
  // sample within the 200 ms is enough to count as heard.
  game.audio().StartCapture();
  engine().PressWindowButton(2, 0);
  game.clock().Advance(200);
  bool heard = false;
  for (std::int16_t s : game.audio().TakeCapture()) heard = heard || s != 0;
  EXPECT_TRUE(heard);
}

TEST_F(WindowButtons, NoPressWithoutAClickOrWhileAPressRuns) {
  // The button is valid but the mouse has no click, so nothing may start.
  engine().PressWindowButton(3, 0);
  EXPECT_EQ(engine().buttonPressed, 0);
  gMouse->left = 1;
  engine().PressWindowButton(0, 0);
  EXPECT_EQ(engine().buttonPressed, 0);
  // The click stays set when no button is under the pointer, and again below when a press is
  // already running; it is not used up by a call that refuses.
  EXPECT_EQ(gMouse->left, 1);
  engine().buttonPressed = 1;
  engine().pressedButton = 2;
  engine().PressWindowButton(3, 0);
  EXPECT_EQ(engine().pressedButton, 2);
  EXPECT_EQ(gMouse->left, 1);
}

TEST_F(WindowButtons, ARightClickEndsALatchedSkipOrAuto) {
  for (int b : {1, 2}) {
    std::uint8_t& on = b == 1 ? engine().skipMode : engine().autoMode;
    on = 1;
    engine().buttonPressed = 1;
    engine().pressedButton = static_cast<std::uint8_t>(b);
    // Everything is ready for button 4 to be pressed: it is hovered, it is passed in and a left
    // click is waiting. The right click has to win, ending the mode and clearing both clicks
    // before the press is considered.
    engine().hoveredButton = 4;
    gMouse->right = 1;
    gMouse->left = 1;
    engine().PressWindowButton(4, 0);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(engine().buttonPressed, 0);
    EXPECT_EQ(engine().pressedButton, 0);
    EXPECT_EQ(engine().hoveredButton, 0);
    EXPECT_EQ(gMouse->left, 0) << "the cleared click presses nothing";
    EXPECT_EQ(gMouse->right, 0);
  }
}

TEST_F(WindowButtons, TheFramePressesTheHoveredButtonInThePlayModes) {
  for (SceneMode m : {ModeMessage, ModeScript, ModeSystemMenu}) {
    gScene->mode = m;
    // A press left over from the previous mode would block the next one, so it is cleared. The
    // hovered button is set by hand.
    engine().buttonPressed = engine().pressedButton = 0;
    engine().hoveredButton = 3;
    game.Move(470, 450);
    game.ButtonDown(plat::WM_LBUTTONDOWN, 470, 450);
    game.RunFrame();
    // The release is delivered before the next mode starts; otherwise its click would arrive with
    // the button already held.
    game.ButtonUp(plat::WM_LBUTTONUP, 470, 450);
    game.Pump();
    // The screens' frames press nothing.
    EXPECT_EQ(engine().pressedButton, m == ModeSystemMenu ? 0 : 3) << int{m};
  }
}

TEST_F(WindowButtons, ALitButtonIsItsCellAtItsPlace) {
  // Style 2 is included to show that it draws from the same cells and places as style 0.
  for (int style : {0, 1, 2}) {
    engine().windowStyle = static_cast<std::uint8_t>(style);
    LitPicture(style == 1 ? 1 : 0);
    for (int b = 1; b <= 9; ++b) {
      BackBuffer()->FillRect(0, 0, 800, 600, kBack);
      engine().DrawWindowButtonPressed(static_cast<std::uint8_t>(b), 0);
      const ButtonCell& c = (style == 1 ? ButtonCellsV : ButtonCellsH)[b - 1];
      // Style 1 has a table of drawing positions apart from its hit rectangles, while the other
      // styles draw at the corner of the hit rectangle itself.
      const int x = style == 1 ? ButtonPosV[b - 1].x : ButtonRectsH[b - 1].left;
      const int y = style == 1 ? ButtonPosV[b - 1].y : ButtonRectsH[b - 1].top;
      EXPECT_EQ(ColourAt(BackBuffer(), x, y), kLit) << style << " " << b;
      EXPECT_EQ(ColourAt(BackBuffer(), x + c.width - 1, y + c.height - 1), kLit) << style << " " << b;
      // The pixels diagonally beyond both corners still show the background, which pins the drawn
      // size to exactly the cell's width and height.
      EXPECT_EQ(ColourAt(BackBuffer(), x + c.width, y + c.height), kBack) << style << " " << b;
      EXPECT_EQ(ColourAt(BackBuffer(), x - 1, y - 1), kBack) << style << " " << b;
    }
  }
  BackBuffer()->FillRect(0, 0, 800, 600, kBack);
  // Valid numbers run from 1 to 9. The values on either side, 0 for no button and 10, must draw
  // nothing rather than index outside the tables.
  engine().DrawWindowButtonPressed(0, 0);
  engine().DrawWindowButtonPressed(10, 0);
  EXPECT_EQ(ColourAt(BackBuffer(), 365, 442), kBack);
}

TEST_F(WindowButtons, SkipAndAutoLatchAndAreDrawnLatchedEveryFrame) {
  TraceLines events;
  for (int style : {0, 1}) {
    engine().windowStyle = static_cast<std::uint8_t>(style);
    LitPicture(style);
    for (int b : {1, 2}) {
      events.lines.clear();
      // Both modes start off, because an action begun with its mode already on would not show that
      // it switches the mode on.
      engine().skipMode = engine().autoMode = 0;
      gMouse->left = 1;
      engine().PressWindowButton(static_cast<std::uint8_t>(b), 0);
      for (int frame = 0; frame < 3; ++frame) {
        // The screen is wiped before each action, so the latched picture can be there afterwards
        // only if this very call drew it.
        BackBuffer()->FillRect(0, 0, 800, 600, kBack);
        engine().DoWindowButtonAction();
        const int i = b - 1;
        // In style 1 the latched picture is larger than the lit cell: it starts 2 pixels further
        // left and 1 higher and is 25 wide. The other styles put it exactly on the hit rectangle.
        const int x = style == 1 ? ButtonPosV[i].x - 2 : ButtonRectsH[i].left;
        const int y = style == 1 ? ButtonPosV[i].y - 1 : ButtonRectsH[i].top;
        const int w = style == 1 ? 25 : ButtonCellsH[i].width;
        const int h = style == 1 ? ButtonCellsV[i].height : ButtonCellsH[i].height;
        EXPECT_EQ(ColourAt(BackBuffer(), x, y), kLatched) << style << " " << b;
        EXPECT_EQ(ColourAt(BackBuffer(), x + w - 1, y + h - 1), kLatched) << style << " " << b;
        EXPECT_EQ(ColourAt(BackBuffer(), x + w, y + h), kBack) << style << " " << b;
      }
      EXPECT_EQ((b == 1 ? engine().skipMode : engine().autoMode), 1);
      EXPECT_EQ(engine().buttonPressed, 1);
      // Three calls leave one trace line: the first begins the action and the next two merely
      // draw.
      EXPECT_EQ(events.lines, std::vector<std::string>{"button\t" + std::to_string(b)}) << "the action begins once";
      // The next click ends it; style 1 puts the unlit button back on the page.
      ReplaceImage(WindowButtonsImage, SolidImage(800, 600, 0xFF000000 | kUnlit));
      // Layer 0 is repainted so that an unlit patch put back in an earlier pass cannot satisfy the
      // checks below.
      ImageTable[0]->FillRect(0, 0, 800, 600, kLayer0);
      gMouse->right = 1;
      EXPECT_EQ(engine().CancelSkipAuto(), 1);
      EXPECT_EQ(engine().buttonPressed, 0);
      EXPECT_EQ(gMouse->right, 0);
      const int i = b - 1;
      const std::uint32_t expected = style == 1 ? kUnlit : kLayer0;
      // The patch covers the latched picture's area: x - 2 to x + 22 is 25 pixels and y - 1 to y -
      // 2 + height is the full height. At x + 23 layer 0 shows again. In style 0 layer 0 stays
      // untouched throughout.
      EXPECT_EQ(ColourAt(ImageTable[0], ButtonPosV[i].x - 2, ButtonPosV[i].y - 1), expected);
      EXPECT_EQ(ColourAt(ImageTable[0], ButtonPosV[i].x + 22, ButtonPosV[i].y - 2 + ButtonCellsV[i].height), expected);
      EXPECT_EQ(ColourAt(ImageTable[0], ButtonPosV[i].x + 23, ButtonPosV[i].y), kLayer0);
      if (style == 1) {
        // Style 1 restores the button on the screen as well as on layer 0.
        EXPECT_EQ(ColourAt(BackBuffer(), ButtonPosV[i].x - 2, ButtonPosV[i].y - 1), kUnlit);
      }
    }
  }
}

TEST_F(WindowButtons, ScreenButtonsOpenTheirScreensOverPlayWithoutTheWindow) {
  struct Case {
    int button;
    SceneMode mode;
    bool backdrop;
  };
  const Case cases[] = {{3, ModeSave, true},
                        {4, ModeLoad, true},
                        {5, ModeConfig, true},
                        {6, ModeBacklog, true},
                        {7, ModeExitMenu, false}};
  for (const Case& c : cases) {
    Pictures();
    ReplaceImage(MenuBackdrop, nullptr);
    // Channels are placed in the voice slot and in the second effect slot so that the checks can
    // see the action remove them.
    VoiceSlots[0] = new VoiceChannel();
    SeSlots[1] = new SeChannel();
    gScene->mode = ModePageEnd;
    engine().openedFromPlay = 0;
    engine().hoveredButton = static_cast<std::uint8_t>(c.button);
    gMouse->left = 1;
    engine().PressWindowButton(static_cast<std::uint8_t>(c.button), 0);
    // Set after the press, so that it is the action that has to clear it.
    gMouse->right = 1;
    engine().DoWindowButtonAction();
    EXPECT_EQ(gScene->mode, c.mode) << c.button;
    EXPECT_EQ(gScene->previousMode, ModePageEnd) << c.button;
    EXPECT_EQ(engine().buttonPressed, 0);
    EXPECT_EQ(engine().pressedButton, 0);
    EXPECT_EQ(gMouse->left + gMouse->right, 0);
    EXPECT_EQ(VoiceSlots[0], nullptr) << c.button;
    EXPECT_EQ(SeSlots[1], nullptr) << c.button;
    EXPECT_EQ(engine().openedFromPlay, c.backdrop ? 1 : 0) << c.button;
    // Must stop the test on failure, since the pixel checks below read the backdrop.
    ASSERT_EQ(MenuBackdrop != nullptr, c.backdrop) << c.button;
    if (!c.backdrop) continue;
    EXPECT_EQ(engine().hoveredButton, 0);
    // The backdrop is the screen down to y 435 and layer 0 from y 436, where the window strip
    // begins. This is how the opened screen gets the play picture without its window.
    EXPECT_EQ(ColourAt(MenuBackdrop, 10, 435), kBack);
    EXPECT_EQ(ColourAt(MenuBackdrop, 10, 436), kLayer0);
    EXPECT_EQ(ColourAt(MenuBackdrop, 799, 599), kLayer0);
    EXPECT_EQ(ColourAt(BackBuffer(), 10, 500), kBack) << "the screen itself is left alone";
  }
}

TEST_F(WindowButtons, ReplayVoicePlaysTheNewestVoiceAtItsSpeakersVolume) {
  WriteSound("voice/may_001.ogg");
  WriteSound("voice/SAY_002.ogg");
  WriteSound("voice/ma_003.ogg");
  gConfig.voiceVolume[0] = 11;
  gConfig.voiceVolume[1] = 22;
  gConfig.voiceVolume[14] = 33;
  // The speaker is taken from the start of the file name, in either case of letters: SAY_ finds
  // entry 1. The names may_ and ma_ begin alike but must lead to different entries, 0 and 14.
  const std::pair<const char*, int> cases[] = {{"may_001.ogg", 11}, {"SAY_002.ogg", 22}, {"ma_003.ogg", 33}};
  for (auto [name, volume] : cases) {
    NewestVoice(name);
    delete VoiceSlots[0];
    VoiceSlots[0] = new VoiceChannel();  // a voice that has ended
    // A replay is the harder case: saving and loading are refused there, but hearing the voice
    // again is not.
    engine().replayMode = 1;
    EXPECT_EQ(HitOn(8), 8);
    gMouse->left = 1;
    engine().PressWindowButton(8, 0);
    EXPECT_EQ(SeSlots[0], nullptr) << "no click sound";
    engine().DoWindowButtonAction();
    ASSERT_NE(VoiceSlots[0], nullptr);
    // The slot held a channel already, so finding one there proves nothing; it must also be
    // playing.
    EXPECT_FALSE(VoiceSlots[0]->IsStopped()) << name;
    EXPECT_EQ(VoiceChannel::CurrentVolume.load(), volume) << name;
    EXPECT_EQ(engine().buttonPressed, 0);
  }
}

TEST_F(WindowButtons, HideTakesTheBackdropOfItsStyle) {
  for (int style : {0, 1, 2}) {
    // Hiding changes the screen, so each style starts from freshly painted pictures.
    Pictures();
    ReplaceImage(ImageTable[66], SolidImage(800, 600, 0xFF000000 | kEntry66));
    engine().windowStyle = static_cast<std::uint8_t>(style);
    engine().windowShown = 1;
    engine().windowHidden = 0;
    gKeyboard->space = 1;
    // Starts empty, so the full-screen rectangle found afterwards comes from the action.
    gScene->dirtyRect = RECT{};
    gMouse->left = 1;
    engine().PressWindowButton(9, 0);
    engine().DoWindowButtonAction();
    EXPECT_EQ(engine().windowHidden, 1);
    EXPECT_EQ(engine().windowShown, 0);
    EXPECT_EQ(gKeyboard->space, 0);
    EXPECT_EQ(gScene->dirtyRect, (RECT{0, 0, 800, 600}));
    // Style 1 keeps the page of layer 0 to show again and shows entry 66;
    // the others keep the screen and show layer 0.
    EXPECT_EQ(ColourAt(MenuBackdrop, 5, 5), style == 1 ? kLayer0 : kBack) << style;
    EXPECT_EQ(ColourAt(BackBuffer(), 5, 5), style == 1 ? kEntry66 : kLayer0) << style;
  }
}

}  // namespace
