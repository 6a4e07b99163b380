// The script's music and sound-effect commands: what each does to the
// channels (as the trace records it) under the settings and skip rules, the
// names kept for saves, and operands outside the slot tables.
#include <cstring>

#include "sound/sound_channel.h"
#include "tests/script/sound_script_fixture.h"

using namespace testing_support;

namespace {

// Each case gets a fresh game, and its whole list of trace lines must match in order, so an extra
// line fails as surely as a missing one. An empty list means that the commands left the channels
// alone; an error box fails the case too.
TEST(MusicCommands, LatchFadesAndLevels) {
  // Starting music first stops what is in the slot, then sets the level, then plays or loops.
  // Music of the same name, whatever its letter case or extension, gives no lines until a fade-out
  // or stop has released it. At level 0 with music off the fade-out does nothing, so the third
  // command still meets its own music. Halving rounds down, 75 to 37. Skipping or level 0 turns a
  // fade-in into a plain loop, even when its loop operand is 0.
  RunTraceCases({
      {"same music in other letters goes on",
       {},
       {Bgm("bgm01"), Bgm("BGM01.wav")},
       {"bgm 0 level 80", "bgm 0 loop bgm01.ogg"}},
      {"other music replaces it",
       {},
       {Bgm("bgm01", 0), Bgm("bgm02")},
       {"bgm 0 level 80", "bgm 0 play bgm01.ogg", "bgm 0 stop", "bgm 0 level 80", "bgm 0 loop bgm02.ogg"}},
      {"after a fade-out the same music starts again",
       {},
       {Bgm("bgm01"), BgmFadeOut(500), Bgm("bgm01")},
       {"bgm 0 level 80", "bgm 0 loop bgm01.ogg", "bgm 0 fadeout 500", "bgm 0 stop", "bgm 0 level 80",
        "bgm 0 loop bgm01.ogg"}},
      {"after a stop the same music starts again",
       {},
       {Bgm("bgm01"), BgmStop(), Bgm("bgm01")},
       {"bgm 0 level 80", "bgm 0 loop bgm01.ogg", "bgm 0 stop", "bgm 0 level 80", "bgm 0 loop bgm01.ogg"}},
      {"music off at level 0 keeps the latch through a fade-out",
       {.bgmVolume = 0, .bgmOff = 1},
       {Bgm("bgm01"), BgmFadeOut(500), Bgm("bgm01")},
       {"bgm 0 level 0", "bgm 0 loop bgm01.ogg"}},
      {"music off does not stop the music",
       {.bgmOff = 1},
       {Bgm("bgm01", 0)},
       {"bgm 0 level 80", "bgm 0 play bgm01.ogg"}},
      {"fade-in", {}, {BgmFadeIn(0, 1000, "bgm01")}, {"bgm 0 fadein bgm01.ogg 1000"}},
      {"fade-in of the playing music does nothing",
       {},
       {Bgm("bgm01"), BgmFadeIn(1, 1000, "Bgm01")},
       {"bgm 0 level 80", "bgm 0 loop bgm01.ogg"}},
      {"fade-in while Ctrl skips: at its level, looping",
       kCtrlSkipping,
       {BgmFadeIn(0, 1000, "bgm01")},
       {"bgm 0 level 80", "bgm 0 loop bgm01.ogg"}},
      {"fade-in while Ctrl skips a read scene",
       kCtrlOverRead,
       {BgmFadeIn(0, 1000, "bgm01")},
       {"bgm 0 level 80", "bgm 0 loop bgm01.ogg"}},
      {"fade-in, Ctrl over an unread scene",
       kCtrlOverUnread,
       {BgmFadeIn(0, 1000, "bgm01")},
       {"bgm 0 fadein bgm01.ogg 1000"}},
      {"fade-in at level 0 loops",
       {.bgmVolume = 0},
       {BgmFadeIn(0, 1000, "bgm01")},
       {"bgm 0 level 0", "bgm 0 loop bgm01.ogg"}},
      {"halving",
       {.bgmVolume = 75},
       {Bgm("bgm01"), BgmHalve()},
       {"bgm 0 level 75", "bgm 0 loop bgm01.ogg", "bgm 0 level 37"}},
      {"halving without music", {}, {BgmHalve(), BgmStop(), BgmFadeOut(100)}, {}},
      {"missing music plays nothing", {}, {Bgm("nothing")}, {}},
  });
}

TEST(MusicCommands, ANegativeFadeTimeIsOverAtOnce) {
  SoundGame s;
  // One frame runs, so level 80 must be reached by the command itself or in that same frame.
  s.Run({BgmFadeIn(0, -5, "bgm01")});
  ASSERT_NE(CurrentBgm, nullptr);
  EXPECT_EQ(BgmChannel::CurrentVolume.load(), 80);
}

// The runs share one game, so each starts from the music state the last one left. The scene keeps
// its name in a fixed field that becomes empty, while the engine's copy is a pointer that becomes
// null.
TEST(MusicCommands, NamesForSavesAndTheSettingsScreen) {
  SoundGame s;
  s.Run({Bgm("bgm01.wav")});
  EXPECT_STREQ(gScene->bgmName, "bgm01.ogg");
  EXPECT_STREQ(gEngine->bgmName.get(), "bgm01.ogg");
  EXPECT_EQ(gEngine->bgmStarted, 1);
  EXPECT_EQ(BgmChannel::CurrentVolume, 80);

  // The names and the started flag go at once, although the fade was given 1000 ms; a scene saved
  // during it names no music.
  s.Run({BgmFadeOut(1000)});
  EXPECT_STREQ(gScene->bgmName, "");
  EXPECT_EQ(gEngine->bgmName, nullptr);
  EXPECT_EQ(gEngine->bgmStarted, 0);
  EXPECT_NE(CurrentBgm, nullptr);  // faded, silent, still in its slot

  s.Run({BgmFadeIn(1, 1000, "bgm02"), BgmHalve()});
  EXPECT_STREQ(gScene->bgmName, "bgm02.ogg");
  EXPECT_EQ(gEngine->bgmStarted, 1);
  // Halving takes half of the configured 80, not of the level the fade-in has reached after a
  // frame or two. The fade target stays at 80.
  EXPECT_EQ(BgmChannel::FadeTarget, 80);
  EXPECT_EQ(BgmChannel::CurrentVolume, 40);

  // A stop empties the slot itself, where the fade-out above left the channel in place.
  s.Run({BgmStop()});
  EXPECT_EQ(CurrentBgm, nullptr);
  EXPECT_EQ(gEngine->bgmName, nullptr);
  EXPECT_EQ(gEngine->bgmStarted, 0);
}

TEST(SoundEffectCommands, ChannelsSkipsAndFades) {
  // Ctrl skipping drops plain plays, even a loop on channel 2, and spares only a loop on channel
  // 1. Fade-ins and prepared sounds still play. Preparing stops the channel's old sound but gives
  // no level line; that comes with the play. A faded-out sound still occupies its slot, so the
  // next play stops it first. A second stop finds the slot empty and adds no line.
  RunTraceCases({
      {"one shot on channel 3", {}, {Se(3, 0, "se01")}, {"se 3 level 70", "se 3 play se01.ogg"}},
      {"a new sound replaces the channel's",
       {},
       {Se(0, 0, "se01"), Se(0, 1, "se02")},
       {"se 0 level 70", "se 0 play se01.ogg", "se 0 stop", "se 0 level 70", "se 0 loop se02.ogg"}},
      {"Ctrl skipping drops a one shot", kCtrlSkipping, {Se(1, 0, "se01"), Se(3, 0, "se01"), Se(2, 1, "se01")}, {}},
      {"Ctrl skipping keeps channel 1's loop",
       kCtrlSkipping,
       {Se(1, 1, "se01")},
       {"se 1 level 70", "se 1 loop se01.ogg"}},
      {"Ctrl over an unread scene", kCtrlOverUnread, {Se(3, 0, "se01")}, {"se 3 level 70", "se 3 play se01.ogg"}},
      {"stop", {}, {Se(2, 1, "se01"), SeStop(2), SeStop(2)}, {"se 2 level 70", "se 2 loop se01.ogg", "se 2 stop"}},
      {"fade-out stays in the slot",
       {},
       {Se(1, 1, "se01"), SeFadeOut(1, 400), Se(1, 1, "se01")},
       {"se 1 level 70", "se 1 loop se01.ogg", "se 1 fadeout 400", "se 1 stop", "se 1 level 70", "se 1 loop se01.ogg"}},
      {"no fade-out when effects are off at level 0",
       {.seVolume = 0, .seOff = 1},
       {Se(1, 1, "se01"), SeFadeOut(1, 400)},
       {"se 1 level 0", "se 1 loop se01.ogg"}},
      {"fade-in", {}, {SeFadeIn(4, 1, 1500, "se01")}, {"se 4 fadein se01.ogg 1500"}},
      {"fade-in that does not loop changes nothing", {}, {SeFadeIn(4, 0, 1500, "se01")}, {}},
      {"fade-in while Ctrl skips",
       kCtrlSkipping,
       {SeFadeIn(4, 1, 1500, "se01")},
       {"se 4 level 70", "se 4 loop se01.ogg"}},
      {"fade-in, Ctrl over an unread scene",
       kCtrlOverUnread,
       {SeFadeIn(4, 1, 1500, "se01")},
       {"se 4 fadein se01.ogg 1500"}},
      {"fade-in at level 0", {.seVolume = 0}, {SeFadeIn(4, 1, 1500, "se01")}, {"se 4 level 0", "se 4 loop se01.ogg"}},
      {"prepared, then played", {}, {SePrep(5, "se02"), SePlay(5, 1)}, {"se 5 level 70", "se 5 loop se02.ogg"}},
      {"prepared replaces a playing one",
       {},
       {Se(5, 1, "se01"), SePrep(5, "se02")},
       {"se 5 level 70", "se 5 loop se01.ogg", "se 5 stop"}},
      {"play of a prepared channel ignores Ctrl",
       kCtrlSkipping,
       {SePrep(8, "se02"), SePlay(8, 0)},
       {"se 8 level 70", "se 8 play se02.ogg"}},
      {"a missing sound is not prepared", {}, {SePrep(5, "nothing"), SePlay(5, 0)}, {}},
      {"channels outside 0..8",
       {},
       {Se(9, 1, "se01"), Se(255, 0, "se01"), SeStop(9), SeFadeOut(9, 400), SeFadeIn(9, 1, 400, "se01"),
        SePrep(9, "se01"), SePlay(9, 1)},
       {}},
  });
}

TEST(SoundEffectCommands, LoopNameAndFlagFollowChannelOne) {
  // `loopName` is the name kept in the scene and `playing` the engine's flag. They follow
  // different rules, so every case checks both.
  struct Case {
    const char* name;
    SoundSetup setup;
    std::initializer_list<Bytes> script;
    const char* loopName;
    int playing;
  };
  // Any looping play sets the name, but only a play on channel 1 sets the flag, even when Ctrl
  // drops the sound. A stop clears the flag whatever its channel, and the name only for channel 1.
  // A fade-out does the reverse: it clears the name for any channel, and the flag when channel 1
  // itself was playing. A looping fade-in sets both before its channel is checked, so channel 9
  // counts; one that does not loop leaves both as they were.
  const Case cases[] = {
      {"a loop on any channel is saved", {}, {Se(4, 1, "se02")}, "se02.ogg", 0},
      {"channel 1 plays, even once", {}, {Se(1, 0, "se01")}, "", 1},
      {"channel 1 dropped while Ctrl skips", kCtrlSkipping, {Se(1, 0, "se01")}, "", 1},
      {"stop of channel 2 keeps the name", {}, {Se(1, 1, "se01"), SeStop(2)}, "se01.ogg", 0},
      {"stop of channel 1 clears it", {}, {Se(1, 1, "se01"), SeStop(1)}, "", 0},
      {"fade-out of any channel clears it", {}, {Se(1, 1, "se01"), SeFadeOut(6, 400)}, "", 1},
      {"fade-out of a playing channel", {}, {Se(1, 1, "se01"), SeFadeOut(1, 400)}, "", 0},
      {"fade-in records its loop", {}, {SeFadeIn(9, 1, 400, "se02")}, "se02.ogg", 1},
      {"fade-in that does not loop", {}, {Se(1, 1, "se01"), SeStop(3), SeFadeIn(1, 0, 400, "se02")}, "se01.ogg", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundGame s(c.setup);
    s.Run(c.script);
    EXPECT_STREQ(gScene->loopSeName, c.loopName);
    EXPECT_EQ(gEngine->loopSePlaying, c.playing);
  }
}

TEST(SoundEffectCommands, ChannelNIsSlotNPlusOneAndSharesTheLevel) {
  SoundGame s({.seVolume = 30});
  // Channels 0 and 8 are the two ends of the range, landing in slots 1 and 9. Preparing alone is
  // enough to fill a slot.
  s.Run({Se(0, 1, "se01"), SePrep(8, "se02")});
  EXPECT_EQ(SeSlots[0], nullptr);  // the menus' click sound
  EXPECT_NE(SeSlots[1], nullptr);
  EXPECT_NE(SeSlots[9], nullptr);
  EXPECT_EQ(SeChannel::CurrentVolume, 30);
  s.Run({SeFadeIn(2, 1, 1000, "se01")});
  // A fade-in starts from the shared level 0, which the next play or
  // fade-out of every other channel also takes.
  EXPECT_EQ(SeChannel::CurrentVolume, 0);
  EXPECT_EQ(SeChannel::FadeTarget, 30);
}

// A 255-byte name with a double-byte character across the 128-byte field's
// last place: the field keeps whole characters; the channel opens it all.
TEST(SoundCommandNames, LongNamesAreCutAtACharacter) {
  // The two-byte character would take bytes 126 and 127, but byte 127 must hold the terminating
  // zero, so the whole character goes and 126 letters remain. 255 is the longest name a one-byte
  // length can state.
  const std::string name = std::string(126, 'a') + "\x82\xA0" + std::string(127, 'b');
  ASSERT_EQ(name.size(), 255u);
  std::string other = name;
  // The names differ only in their last byte, far behind the cut, so the scene's field cannot tell
  // them apart and the engine's copy must.
  other.back() = 'c';
  SoundGame s;
  s.Run({Bgm(name), Se(1, 1, name), BgmFadeIn(1, 500, other)});
  EXPECT_EQ(std::string(gScene->bgmName), std::string(126, 'a'));
  EXPECT_EQ(std::string(gScene->loopSeName), std::string(126, 'a'));
  // The engine's copy is uncut and has the extension added. No such files exist in the fixture, so
  // the names are recorded even when nothing can be opened.
  EXPECT_EQ(std::string(gEngine->bgmName.get()), other + ".ogg");
  EXPECT_EQ(gScene->bgmName[127], 0);
  EXPECT_TRUE(s.game.dialogs().boxes().empty());
}

TEST(SoundCommandNames, ACutCommandFaultsBeforeItActs) {
  // The name's length runs past the end of the script.
  Bytes cut = Cmd(34, 8, 0, 1, {0, 0, 0, 40}, "bgm01");
  SoundGame s;
  s.Run({cut});
  // The fault shows exactly one box, and neither the channel nor the saved name has changed, so
  // the length is checked before the command takes effect.
  ASSERT_EQ(s.game.dialogs().boxes().size(), 1u);
  EXPECT_EQ(CurrentBgm, nullptr);
  EXPECT_STREQ(gScene->bgmName, "");
}

}  // namespace
