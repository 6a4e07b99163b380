// The day logo, the eye-catches and the text cards on the virtual clock:
// the files each loads, what ends each early, what the screen shows at
// chosen moments and what the interludes leave behind.
#include "data/config_data.h"
#include "tests/script/play_fixture.h"

using namespace testing_support;

namespace {

using Interlude = PlayTest;

// Short scripts enter an interlude mode, and frames then run on the virtual clock until the script
// mode returns or a chosen subState is reached. Inputs are simulated by setting the mouse state or
// effectsOff before a frame, and have to be cleared before the next interlude starts, or they
// would shorten it too. Solid pictures with distinct sizes or colours tell which file landed in
// which layer and where it was drawn. Loops that wait for a state are capped, so an interlude that
// never gets there fails an expectation instead of hanging.
Bytes SetMode(SceneMode m) { return Cmd(3, 4, m); }
// The kind travels in the second operand byte, unlike the number of op 78 below, which is in the
// first.
Bytes EyeCatch(int kind) { return Cmd(53, 4, 0, static_cast<std::uint8_t>(kind)); }
Bytes NumberedEyeCatch(int number) { return Cmd(78, 4, static_cast<std::uint8_t>(number)); }
Bytes End() { return Cmd(1, 4); }

TEST_F(Interlude, TheDayLogoLoadsTheDaysPictures) {
  struct Case {
    int day;
    const char* files[4];  // layers 3 to 6
  };
  const Case cases[] = {
      {12, {"0212.bmp", "0212b.bmp", "february12.bmp", "february12b.bmp"}},
      {3, {"0203.bmp", "0203b.bmp", "february03.bmp", "february03b.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    // Widths 10 to 13 identify the files, so a picture loaded into the wrong layer shows up as a
    // wrong width.
    for (int i = 0; i < 4; ++i) WriteSolid(std::string("system/") + c.files[i], 10 + i, 4, kRed);
    engine().day = static_cast<std::uint8_t>(c.day);
    // The first frame runs the command that enters the mode and the second lets the mode load its
    // pictures.
    Run(SetMode(ModeDayLogo), 2);
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(ImageTable[3 + i], nullptr);
      EXPECT_EQ(ImageTable[3 + i]->Width(), 10 + i) << c.files[i];
    }
    // The interlude is hurried to its end so that the next day starts from the script mode.
    HoldCtrl();
    EXPECT_GT(FramesUntilScript(20), 0);
    gMouse->ctrl = 0;
  }
}

TEST_F(Interlude, UnderCtrlTheDayLogoEndsEachStepInOneFrame) {
  engine().day = 12;
  WriteSolid("system/day_base.bmp", 800, 600, kBlue);
  WriteSolid("system/0212.bmp", 100, 40, kRed);
  WriteSolid("system/february12.bmp", 200, 20, kGreen);
  WriteSolid("system/day_logo.bmp", 60, 20, kWhite);
  // This grey stands for whatever was on screen before the logo; it is expected back in layer 0
  // once the logo has ended.
  BackBuffer()->FillRect(0, 0, 800, 600, 0x404040);
  Run(SetMode(ModeDayLogo), 1);
  int frames = 0;
  while (mode() == ModeDayLogo && frames < 20) {
    // Ctrl is pressed again for each frame, because an interlude may clear the flag when it acts
    // on it.
    HoldCtrl();
    game.RunFrame();
    ++frames;
    if (engine().subState != 7) continue;
    // The finished card: the number, the month and the logo over the base.
    EXPECT_EQ(Screen(400, 240), kRed);
    // The number is 100 wide and centred on x 400, so it begins at 350 and column 349 still shows
    // the base.
    EXPECT_EQ(Screen(349, 240), kBlue);
    EXPECT_EQ(Screen(400, 282), kGreen);
    EXPECT_EQ(Screen(400, 320), kWhite);
    EXPECT_EQ(Screen(100, 100), kBlue);
  }
  EXPECT_EQ(frames, 10);
  // The screen is black at the end although layer 0 holds the earlier picture again.
  EXPECT_EQ(Screen(400, 240), 0u);
  EXPECT_EQ(LayerAt(0, 10, 10), 0x404040u);  // the picture shown before
  for (int layer = 1; layer <= 8; ++layer) EXPECT_EQ(ImageTable[layer], nullptr) << layer;
}

// How many frames each interlude takes with an input held throughout (at
// 100 ms of virtual time a frame).
TEST_F(Interlude, EachEndsEarlyOnlyOnItsOwnInputs) {
  struct Input {
    const char* name;
    // The lambdas capture nothing, which lets them convert to plain function pointers; the engine
    // is therefore passed in as an argument.
    void (*hold)(ScriptEngine&);
  };
  const Input inputs[] = {
      {"ctrl", [](ScriptEngine&) { HoldCtrl(); }},
      {"left", [](ScriptEngine&) { gMouse->left = 1; }},
      {"effects off", [](ScriptEngine& e) { e.effectsOff = 1; }},
  };
  struct Case {
    const char* name;
    Bytes entry;
    int shortFrames;
    // An entry of false means the input must not shorten the interlude. The day logo with the left
    // button held has to run for more than 20 frames, while Ctrl ends it in exactly 10.
    bool endedBy[3];  // ctrl, left, effects off
  };
  const Case cases[] = {
      {"day logo", SetMode(ModeDayLogo), 10, {true, false, true}},
      {"text cards", SetMode(ModeTextCardSequence), 9, {true, false, true}},
      {"eye-catch", EyeCatch(0), 6, {true, true, true}},
      {"numbered eye-catch", NumberedEyeCatch(3), 2, {true, true, false}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << c.name << " with " << inputs[i].name);
      Run(c.entry, 1);
      int frames = 0;
      // The cap and the upper bound below work together: a count of 1000 means the interlude never
      // returned to the script.
      while (mode() != ModeScript && frames < 1000) {
        inputs[i].hold(engine());
        game.clock().Advance(91, 10);
        game.RunFrame();
        ++frames;
      }
      if (c.endedBy[i]) {
        EXPECT_EQ(frames, c.shortFrames);
      } else {
        EXPECT_GT(frames, 20);
        EXPECT_LT(frames, 1000);
      }
      gMouse->ctrl = gMouse->left = 0;
      engine().effectsOff = 0;
    }
  }
}

TEST_F(Interlude, TheEyeCatchPictureSlidesInFromTheRight) {
  WriteSolid("system/eye_base.bmp", 800, 600, kBlue);
  WriteSolid("system/eye_p.bmp", 280, 170, kRed);
  Run(EyeCatch(0), 1);
  for (int i = 0; i < 200 && engine().subState != 3; ++i) {
    game.clock().Advance(50, 10);
    game.RunFrame();
  }
  ASSERT_EQ(engine().subState, 3);
  // The clock is set relative to the slide's own start, so the position at 240 ms does not depend
  // on how many frames it took to get here.
  AdvanceTo(engine().eyeCatchStart, 240);
  game.RunFrame();
  // At 240 ms the picture's left edge is at x 650, half faded in.
  EXPECT_EQ(Back(649, 450), kBlue);
  // The picture is half transparent at this moment, so the pixel is merely required to differ from
  // the base.
  EXPECT_NE(Back(650, 450), kBlue);
  EXPECT_EQ(Back(650, 409), kBlue);
  EXPECT_GT(FramesUntilScript(100, 50), 0);
  EXPECT_EQ(LayerAt(0, 600, 450), kRed);  // the finished card stays in layer 0
  // Column 499 still shows the base, so the picture comes to rest between there and 600, well left
  // of the 650 it had reached at 240 ms.
  EXPECT_EQ(LayerAt(0, 499, 450), kBlue);
  for (int layer = 1; layer <= 3; ++layer) EXPECT_EQ(ImageTable[layer], nullptr) << layer;
}

TEST_F(Interlude, AnEyeCatchOfAnotherKindReturnsAtOnce) {
  // The first frame only enters the mode; the handler turns the unknown kind away in the next one.
  // The end command gives the script something to run into after that.
  Run(Join({EyeCatch(1), End()}), 1);
  EXPECT_EQ(mode(), ModeEyeCatch);
  game.RunFrame();
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(Interlude, TheNumberedEyeCatchPicksItsPictures) {
  struct Case {
    int number;
    int backgroundWidth;  // 0: no panel
  };
  WriteSolid("system/EYE_P14.bmp", 700, 540, kRed);
  WriteSolid("system/EYE_P30.bmp", 730, 540, kRed);
  WriteSolid("bmp/bg07a.bmp", 900, 536, kGreen);
  // Number 0 gets the same 900 wide background as 14 although no number picture is written for it,
  // while 30 leaves layer 3 empty.
  for (const Case& c : {Case{14, 900}, Case{0, 900}, Case{30, 0}}) {
    SCOPED_TRACE(c.number);
    Run(NumberedEyeCatch(c.number), 2);
    EXPECT_EQ(engine().eyeCatchNumber, c.number);
    if (c.backgroundWidth) {
      ASSERT_NE(ImageTable[3], nullptr);
      EXPECT_EQ(ImageTable[3]->Width(), c.backgroundWidth);
    } else {
      EXPECT_EQ(ImageTable[3], nullptr);
    }
    EXPECT_EQ(Back(400, 300), kWhite);
    HoldCtrl();
    game.RunFrame();
    EXPECT_EQ(mode(), ModeScript);
    EXPECT_EQ(Back(400, 300), kWhite);
    // The key press is used up by ending the interlude, so it does not carry over into the script.
    EXPECT_EQ(gMouse->ctrl, 0);
    for (int layer = 1; layer <= 4; ++layer) EXPECT_EQ(ImageTable[layer], nullptr) << layer;
  }
}

TEST_F(Interlude, TheNumberedEyeCatchBuildsItsCardAndPanel) {
  // The number picture: opaque red everywhere its pieces are cut from.
  WriteSolid("system/EYE_P14.bmp", 800, 540, kRed);
  WriteSolid("bmp/bg07a.bmp", 900, 536, kGreen);
  Run(NumberedEyeCatch(14), 1);
  for (int i = 0; i < 400 && engine().subState != 7; ++i) {
    game.clock().Advance(20, 10);
    game.RunFrame();
  }
  ASSERT_EQ(engine().subState, 7);
  // The fixed bars and lines, the number, and the panel over the background.
  EXPECT_EQ(Back(48, 100), kRed);
  EXPECT_EQ(Back(778, 400), kRed);
  EXPECT_EQ(Back(300, 265), kRed);
  EXPECT_EQ(Back(100, 550), kRed);
  EXPECT_EQ(Back(100, 100), kRed);
  EXPECT_EQ(Back(10, 10), kWhite);
  EXPECT_TRUE(Near(Back(650, 300), kGreen, 20));
  EXPECT_EQ(Back(744, 300), kRed);  // the panel's frame line
  EXPECT_GT(FramesUntilScript(400, 20), 0);
  EXPECT_EQ(Back(400, 300), kWhite);
}

TEST_F(Interlude, TheTextCardsEndOnWhiteAndMarkTheScript) {
  // Cleared first so that the 2 found afterwards must come from this run.
  gConfig.scriptMark = 0;
  Run(SetMode(ModeTextCardSequence), 1);
  EXPECT_GT(FramesUntilScript(400, 91), 200);
  EXPECT_EQ(gConfig.scriptMark, 2);
  EXPECT_EQ(LayerAt(0, 10, 10), kWhite);
  EXPECT_EQ(Back(10, 10), kWhite);
  for (int layer = 1; layer <= 4; ++layer) EXPECT_EQ(ImageTable[layer], nullptr) << layer;
}

}  // namespace
