// Loading and running scripts: one command a frame, the control, variable
// and flag commands, and the fault path that halts a damaged script with one
// box.
#include <climits>
#include <string>

#include "data/config_data.h"
#include "data/pack_stages.h"
#include "graphics/image.h"
#include "tests/script/script_fixture.h"
#include "tools/lib/pack_writer.h"

using namespace testing_support;

namespace {

using ScriptRun = ScriptTest;

Bytes End() { return Cmd(1, 4); }
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}
Bytes Set(int var, std::int32_t value) { return Cmd(4, 8, var & 0xFF, var >> 8, I32s({value})); }
Bytes Add(int var, std::int32_t value) { return Cmd(5, 8, var & 0xFF, var >> 8, I32s({value})); }
Bytes CompareJump(int op, std::int32_t var, std::int32_t value, std::int64_t target) {
  return Cmd(static_cast<std::uint8_t>(op), 16, 0, 0, I32s({var, value, target}));
}

TEST_F(ScriptRun, CommandsRunOnePerFrame) {
  Run(Join({Set(1, 10), Set(2, 20), End()}), 1);
  EXPECT_EQ(engine().vars[1], 10);
  EXPECT_EQ(engine().vars[2], 0);
  EXPECT_EQ(mode(), ModeScript);
  game.RunFrame();
  EXPECT_EQ(engine().vars[2], 20);
  game.RunFrame();
  EXPECT_EQ(mode(), ModeTitle);
}

TEST_F(ScriptRun, SetAndAddTakeTheIndexFromBothHeaderBytesAndWrap) {
  Run(Join({Set(1, 7), Add(1, -3), Set(127, INT_MAX), Add(127, 1), End()}), 4);
  EXPECT_EQ(engine().vars[1], 4);
  EXPECT_EQ(engine().vars[127], INT_MIN);
  EXPECT_TRUE(game.dialogs().boxes().empty());
}

TEST_F(ScriptRun, CompareJumpsAreSigned) {
  // Each case: vars[0] = v; op compares with `value`; a jump lands on the
  // end command that sets vars[1] = 1 first, otherwise vars[1] = 2.
  struct Case {
    std::int32_t v, value;
    bool jumps[6];  // ops 6..11: equal, not equal, greater, less, >=, <=
  };
  const Case cases[] = {
      {5, 5, {true, false, false, false, true, true}},
      {-1, 1, {false, true, false, true, false, true}},
      {2, 1, {false, true, true, false, true, false}},
  };
  for (const Case& c : cases) {
    for (int op = 6; op <= 11; ++op) {
      // 0 set, 8 compare, 24 set 2, 32 end, 36 set 1, 44 end
      Run(Join({Set(0, c.v), CompareJump(op, 0, c.value, 36), Set(1, 2), End(), Set(1, 1), End()}), 3);
      EXPECT_EQ(engine().vars[1], c.jumps[op - 6] ? 1 : 2) << "op " << op << " v " << c.v << " value " << c.value;
    }
  }
}

TEST_F(ScriptRun, JumpGoesToTheOffsetFromTheFirstByte) {
  // 0 jump 16; 8 set 1 = 1 (skipped); 16 set 2 = 2
  Run(Join({Cmd(13, 8, 0, 0, I32s({16})), Set(1, 1), Set(2, 2), End()}), 2);
  EXPECT_EQ(engine().vars[1], 0);
  EXPECT_EQ(engine().vars[2], 2);
}

TEST_F(ScriptRun, EndGoesToTheTitleOrBackToTheReplayScreen) {
  Run(End(), 1);
  EXPECT_EQ(mode(), ModeTitle);
  gEngine->replayMode = 1;
  Run(End(), 1);
  EXPECT_EQ(mode(), ModeSceneReplay);
  EXPECT_EQ(gEngine->replayMode, 1);
}

TEST_F(ScriptRun, SetModeStoresItsModeExceptInAReplay) {
  Run(Cmd(3, 4, 26), 1);
  EXPECT_EQ(mode(), 26);
  gEngine->replayMode = 1;
  Run(Join({Cmd(3, 4, 26), Set(1, 1)}), 2);
  EXPECT_EQ(engine().vars[1], 1);  // it stayed in the script mode
}

