// What a message text carries and what the engine keeps of it: the marks and
// their bounds, the plain copies, text-command ends, backlog rows and the
// trace lines of rows and read marks.
#include <cstring>
#include <string>

#include "frame/input_state.h"
#include "script/message_text.h"
#include "script/text_commands.h"
#include "sound/sound_channel.h"
#include "tests/script/message_fixture.h"

using namespace testing_support;

namespace {

MessageText Text(const std::string& s) { return MessageText{s.data(), static_cast<int>(s.size())}; }

TEST(MessageMarks, KinsokuHoldsTheTwentySevenCodesAndNoNeighbour) {
  const char* codes[] = {"\x81\x41", "\x81\x42", "\x81\x48", "\x81\x49", "\x81\x6A", "\x81\x76", "\x81\x78",
                         "\x81\x99", "\x81\xF4", "\x82\x9F", "\x82\xA1", "\x82\xA3", "\x82\xA5", "\x82\xA7",
                         "\x82\xC1", "\x82\xE1", "\x82\xE3", "\x82\xE5", "\x83\x40", "\x83\x42", "\x83\x44",
                         "\x83\x46", "\x83\x48", "\x83\x62", "\x83\x83", "\x83\x85", "\x83\x87"};
  for (const char* c : codes) EXPECT_TRUE(IsKinsokuChar(c)) << std::hex << (c[1] & 0xFF);
  for (const char* c : {"\x81\x43", "\x82\xA0", "\x82\xA2", "\x83\x41", "A", "\x81", ""})
    EXPECT_FALSE(IsKinsokuChar(c));
}

TEST(MessageMarks, MarksNeedAllTheirBytesInsideTheText) {
  const struct {
    std::string text;
    int at;
    bool lineBreak, pageEnd;
    int gaiji;
  } cases[] = {
      {"\x81\x90", 0, true, false, -1},    {"\x81\xAB", 0, false, true, -1},
      {kCell + "07", 0, false, false, 7},  {kCell + "99x", 0, false, false, 99},
      {"ab\x81\xE8", 2, false, false, -1},  // the mark as the last two bytes
      {kCell + "7", 0, false, false, -1},  {kCell + "a1", 0, false, false, -1},
      {"a\x81", 1, false, false, -1},  // a lead byte last
  };
  for (const auto& c : cases) {
    const MessageText t = Text(c.text);
    EXPECT_EQ(t.LineBreak(c.at), c.lineBreak) << c.text;
    EXPECT_EQ(t.PageEnd(c.at), c.pageEnd) << c.text;
    EXPECT_EQ(t.Gaiji(c.at), c.gaiji) << c.text;
    EXPECT_EQ(IsLineBreakMark(c.text.c_str() + c.at), c.lineBreak);
    EXPECT_EQ(IsClickWaitMark(c.text.c_str() + c.at), c.pageEnd);
  }
  // A lead byte with nothing after it is a one-byte character.
  EXPECT_FALSE(Text("a\x82").Lead(1));
  EXPECT_EQ(Text("a\x82").CharLength(1), 1);
  EXPECT_TRUE(Text("\x82\xA0").Lead(0));
  EXPECT_TRUE(IsLeadByte("\x82"));
  EXPECT_FALSE(IsLeadByte("\xB1"));  // half-width katakana is one byte
}

TEST(MessageMarks, PlainCopiesKeepTwoByteCharactersOnly) {
  char out[256];
  const struct {
    std::string text;
    bool readings;
    std::string plain;
  } cases[] = {
      // Two rubies and ASCII: both bases, no reading, no one-byte character.
      {"a<\x8A\xBF<\x82\xA9\x82\xF1>b<\x8E\x9A<\x82\xB6>\x82\xA0", true, "\x8A\xBF\x8E\x9A\x82\xA0"},
      {"a<\x8A\xBF<\x82\xA9\x82\xF1>b", false, "\x8A\xBF\x82\xA9\x82\xF1"},
      {"<\x8A\xBF<\x82\xA9", true, "\x8A\xBF"},  // an unclosed reading ends the text
      {"\x82\xA0\x82", true, "\x82\xA0"},        // a lead byte last
  };
  for (const auto& c : cases) {
    CollectTwoByte(out, sizeof out, Text(c.text), c.readings);
    EXPECT_EQ(std::string(out), c.plain) << c.text;
  }
  // 200 characters fill 254 bytes and stop at a character.
  CollectTwoByte(out, sizeof out, Text(Repeat(kA, 200)), true);
  EXPECT_EQ(std::strlen(out), 254u);
  EXPECT_EQ(out[255], '\0');
}

TEST(MessageMarks, TextCommandsEndAtTheirClosingMarkOrTheText) {
  const struct {
    std::string text;
    int end;
  } cases[] = {
      {"#s12#ab", 5}, {"#b(2)x.wav#", 11}, {"#b(2)x", 6}, {"#", 1},
      {"#xy", 2},     {"#\x82\xA0z", 3},   {"#v(1)", 5},  {"#p(1)[0]5:(2)[0]9#", 18},
  };
  for (const auto& c : cases) EXPECT_EQ(TextCommandEnd(c.text.c_str(), 0), c.end) << c.text;
}

using MessageKeeping = MessageTest;

TEST_F(MessageKeeping, ASpeakerLineLeavesItsRowToTheNextMessage) {
  Run(Join({MessageCmd(kSpeakerMark + "\x96\xBC"), MessageCmd(kA + kA), EndCmd()}), 1);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(gScene->backlogCount, 1);
  EXPECT_EQ(std::string(gScene->backlogText[0]), kA + kA);
  EXPECT_EQ(std::string(gScene->backlogSpeaker[0]), "\x96\xBC");
  // Both commands wrote row 0; the trace shows each write.
  const auto rows = Events("backlog");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "0");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"0", trace::Text("\x96\xBC"), trace::Text(kA + kA), ""}));
  Click();
  ASSERT_TRUE(RunUntil(ModeTitle));
  EXPECT_EQ(engine().speaker, nullptr);
}

