// The script's voice commands and the two voice modes: the level by speaker
// and name prefix, the mute and skip rules, the name kept for the backlog,
// waiting for a voice's real end (mode 52) and stopping one (mode 53).
#include <cstring>

#include "sound/sound_channel.h"
#include "tests/script/sound_script_fixture.h"

using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;

// Short command scripts run in a SoundGame, and the calls traced on the voice channels are
// compared with the expected lines. Voice loads and starts slot 0 in one step, while VoicePrep and
// VoicePrepAlways only fill a slot that VoicePlay starts later for a given speaker. Waiting and
// stopping are scene modes instead: the command stores its slot in waitVoiceSlot, and the
// following frames do the work and return to ModeScript. Slots and modes are globals, so the tests
// check them beside the trace.
TEST(VoiceCommands, LevelsMutesAndSkips) {
  // The expected level is 20 plus the speaker number: VoicePlay(3, 5) gives 25. Voice takes the
  // speaker from the name's prefix, whatever its case, so nar0001 falls to speaker 14 and level
  // 34. An empty list means no channel call was traced, as for speaker 18 or slot 20. A muted
  // VoicePlay leaves the slot prepared: slot 2 stays silent for speakers 14 and 0, then plays for
  // speaker 1.
  RunTraceCases({
      {"MAY in capitals is speaker 0", {}, {Voice("MAY0001")}, {"voice 0 level 20", "voice 0 play MAY0001.ogg"}},
      {"say is speaker 1", {}, {Voice("say0001.wav", 1)}, {"voice 0 level 21", "voice 0 loop say0001.ogg"}},
      {"any other is speaker 14", {}, {Voice("nar0001")}, {"voice 0 level 34", "voice 0 play nar0001.ogg"}},
      {"a new line's voice replaces the last",
       {},
       {Voice("may0001"), Voice("say0001")},
       {"voice 0 level 20", "voice 0 play may0001.ogg", "voice 0 stop", "voice 0 level 21",
        "voice 0 play say0001.ogg"}},
      {"a missing voice", {}, {Voice("may0404")}, {}},
      {"voices off", {.voiceOff = 1}, {Voice("may0001")}, {}},
      {"Ctrl skipping", kCtrlSkipping, {Voice("may0001"), VoicePrep(1, "may0001"), VoicePlay(1, 3)}, {}},
      {"Ctrl over an unread scene",
       kCtrlOverUnread,
       {Voice("may0001"), VoicePrep(1, "say0001"), VoicePlay(1, 3)},
       {"voice 0 level 20", "voice 0 play may0001.ogg", "voice 1 level 23", "voice 1 play say0001.ogg"}},
      {"skip over a read scene", {.read = true, .skipMode = true}, {Voice("may0001")}, {}},
      {"skip over unread text that is skipped", {.skipUnread = 1, .skipMode = true}, {Voice("may0001")}, {}},
      {"skip over unread text that is not skipped",
       {.skipMode = true},
       {Voice("may0001")},
       {"voice 0 level 20", "voice 0 play may0001.ogg"}},
      {"prepared, then played by speaker 5",
       {},
       {VoicePrep(3, "nar0001"), VoicePlay(3, 5)},
       {"voice 3 level 25", "voice 3 play nar0001.ogg"}},
      {"prepared without checks", kCtrlSkipping, {VoicePrep(3, "nar0001"), VoicePrepAlways(4, "nar0001")}, {}},
      {"speakers 14 and 0 muted",
       {.voiceOff2 = 1},
       {VoicePrep(2, "nar0001"), VoicePlay(2, 14), VoicePlay(2, 0), VoicePlay(2, 1)},
       {"voice 2 level 21", "voice 2 play nar0001.ogg"}},
      {"speaker 1 muted",
       {.voiceOff1 = 1},
       {VoicePrep(2, "nar0001"), VoicePlay(2, 1), VoicePlay(2, 14)},
       {"voice 2 level 34", "voice 2 play nar0001.ogg"}},
      {"an empty slot plays nothing", {}, {VoicePlay(6, 5)}, {}},
      {"a missing voice is not prepared", {}, {VoicePrepAlways(6, "nar0404"), VoicePlay(6, 5)}, {}},
      {"slots outside 0..19, speakers outside 0..17",
       {},
       {VoicePrep(2, "nar0001"), VoicePlay(2, 18), VoicePlay(2, 255), VoicePrep(20, "nar0001"),
        VoicePrepAlways(255, "nar0001"), VoicePlay(20, 5)},
       {}},
  });
}