TEST_F(ScriptRun, ChainLoadsTheNextScriptAndClearsTheScene) {
  StoreScript("next.s", Set(5, 55));
  gScene->layerNames[3][0] = 'x';
  gScene->spriteNames[2][0] = 'y';
  gScene->spriteX[2] = 100;
  ImageTable[4] = new Image();
  Run(Join({Cmd(2, 4, 0, 6, {}, "next.s"), Set(1, 1)}), 2);
  EXPECT_EQ(engine().vars[5], 55);
  EXPECT_EQ(engine().vars[1], 0);
  EXPECT_STREQ(gScene->scriptName, "next.s");
  EXPECT_EQ(gScene->layerNames[3][0], 0);
  EXPECT_EQ(gScene->spriteNames[2][0], 0);
  EXPECT_EQ(gScene->spriteX[2], 0);
  EXPECT_EQ(ImageTable[4], nullptr);
}

TEST_F(ScriptRun, ChainInAReplayClearsTheSceneButStaysInTheScript) {
  StoreScript("next.s", Set(5, 55));
  gEngine->replayMode = 1;
  gScene->layerNames[0][0] = 'x';
  Run(Join({Cmd(2, 4, 0, 6, {}, "next.s"), Set(1, 1)}), 2);
  EXPECT_EQ(engine().vars[1], 1);
  EXPECT_EQ(engine().vars[5], 0);
  EXPECT_EQ(gScene->layerNames[0][0], 0);
  EXPECT_STREQ(gScene->scriptName, "t.s");
}

TEST_F(ScriptRun, VariablesSurviveAChain) {
  StoreScript("next.s", Add(1, 1));
  Run(Join({Set(1, 41), Cmd(2, 4, 0, 6, {}, "next.s")}), 3);
  EXPECT_EQ(engine().vars[1], 42);
}

TEST_F(ScriptRun, FlagCommandsWriteOnlyTheirOwnFlags) {
  gConfig = ConfigData{};
  // unlock 3 and 20 (outside), ending 2 and -1 and 8 (outside), scene id
  Run(Join({Cmd(30, 4, 0, 3), Cmd(30, 4, 0, 20), Cmd(33, 4, 2), Cmd(33, 4, 0xFF), Cmd(33, 4, 8),
            Cmd(12, 8, 0, 0, I32s({1234})), Cmd(58, 4, 9), Cmd(55, 12, 0, 0, I32s({0, 0})), Cmd(56, 8, 0, 0, I32s({0})),
            Cmd(57, 8, 0, 0, I32s({0})), End()}),
      11);
  EXPECT_EQ(gConfig.replayUnlocked[3], 1);
  EXPECT_EQ(gConfig.endingSeen[2], 1);
  EXPECT_EQ(gConfig.reserved172[0], 0);      // index 8 lies past the flags
  EXPECT_EQ(gConfig.choiceVisited[299], 0);  // index -1 lies before them
  EXPECT_EQ(gConfig.replayUnlocked[19], 0);
  EXPECT_EQ(gConfig.endingSeen[0], 0);  // index 20 lies past the replay flags
  EXPECT_EQ(engine().sceneId, 1234);
  EXPECT_EQ(engine().keptByte, 9);
  EXPECT_EQ(mode(), ModeTitle);
  EXPECT_TRUE(game.dialogs().boxes().empty());
}

TEST_F(ScriptRun, JumpOnEndingFollowsTheFlag) {
  gConfig.endingSeen[1] = 1;
  gConfig.endingSeen[2] = 0;
  // 0 jending 1 -> 16; 8 set 1 = 1; 16 jending 2 -> 32; 24 set 2 = 2; 32 end
  Run(Join({Cmd(59, 8, 1, 0, I32s({16})), Set(1, 1), Cmd(59, 8, 2, 0, I32s({32})), Set(2, 2), End()}), 4);
  EXPECT_EQ(engine().vars[1], 0);
  EXPECT_EQ(engine().vars[2], 2);
  EXPECT_EQ(mode(), ModeTitle);
}

TEST_F(ScriptRun, SettingsByteIsWrittenAndSaved) {
  Run(Join({Cmd(87, 4, 2), End()}), 1);
  EXPECT_EQ(gConfig.scriptMark, 2);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(game.gameDir()) / "save" / "Config.dat"));
}

TEST_F(ScriptRun, MessageKeepsItsTextAndWhereASaveResumes) {
  Run(Join({Cmd(0, 4, 0, 3, {}, "abc"), End()}), 1);
  EXPECT_STREQ(engine().message.get(), "abc");
  EXPECT_STREQ(engine().messageCopy, "abc");
  EXPECT_EQ(engine().ResumeOffset(), 7u);
  EXPECT_EQ(engine().IpOffset(), 7u);
  EXPECT_EQ(mode(), ModeMessage);
}

// A damaged script: one box in the undefined-command format naming the
// command, then nothing more happens until the next script is loaded.
struct FaultCase {
  const char* name;
  Bytes script;
  int opcode;
  std::uint32_t offset;
};