TEST_F(MessageKeeping, TheTwoHundredFiftyFirstLineDropsTheOldest) {
  gScene->backlogCount = 250;
  for (int row = 0; row < 250; ++row) std::snprintf(gScene->backlogText[row], 256, "row%d", row);
  std::strcpy(engine().voiceName, "v01.ogg");
  Run(Join({MessageCmd("new"), EndCmd()}), 1);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(gScene->backlogCount, 250);
  EXPECT_STREQ(gScene->backlogText[0], "row1");
  EXPECT_STREQ(gScene->backlogText[248], "row249");
  EXPECT_STREQ(gScene->backlogText[249], "new");
  EXPECT_STREQ(gScene->backlogVoice[249], "v01.ogg");
  EXPECT_STREQ(engine().voiceName, "");
}

TEST_F(MessageKeeping, TheLetterboxKeepsNoRowsButBoxedTextAlwaysDoes) {
  Run(Join({StyleCmd(2), MessageCmd("line"), BoxCmd("a" + kA + "b"), EndCmd()}), 3);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_TRUE(Events("backlog").empty());
  EXPECT_EQ(gScene->backlogCount, 0);  // the letterbox counts no line either
  Click();
  ASSERT_TRUE(RunUntil(ModeTitle));
  ASSERT_EQ(Events("backlog").size(), 1u);
  EXPECT_EQ(gScene->backlogCount, 1);
  EXPECT_EQ(gScene->backlogText[0], "a" + kA + "b");
  // Op 62 keeps only the two-byte characters, in both copies; its box
  // position is stored.
  EXPECT_STREQ(engine().plainText, "\x82\xA0");
  EXPECT_STREQ(engine().messageCopy, "\x82\xA0");
  EXPECT_EQ(engine().boxX, 10);
  EXPECT_EQ(engine().boxY, 20);
}

TEST_F(MessageKeeping, OpZeroKeepsThePlainTextAndTheWholeCopy) {
  const std::string text = "A<\x8A\xBF<\x82\xA9\x82\xF1>B<\x8E\x9A<\x82\xB6>";
  Run(Join({MessageCmd(text), EndCmd()}), 1);
  EXPECT_STREQ(engine().plainText, "\x8A\xBF\x8E\x9A");
  EXPECT_EQ(std::string(engine().messageCopy), text);
}

TEST_F(MessageKeeping, OnlyChannelTwoRecordsTheLoopingSound) {
  dir.Write("se/s.ogg", "not a sound");  // opens nothing; the slot still gets its channel
  Run(Join({MessageCmd("#b(1)one.wav#a#b(0)s#"), MessageCmd("#b(12)two.wav#b#b(9)s#"), EndCmd()}), 1);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_STREQ(gScene->loopSeName, "");
  EXPECT_NE(SeSlots[1], nullptr);  // channel 0 plays on slot 1
  EXPECT_NE(SeSlots[2], nullptr);
  Click();
  EXPECT_EQ(SeSlots[1], nullptr);  // leaving the line deletes channel 0
  ASSERT_TRUE(RunUntilWaiting());
  // Only the last digit counts; channel 9 would be slot 10 of 10: no sound.
  EXPECT_STREQ(gScene->loopSeName, "two.ogg");
  EXPECT_NE(SeSlots[3], nullptr);
}

TEST_F(MessageKeeping, AScenesFirstReadMarkIsTraced) {
  Run(Join({SceneCmd(7), MessageCmd("a"), MessageCmd("b"), SceneCmd(70000), MessageCmd("c"), EndCmd()}), 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(RunUntilWaiting());
    Click();
  }
  ASSERT_TRUE(RunUntil(ModeTitle));
  EXPECT_TRUE(IsSceneRead(7));
  // Read once, traced once; a scene outside the marks is never marked.
  EXPECT_EQ(Events("read"), (std::vector<std::vector<std::string>>{{"7"}}));
}

}  // namespace
