// The message display on the virtual clock: typing speeds, clicks, Ctrl and
// skip, auto with and without a voice, the speaker name, hiding the window,
// the page style's columns and its mid-text wait, the in-text voice, the
// silent pass of boxed text and the click-wait icon.
#include <string>
#include <vector>

#include "frame/input_state.h"
#include "platform/window.h"
#include "script/channel_slots.h"
#include "script/message_text.h"
#include "sound/sound_channel.h"
#include "tests/script/message_fixture.h"
#include "tools/lib/ogg_writer.h"
#include "tools/lib/pack_writer.h"

using namespace testing_support;

namespace {

// Turns a duration into a sample count before encoding a mono tone at 44100 Hz: 400 ms gives 44100
// x 400 / 1000 = 17640 samples. The product is an int, so durations beyond about 48 seconds would
// overflow it.
std::string Ogg(int milliseconds) {
  auto bytes = tool::EncodeOggVorbis(tool::MakeTone(44100 * milliseconds / 1000, 1, 44100), 1, 44100);
  return std::string(bytes.begin(), bytes.end());
}

class Display : public MessageTest {
 protected:
  // Starts a script and runs until its first message types.
  void Begin(const Bytes& script) {
    Run(script, 1);
    // Stops on the frame that enters sub-state 2, before the test's own frames, so callers can
    // count from there. A caller that starts a second script must first set the sub-state to 0, or
    // a value left by the previous line could be taken for this one's.
    for (int i = 0; i < 20 && !(mode() == ModeMessage && engine().subState == 2); ++i) game.RunFrame();
    // A failed ASSERT here returns from Begin alone; the calling test still runs on.
    ASSERT_EQ(engine().subState, 2);
  }
  void HoldCtrl() { game.KeyDown(plat::VK_CONTROL); }
  void ReleaseCtrl() { game.KeyUp(plat::VK_CONTROL); }
  // Plays a voice of `ms` on voice slot 0, as a voice command would.
  void PlayVoice(int ms) {
    dir.Write("voice/line.ogg", Ogg(ms));
    // The slot is a plain pointer that the next line overwrites, so a channel left by an earlier
    // case has to be released first.
    EmptyVoiceSlot(0);
    VoiceSlots[0] = new VoiceChannel();
    ASSERT_TRUE(VoiceSlots[0]->OpenByName("line.ogg"));
    VoiceSlots[0]->Play(false);
  }
};

TEST_F(Display, TypingSpeeds) {
  const std::string text = Repeat(kA, 6);
  // 100: the whole text in the first typing frame.
  Begin(Join({MessageCmd(text), EndCmd()}));
  game.RunFrame();
  EXPECT_EQ(engine().subState, 3);
  // textIndex counts bytes, not characters: six two-byte characters make 12.
  EXPECT_EQ(engine().textIndex, 12);
}

TEST_F(Display, SpeedFiftyWaitsMoreThanFiftyMillisecondsACharacter) {
  gConfig.textSpeed = 50;
  Begin(Join({MessageCmd(Repeat(kA, 6)), EndCmd()}));
  std::vector<std::uint32_t> typedAt;
  // Taken before any further frame, so the first character also counts as a change and six
  // characters give six times.
  int last = engine().textIndex;
  for (int i = 0; i < 200 && engine().subState != 3; ++i) {
    game.RunFrame();
    if (engine().textIndex != last) typedAt.push_back(game.clock().Now());
    last = engine().textIndex;
  }
  ASSERT_EQ(typedAt.size(), 6u);
  for (std::size_t i = 1; i < typedAt.size(); ++i) {
    // The clock moves in whole frames, so a gap overshoots 50 ms by part of a frame; the upper
    // bound leaves room for that and still catches a skipped step.
    EXPECT_GT(typedAt[i] - typedAt[i - 1], 50u);
    EXPECT_LT(typedAt[i] - typedAt[i - 1], 70u);
  }
}

TEST_F(Display, AClickCompletesTheTextThenAnotherLeavesIt) {
  gConfig.textSpeed = 0;
  Begin(Join({MessageCmd(Repeat(kA, 10)), EndCmd()}));
  game.RunFrame();
  // The first character comes without a delay: one frame, one character, two bytes.
  EXPECT_EQ(engine().textIndex, 2);
  game.RunFrames(30);  // 100 ms a character
  // Below 20 means that at least one of the ten characters is still untyped, so the click that
  // follows has something to complete.
  EXPECT_LT(engine().textIndex, 20);
  // Held through the delay, the click completes the text.
  game.ButtonDown(plat::WM_LBUTTONDOWN, 5, 5);
  // Two frames, where Click() holds the button for one.
  game.RunFrames(2);
  game.ButtonUp(plat::WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(engine().textIndex, 20);
  EXPECT_EQ(engine().subState, 3);
  EXPECT_EQ(mode(), ModeMessage);
  Click();
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(Display, CtrlOverUnreadTextTypesAndWaitsUnlessUnreadMaySkip) {
  dir.Write("se/s.ogg", Ogg(100));
  // The sound command takes 7 bytes and the five characters 10, 17 in all. After one typed
  // character the index is therefore 7 + 2 = 9.
  const std::string text = "#b(0)s#" + Repeat(kA, 5);
  for (int skipUnread : {0, 1}) {
    SCOPED_TRACE(skipUnread);
    gConfig.skipUnread = static_cast<std::uint8_t>(skipUnread);
    gConfig.textSpeed = 50;
    engine().SetSubState(0);
    // Both passes share one engine. A sound left in slot 1 by the first pass would fail the second
    // pass's check that skipped text plays none.
    EmptySeSlot(1);
    Begin(Join({SceneCmd(3), MessageCmd(text), EndCmd()}));
    HoldCtrl();
    game.RunFrame();
    if (skipUnread == 0) {
      // Types a character at a time (Ctrl cuts the delay) and plays its sound.
      EXPECT_EQ(engine().textIndex, 9);
      EXPECT_NE(SeSlots[1], nullptr);
      ASSERT_TRUE(RunUntilWaiting());
      game.RunFrames(5);
      EXPECT_EQ(mode(), ModeMessage);  // Ctrl does not leave an unread line
    } else {
      EXPECT_EQ(engine().textIndex, static_cast<int>(text.size()));
      EXPECT_EQ(SeSlots[1], nullptr);  // skipped text plays no sound
      game.RunFrame();
      EXPECT_NE(mode(), ModeMessage);
    }
    ReleaseCtrl();
    // Gives the engine a frame with the key up, so the next pass does not begin typing with Ctrl
    // still held.
    game.RunFrame();
  }
}

TEST_F(Display, SkipEndsAtUnreadTextAndRunsOverReadText) {
  engine().skipMode = 1;
  engine().buttonPressed = 1;
  Begin(Join({SceneCmd(4), MessageCmd("ab"), EndCmd()}));
  // Reaching unread text clears both the skip mode and the pressed button, not just the first.
  EXPECT_EQ(engine().skipMode, 0);
  EXPECT_EQ(engine().buttonPressed, 0);
  // Marked before the script runs, so its text already counts as read when skip meets it.
  MarkSceneRead(5);
  engine().skipMode = 1;
  Run(Join({SceneCmd(5), MessageCmd("ab"), EndCmd()}), 1, "u.s");
  engine().SetSubState(0);
  ASSERT_TRUE(RunUntil(ModeTitle, 20));
  EXPECT_EQ(engine().skipMode, 1);
}

TEST_F(Display, AutoLeavesAfterItsDelayOrTheVoicesEnd) {
  const struct {
    int autoSpeed, voiceMs;
    std::uint32_t minWait, maxWait;
  } cases[] = {
      {100, 0, 1, 12},       // more than 0 ms: the first frame after
      {200, 0, 1, 12},       // a delay below zero has passed
      {90, 0, 301, 312},     // 3000 - 2700
      {100, 500, 480, 700},  // whatever the speed, the voice's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autoSpeed);
    gConfig.autoSpeed = static_cast<std::uint8_t>(c.autoSpeed);
    engine().autoMode = 1;
    engine().SetSubState(0);
    Begin(Join({MessageCmd("a"), EndCmd()}));
    // The voice starts after typing has begun but before the frame that completes the text. It is
    // thus slightly ahead of textDoneTime, which is why 500 ms of voice may give a wait of only
    // 480.
    if (c.voiceMs) PlayVoice(c.voiceMs);
    game.RunFrame();
    ASSERT_EQ(engine().subState, 3);
    // The engine keeps the time signed while the clock is unsigned; the cast keeps the subtraction
    // below in unsigned arithmetic.
    const std::uint32_t done = static_cast<std::uint32_t>(engine().textDoneTime);
    for (int i = 0; i < 200 && mode() == ModeMessage; ++i) game.RunFrame();
    const std::uint32_t waited = game.clock().Now() - done;
    EXPECT_TRUE(RunUntil(ModeTitle, 3));
    EXPECT_GE(waited, c.minWait);
    EXPECT_LE(waited, c.maxWait);
    EXPECT_EQ(VoiceSlots[0], nullptr);
  }
}

TEST_F(Display, APressRunningKeepsTheBottomWindowsLineButNotTheLetterbox) {
  engine().buttonPressed = 1;
  Begin(Join({MessageCmd("a"), StyleCmd(2), MessageCmd("b"), EndCmd()}));
  ASSERT_TRUE(RunUntilWaiting());
  Click();
  EXPECT_EQ(mode(), ModeMessage);
  // With the flag cleared the same click leaves the line, which shows that the flag alone held it.
  engine().buttonPressed = 0;
  Click();
  ASSERT_TRUE(RunUntilWaiting());
  engine().buttonPressed = 1;
  Click();
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(Display, TheSpeakerIsNamedOverItsLineAndGoneAfterIt) {
  Begin(Join({MessageCmd(kSpeakerMark + "\x96\xBC\x91\x4F"), MessageCmd("a"), MessageCmd("b"), EndCmd()}));
  // 96 - ((4 - 2) / 2) x 12 = 84, y 452 (16 on the composite).
  EXPECT_TRUE(White(WindowComposite, 85, 17));
  // The first probe sits one pixel inside the name's left edge, 84 + 1; 26 pixels further right
  // falls in the second character.
  EXPECT_TRUE(White(WindowComposite, 85 + 26, 17));
  ASSERT_TRUE(RunUntilWaiting());
  Click();
  EXPECT_EQ(engine().speaker, nullptr);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_FALSE(White(WindowComposite, 85, 17));
  // Not white could still be a leftover glyph edge; the exact window colour shows the name was
  // wiped.
  EXPECT_EQ(At(WindowComposite, 85, 17), kWindowColour);
}

TEST_F(Display, SpaceHidesTheWindowAndAClickOnlyShowsItAgain) {
  Begin(Join({MessageCmd("a"), EndCmd()}));
  ASSERT_TRUE(RunUntilWaiting());
  game.KeyDown(plat::VK_SPACE);
  game.RunFrame();
  game.KeyUp(plat::VK_SPACE);
  EXPECT_EQ(engine().windowHidden, 1);
  EXPECT_EQ(engine().windowShown, 0);
  ASSERT_NE(MenuBackdrop, nullptr);
  // Idle frames: the window has to stay hidden until something is pressed.
  game.RunFrames(3);
  Click();
  EXPECT_EQ(engine().windowHidden, 0);
  EXPECT_EQ(engine().windowShown, 1);
  EXPECT_EQ(MenuBackdrop, nullptr);
  EXPECT_EQ(mode(), ModeMessage);
  Click();
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(Display, TheLeftArrowOpensTheBacklogFromTheLetterbox) {
  Begin(Join({StyleCmd(2), MessageCmd("a"), EndCmd()}));
  ASSERT_TRUE(RunUntilWaiting());
  game.KeyDown(plat::VK_LEFT);
  game.RunFrame();
  EXPECT_EQ(mode(), ModeBacklog);
  // The mode being left is recorded, so the backlog knows which mode it was opened from.
  EXPECT_EQ(gScene->previousMode, ModeMessage);
  EXPECT_NE(MenuBackdrop, nullptr);
}

TEST_F(Display, LeavingStopsTheVoiceOnlyWhenAskedAndAutoKeepsTheSound) {
  const struct {
    int style, stopVoice;
    bool byAuto, voiceKept, soundKept;
  } cases[] = {
      {0, 0, false, true, false},
      {0, 1, false, false, false},
      {2, 0, false, false, false},  // the letterbox always stops it
      {0, 1, true, false, true},    // auto waits for the voice and leaves the sound
  };
  dir.Write("se/s.ogg", Ogg(3000));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << c.stopVoice << c.byAuto);
    gConfig.stopVoiceOnAdvance = static_cast<std::uint8_t>(c.stopVoice);
    gConfig.autoSpeed = 100;
    engine().autoMode = c.byAuto;
    engine().SetSubState(0);
    Begin(Join({StyleCmd(c.style), MessageCmd("#b(0)s#a"), EndCmd()}));
    // By click, 3000 ms outlasts the case, so an empty slot means the voice was stopped, not that
    // it ran out. Auto has to wait for the end, so its voice is short enough for the 100 frames
    // below.
    PlayVoice(c.byAuto ? 50 : 3000);
    ASSERT_TRUE(RunUntilWaiting());
    if (!c.byAuto) Click();
    ASSERT_TRUE(RunUntil(ModeTitle, 100));
    EXPECT_EQ(VoiceSlots[0] != nullptr, c.voiceKept);
    EXPECT_EQ(SeSlots[1] != nullptr, c.soundKept);
  }
}

TEST_F(Display, LongTextsEndingInPartialMarksFinish) {
  // Both texts are 255 bytes, the most the command's one-byte length can hold: 127 x 2 + 1, and
  // 126 x 2 + 2 + 1. The first ends in a lone lead byte, the second in a cell mark with one digit
  // instead of two.
  for (const std::string& text : {Repeat(kA, 127) + "\x82", Repeat(kA, 126) + kCell + "0"}) {
    engine().SetSubState(0);
    Begin(Join({MessageCmd(text), EndCmd()}));
    ASSERT_TRUE(RunUntilWaiting(3));
    // Typing must land exactly on the length; taking the last byte as half of a pair would step to
    // 256.
    EXPECT_EQ(engine().textIndex, 255);
    Click();
    EXPECT_EQ(mode(), ModeScript);
  }
}

class PageStyle : public Display {
 protected:
  // Switches to the page style and starts typing.
  void BeginPage(const Bytes& messages) {
    Run(Join({StyleCmd(1), messages, EndCmd()}), 1);
    // Waits for the mode only, not for sub-state 2, and allows far more frames than Begin does.
    ASSERT_TRUE(RunUntil(ModeMessage, 200));
  }
};

TEST_F(PageStyle, AThreeColumnTextLeavesThePenAtTheFourth) {
  BeginPage(Join({MessageCmd(Repeat(kA, 60)), MessageCmd(kA)}));
  ASSERT_TRUE(RunUntilWaiting());
  // Columns run right to left, 42 pixels apart: 712 - 126 = 586. lineCount stays at 1 because it
  // counts messages, not columns.
  EXPECT_EQ(engine().penX, 712 - 3 * 42);
  EXPECT_EQ(engine().lineCount, 1);
  Click();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(engine().lineCount, 2);
  EXPECT_EQ(engine().penX, 712 - 4 * 42);
  EXPECT_EQ(gScene->backlogCount, 2);
}

TEST_F(PageStyle, ThePageEndMarkWaitsForAClickThenTypingGoesOnAfterIt) {
  BeginPage(MessageCmd(kA + kPageEnd + kA));
  ASSERT_TRUE(RunUntil(ModePageEnd, 20));
  EXPECT_EQ(engine().subState, 3);
  // Two bytes of text and two of the mark: the index is already past the mark, so typing resumes
  // without meeting it again.
  EXPECT_EQ(engine().textIndex, 4);
  game.RunFrames(5);
  EXPECT_EQ(mode(), ModePageEnd);
  Click();
  EXPECT_EQ(mode(), ModeMessage);
  EXPECT_EQ(engine().subState, 2);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(engine().textIndex, 6);
  // Two characters of 22 pixels each below the start at 12; the mark itself takes no room in the
  // column.
  EXPECT_EQ(engine().penY, 12 + 44);
}

TEST_F(Display, AnInTextVoiceFoundOnlyInTheArchivePlays) {
  auto ogg = Ogg(400);
  dir.Write("voice.dat", [&] {
    auto archive = tool::WritePackArchive({tool::MakePackItem("v1.ogg", tool::Bytes(ogg.begin(), ogg.end()), 0)});
    return std::string(archive.begin(), archive.end());
  }());
  gConfig.autoSpeed = 3;  // no voice plays yet: the wait has passed at once
  Begin(Join({MessageCmd("a#v(1)v1.wav#b"), EndCmd()}));
  game.RunFrame();
  EXPECT_EQ(mode(), ModePendingVoice);
  // The script names v1.wav, but the extension is swapped for .ogg, the name the archive holds.
  EXPECT_EQ(std::string(engine().pendingVoice), "v1.ogg");
  game.RunFrames(3);
  ASSERT_NE(VoiceSlots[0], nullptr);
  EXPECT_FALSE(VoiceSlots[0]->IsStopped());
  EXPECT_EQ(mode(), ModeMessage);
  ASSERT_TRUE(RunUntilWaiting());
  // One byte for a, 12 for the whole voice command with its closing mark, one for b.
  EXPECT_EQ(engine().textIndex, 14);
}

TEST_F(Display, ThePendingVoiceWaitsForTheLinesVoiceOrAClick) {
  gConfig.autoSpeed = 0;  // 5000 ms without a voice
  Begin(Join({MessageCmd("a#v(1)x#b"), EndCmd()}));
  PlayVoice(300);
  game.RunFrame();
  ASSERT_EQ(mode(), ModePendingVoice);
  const std::uint32_t start = game.clock().Now();
  for (int i = 0; i < 100 && engine().subState == 0; ++i) game.RunFrame();
  // The voice began a frame before the start time was taken, so less than its full 300 ms remains
  // to be measured.
  EXPECT_GE(game.clock().Now() - start, 250u);
  EXPECT_EQ(engine().subState, 1);
  ASSERT_TRUE(RunUntil(ModeMessage, 5));
  // Without a voice only a click ends the wait this early.
  EmptyVoiceSlot(0);
  // Puts the engine back into the pending wait by hand, with a fresh done time, so the 5000 ms
  // cannot run out during the 20 frames below.
  engine().SetSubState(0);
  gScene->mode = ModePendingVoice;
  engine().textDoneTime = static_cast<std::int32_t>(game.clock().Now());
  game.RunFrames(20);
  EXPECT_EQ(engine().subState, 0);
  Click();
  EXPECT_EQ(engine().subState, 1);
}

TEST_F(Display, BoxedTextPassesSilently) {
  Run(Join({SceneCmd(9), BoxCmd("a"), EndCmd()}), 2);
  ASSERT_EQ(mode(), ModePassMessage);
  // Probes the box's own position from BoxCmd's defaults, where drawn text would change the pixel.
  const std::uint32_t before = At(BackBuffer(), 10, 20);
  game.RunFrames(3);
  EXPECT_EQ(gScene->backlogCount, 1);
  EXPECT_TRUE(IsSceneRead(9));
  EXPECT_EQ(At(BackBuffer(), 10, 20), before);
  // No click is sent: boxed text moves on by itself.
  ASSERT_TRUE(RunUntil(ModeTitle, 3));
}

TEST_F(Display, TheClickWaitIconStepsThroughItsCells) {
  engine().SetSubState(3);
  // The icon is driven without a script: the sub-state, start time and frame set here are what the
  // drawing works from, and the clock moves only when advanced.
  engine().clickWaitStart = static_cast<std::int32_t>(game.clock().Now());
  engine().clickWaitFrame = 0;
  gScene->mode = ModeMessage;
  Image* screen = BackBuffer();
  engine().DrawClickWaitIcon(735, 560);
  EXPECT_EQ(At(screen, 736, 561), kWaitCells[0]);
  game.clock().Advance(361);
  engine().DrawClickWaitIcon(735, 560);
  EXPECT_EQ(engine().clickWaitFrame, 1);
  EXPECT_EQ(At(screen, 736, 561), kWaitCells[1]);
  for (int i = 0; i < 3; ++i) {
    game.clock().Advance(361);
    engine().DrawClickWaitIcon(735, 560);
  }
  EXPECT_EQ(engine().clickWaitFrame, 0);  // four frames, then the first again
  // Auto shows no icon; neither does typing.
  screen->FillRect(735, 560, 33, 24, 0);
  engine().autoMode = 1;
  engine().DrawClickWaitIcon(735, 560);
  // Auto is switched off before typing is tried, so each condition has to suppress the icon on its
  // own.
  engine().autoMode = 0;
  engine().SetSubState(2);
  engine().DrawClickWaitIcon(735, 560);
  EXPECT_EQ(At(screen, 736, 561), 0u);
  // The page style in mode 3: five 28x18 cells every 80 ms at (x + 16, y + 18).
  engine().windowStyle = 1;
  engine().SetSubState(3);
  // Starts on the last of the five cells, so a single step has to wrap to 0.
  engine().clickWaitFrame = 4;
  game.clock().Advance(81);
  engine().DrawClickWaitIcon(100, 100);
  EXPECT_EQ(engine().clickWaitFrame, 0);
  // One pixel inside the shifted cell: 100 + 16 + 1 and 100 + 18 + 1.
  EXPECT_EQ(At(screen, 117, 119), kWaitCells[0]);
}

}  // namespace