TEST_F(ScriptRun, DamagedScriptsHaltWithOneBox) {
  const Bytes set = Set(0, 1);  // 8 bytes
  const FaultCase cases[] = {
      {"undefined 31", Join({set, Cmd(31, 4)}), 31, 8},
      {"undefined 32", Cmd(32, 4), 32, 0},
      {"undefined 89", Cmd(89, 4), 89, 0},
      {"undefined 255", Cmd(255, 4), 255, 0},
      {"empty script", {}, 0, 0},
      {"LEN 0", Cmd(35, 0), 35, 0},
      {"LEN 2", Cmd(35, 2), 35, 0},
      {"header cut", Join({set, {35, 4}}), 35, 8},
      {"jump to the size", Join({Cmd(13, 8, 0, 0, I32s({16})), set}), 13, 0},
      {"jump to -4", Join({Cmd(13, 8, 0, 0, I32s({-4})), set}), 13, 0},
      {"jump to size - 3", Join({Cmd(13, 8, 0, 0, I32s({13})), set}), 13, 0},
      {"jump cut at size - 6", Cut(Join({set, Cmd(13, 8, 0, 0, I32s({0}))}), 14), 13, 8},
      {"compare target outside", CompareJump(6, 0, 0, 1000), 6, 0},
      {"message past the end", Cmd(0, 4, 0, 10, {}, "abc"), 0, 0},
      {"chain name past the end", Cmd(2, 4, 0, 200, {}, "x.s"), 2, 0},
      {"set var 128", Set(128, 1), 4, 0},
      {"set var 256", Cmd(4, 8, 0, 1, I32s({1})), 4, 0},
      {"compare var -1", CompareJump(6, -1, 0, 0), 6, 0},
      {"compare var 128", CompareJump(9, 128, 0, 0), 9, 0},
      {"run off the end", set, 0, 8},
      {"boxmsg text past the end", Cmd(62, 12, 0, 0, {0, 0, 0, 0, 50, 0, 0, 0}), 62, 0},
      {"bgm name length cut", Cmd(34, 4, 0, 1), 34, 0},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.dialogs().Clear();
    Run(c.script, 6);
    auto boxes = game.dialogs().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Not Found ScrNo\n[%8d][%#08x]", c.opcode, c.offset);
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_EQ(boxes[0].caption, "Erorr");
    EXPECT_EQ(boxes[0].type, plat::MB_OK);
    EXPECT_TRUE(engine().Halted());
    EXPECT_EQ(mode(), ModeScript);
  }
}

TEST_F(ScriptRun, AFaultedCommandChangesNothing) {
  // A set whose variable is out of range must not write, and a message whose
  // text runs past the end keeps the old one.
  engine().SetMessage("old");
  Run(Join({Set(1, 5), Cmd(0, 4, 0, 40, {}, "abc")}), 3);
  EXPECT_EQ(engine().vars[1], 5);
  EXPECT_STREQ(engine().message.get(), "old");
  EXPECT_EQ(engine().IpOffset(), 8u);
}

TEST_F(ScriptRun, MissingScriptHaltsAndTheNextLoadRunsAgain) {
  Start("missing.s");
  game.RunFrames(3);
  EXPECT_EQ(game.dialogs().boxes().size(), 1u);
  EXPECT_EQ(game.dialogs().boxes()[0].text, "Not Found ScrNo\n[       0][00000000]");
  Run(Set(1, 3), 1);
  EXPECT_EQ(engine().vars[1], 3);
  EXPECT_FALSE(engine().Halted());
}

TEST_F(ScriptRun, AShortLenStillRunsWhenTheOperandsAreInside) {
  // LEN 4 on a set: its value is read at +4 from the bytes that follow, and
  // the next command starts at +4.
  Run(Join({Cmd(4, 4, 1, 0), End()}), 2);
  EXPECT_EQ(engine().vars[1], 0x00000401);  // bytes 01 04 00 00 of the end command
  EXPECT_EQ(mode(), ModeTitle);
}

TEST_F(ScriptRun, ScriptsLoadFromTheArchiveComplementedAfterTheStages) {
  // An archive entry holds the complemented bytes, packed by the stages.
  Bytes stored;
  for (std::uint8_t b : Join({Set(1, 9), End()})) stored.push_back(static_cast<std::uint8_t>(~b));
  auto archive = tool::WritePackArchive({tool::MakePackItem("a.s", stored, PackFlagScramble | PackFlagLzss)});
  std::ofstream(std::filesystem::path(game.gameDir()) / "script.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  Start("a.s");
  game.RunFrames(2);
  EXPECT_EQ(engine().vars[1], 9);
  EXPECT_EQ(mode(), ModeTitle);
}

}  // namespace