TEST(VoiceCommands, PreparedSlots) {
  // Both commands leave the trace empty, so only the slots show that VoicePrep obeys the skip and
  // VoicePrepAlways does not.
  SoundGame s(kCtrlSkipping);
  s.Run({VoicePrep(3, "nar0001"), VoicePrepAlways(4, "nar0001")});
  EXPECT_EQ(VoiceSlots[3], nullptr);  // skipped while Ctrl skips
  ASSERT_NE(VoiceSlots[4], nullptr);
  EXPECT_TRUE(VoiceSlots[4]->IsStopped());  // prepared, not playing
}

TEST(VoiceCommands, NameKeptForTheBacklog) {
  struct Case {
    const char* name;
    SoundSetup setup;
    std::initializer_list<Bytes> script;
    const char* voiceName;
  };
  // The name is kept even where nothing sounds, with voices off or Ctrl skipping, so recording
  // must not depend on playback.
  const Case cases[] = {
      {"a line's voice", {}, {Voice("MAY0001.wav")}, "MAY0001.ogg"},
      {"recorded while voices are off", {.voiceOff = 1}, {Voice("may0001")}, "may0001.ogg"},
      {"recorded while Ctrl skips", kCtrlSkipping, {Voice("may0001")}, "may0001.ogg"},
      {"the letterbox style keeps none", {.style = 2}, {Voice("may0001")}, ""},
      {"a prepared voice", {}, {VoicePrep(7, "say0001")}, "say0001.ogg"},
      {"a voice prepared without checks is not recorded", {}, {VoicePrepAlways(7, "say0001")}, "old.ogg"},
      {"before the first backlog entry", {.backlog = 0}, {Voice("may0001"), VoicePrep(7, "may0001")}, "old.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundGame s(c.setup);
    // A known old name separates two outcomes: the letterbox style empties the field, while a
    // command that records nothing leaves old.ogg in place.
    std::strcpy(gEngine->voiceName, "old.ogg");
    s.Run(c.script);
    EXPECT_STREQ(gEngine->voiceName, c.voiceName);
  }
}

TEST(VoiceCommands, BeforeTheFirstEntryTheLevelFollowsTheOldName) {
  // With no backlog entry the new name is not stored, yet the level is still chosen from
  // voiceName. The old SAY prefix therefore gives speaker 1 and level 21, although the file played
  // is may0001.ogg.
  SoundGame s({.backlog = 0});
  std::strcpy(gEngine->voiceName, "SAY0099.ogg");
  s.Run({Voice("may0001")});
  EXPECT_EQ(s.lines, (Lines{"voice 0 level 21", "voice 0 play may0001.ogg"}));
}

TEST(VoiceCommands, LongNameIsCutAtACharacter) {
  // 254 bytes and a lead byte: with ".ogg" the name's last character would
  // straddle the 256-byte field's end.
  const std::string name = std::string(254, 'm') + "\x82";
  SoundGame s;
  s.Run({Voice(name), VoicePrep(19, name)});
  // The field holds 255 bytes and a terminator. A plain cut at 255 would keep the lead byte
  // without its second half, so the name ends one byte earlier, after the 254 letters.
  EXPECT_EQ(std::string(gEngine->voiceName), std::string(254, 'm'));
  EXPECT_EQ(gEngine->voiceName[255], 0);
  EXPECT_TRUE(s.game.dialogs().boxes().empty());
}

// Mode 52 on the slot waited for: one frame to start, one that finds it over,
// one that clears all twenty slots.
TEST(VoiceModes, WaitOnAnEmptySlotClearsEverySlot) {
  // Slot 5 is valid but empty; 20 and 255 lie outside 0..19 and must behave the same, without
  // being used as an index.
  for (int slot : {5, 20, 255}) {
    SCOPED_TRACE(slot);
    SoundGame s;
    s.Run({VoicePrepAlways(0, "nar0001"), VoicePrepAlways(19, "may0001"), WaitVoice(slot)});
    EXPECT_EQ(gScene->mode, ModeWaitSoundEnd);
    EXPECT_EQ(gEngine->waitVoiceSlot, slot);
    s.game.RunFrames(2);
    EXPECT_EQ(gScene->mode, ModeWaitSoundEnd);
    // The wait is known to be over here, but the slots are still filled; the clearing belongs to
    // the next frame.
    EXPECT_EQ(gEngine->subState, 2);
    EXPECT_NE(VoiceSlots[0], nullptr);
    s.game.RunFrame();
    EXPECT_EQ(gScene->mode, ModeScript);
    EXPECT_EQ(gEngine->subState, 0);
    EXPECT_EQ(gEngine->waitVoiceSlot, 0);
    for (VoiceChannel* voice : VoiceSlots) EXPECT_EQ(voice, nullptr);
    // Prepared voices leave no level or play line, so the trace holds just the stops of the two
    // filled slots, in slot order.
    EXPECT_EQ(s.lines, (Lines{"voice 0 stop", "voice 19 stop"}));
  }
}

TEST(VoiceModes, WaitLastsTheVoicesRealLength) {
  SoundGame s;
  s.Run({Voice("nar0001")});
  // Taken between the two runs, once the voice has started and before the wait command, so the
  // measured time includes whatever the second run itself takes.
  const std::uint32_t start = s.game.clock().Now();
  s.Run({WaitVoice(0)});
  ASSERT_TRUE(s.game.RunUntilMode(ModeScript, 500));
  const std::uint32_t waited = s.game.clock().Now() - start;
  // The buffer stops at the end of the last block (3/16 s each) holding
  // sound, 375 ms for 200 ms; the wait sees it within two 9 ms frames.
  EXPECT_GE(waited, static_cast<std::uint32_t>(kVoiceMs));
  EXPECT_LE(waited, 375u + 18u);
  EXPECT_EQ(VoiceSlots[0], nullptr);
}

TEST(VoiceModes, WaitEndsEarly) {
  struct Case {
    const char* name;
    void (*set)();
  };
  const Case cases[] = {
      {"Ctrl held", [] { gMouse->ctrl = 1; }},
      {"skip", [] { gEngine->skipMode = 1; }},
      {"effects off", [] { gEngine->effectsOff = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundGame s;
    s.Run({Voice("nar0001")});
    // Set only after the voice has started: with Ctrl or skip already on, Voice could be skipped
    // and there would be nothing to wait for.
    c.set();
    s.Run({WaitVoice(0)}, 3);
    EXPECT_EQ(gScene->mode, ModeScript);
    // The closing stop shows that a wait cut short still clears the slot instead of letting the
    // voice play on.
    EXPECT_EQ(s.lines, (Lines{"voice 0 level 34", "voice 0 play nar0001.ogg", "voice 0 stop"}));
  }
}

TEST(VoiceModes, StopRemovesOneSlotOnTheNextFrame) {
  struct Case {
    int slot;
    Lines expected;
  };
  // Slot 20 is outside the range: nothing is stopped, but the mode must still return to the
  // script.
  const Case cases[] = {{7, {"voice 7 stop"}}, {0, {"voice 0 stop"}}, {20, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    SoundGame s;
    s.Run({VoicePrepAlways(0, "nar0001"), VoicePrepAlways(7, "nar0001"), StopVoice(c.slot)});
    EXPECT_EQ(gScene->mode, ModeStopSound);
    s.game.RunFrame();
    EXPECT_EQ(gScene->mode, ModeStopSound);
    // The first frame removes nothing; the second deletes the channel and goes back to ModeScript.
    EXPECT_TRUE(s.lines.empty());
    s.game.RunFrame();
    EXPECT_EQ(gScene->mode, ModeScript);
    EXPECT_EQ(gEngine->waitVoiceSlot, 0);
    // Comparing with the slot number checks both directions: the named slot is emptied and the
    // other keeps its voice. For 20 both must survive.
    EXPECT_EQ(VoiceSlots[0] == nullptr, c.slot == 0);
    EXPECT_EQ(VoiceSlots[7] == nullptr, c.slot == 7);
    EXPECT_EQ(s.lines, c.expected);
  }
}

}  // namespace
