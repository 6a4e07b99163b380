// The save and load screens: file numbers and pages, what a slot shows
// (thumbnails, stock cells, date, comment), missing and damaged files, the
// way back to play or the title, writing with the comment dialog, and
// loading with its refusals and the mode play resumes in.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fake/fake_files.h"
#include "screens/save_files.h"
#include "sound/sound_channel.h"
#include "tests/screens/save_fixture.h"

using namespace saves_test;

namespace {

// Dot glyphs, 2 x 2 and 8 apart (16 for double-byte ones), so that the
// characters of a comment can be counted.
void AddDotGlyphs(plat::FakeGlyphSource& glyphs) {
  // Every glyph is a solid 2 x 2 block, four bytes of 255, and only the advance differs. The dots
  // of neighbouring characters therefore stay apart, and each drawn character counts as one run.
  auto dot = [](int advance) { return plat::SourceGlyph{2, 2, 0, 10, advance, std::vector<std::uint8_t>(4, 255)}; };
  // The range takes in the blank, so a blank that was drawn would be counted like a letter.
  for (plat::UINT code = 0x20; code < 0x7F; ++code) glyphs.AddGlyph(code, dot(8));
  glyphs.AddGlyph(0xB1, dot(8));
  glyphs.AddGlyph(0x82A0, dot(16));
}

// The glyphs are added in the constructor, after SaveTest's own has run and before a test body
// opens a screen, so no comment is drawn before its glyphs exist.
class SaveScreens : public SaveTest {
 protected:
  SaveScreens() { AddDotGlyphs(game().glyphs()); }
};

TEST(SaveFiles, FileNumbersRunOverFivePagesOf24) {
  // A file number is page * 24 + slot: 3 * 24 + 5 = 77, and 4 * 24 + 23 = 119 is the last. The
  // name pads to two digits, so 0 becomes 00 while 119 keeps its three.
  const struct {
    int slot, page;
    const char* name;
  } cases[] = {{0, 0, "save\\savefile00.sav"}, {5, 3, "save\\savefile77.sav"}, {23, 4, "save\\savefile119.sav"}};
  for (const auto& c : cases) EXPECT_EQ(SaveFileName(SaveFileNumber(c.slot, c.page)), c.name);
}

TEST_F(SaveScreens, PagesReadTheirOwnFilesAndAreRemembered) {
  WriteRecord(77, {.layer1 = "e001b.bmp"});
  WriteRecord(119, {.layer1 = "e002a.bmp"});
  // Record 5 belongs to slot 5 of page 0, the same cell that record 77 fills on page 3. It names
  // another picture, so a screen that ignored the page would show the wrong stock cell.
  WriteRecord(5, {.layer1 = "e001c.bmp"});
  gConfig.loadPage = 3;
  Open(ModeLoad, true);
  EXPECT_EQ(Pages()->page, 3);
  EXPECT_EQ(Shown(SlotX(5) + 10, SlotY(5) + 10), Stock(1));
  EXPECT_EQ(Shown(599 + 33 * 3, 79), TabSelected(3));
  // The tab of the current page neither lights nor reacts.
  MoveTo(599 + 33 * 3, 79);
  EXPECT_EQ(Pages()->tabHover, 0);
  ClickTab(3);
  EXPECT_EQ(Pages()->page, 3);
  MoveTo(599 + 33 * 4, 79);
  EXPECT_EQ(Shown(599 + 33 * 4, 79), TabLit(4));
  ClickTab(4);
  game().RunFrame();
  EXPECT_EQ(Pages()->page, 4);
  EXPECT_EQ(gConfig.loadPage, 4);
  // The load and save screens remember their pages separately, so turning pages here must leave
  // savePage alone.
  EXPECT_EQ(gConfig.savePage, 0);
  EXPECT_EQ(Shown(SlotX(23) + 10, SlotY(23) + 10), Stock(4));
  EXPECT_EQ(Shown(SlotX(5) + 10, SlotY(5) + 10), kBase) << "page 3's slot is gone";
  EXPECT_EQ(Shown(599 + 33 * 4, 79), TabSelected(4)) << "the chosen tab keeps its look once the cursor leaves";
  EXPECT_EQ(Shown(599 + 33 * 3, 79), kBase);
}

TEST_F(SaveScreens, AStoredPageBeyondTheLastIsTheFirst) {
  // Pages run from 0 to 4. A stored 7 falls back to page 0 and is not clamped to the nearest valid
  // page, 4.
  gConfig.savePage = 7;
  Open(ModeSave, true);
  EXPECT_EQ(Pages()->page, 0);
  EXPECT_EQ(Shown(599, 79), TabSelected(0));
}

TEST_F(SaveScreens, ThumbnailsAreStoredOrStockCells) {
  WriteRecord(0, {.layer1 = "bg01a.bmp"});
  // Records 1 and 2 differ only in the case of the name and must both find stock cell 49.
  WriteRecord(1, {.layer1 = "E013C.BMP"});
  WriteRecord(2, {.layer1 = "e013c.bmp"});
  WriteRecord(3, {.layer1 = "e007b.bmp"});  // not in the table
  Open(ModeLoad, true);
  // The stored thumbnail encodes its own position, green for the row and blue for the column, so
  // (37, 41) reads 0x802925. Three corners and an inner point together expose a flipped or shifted
  // picture.
  for (auto [c, r] : {std::pair{0, 0}, {99, 0}, {37, 41}, {99, 73}})
    EXPECT_EQ(Shown(SlotX(0) + c, SlotY(0) + r), 0x800000u | (r << 8) | c) << c << "," << r;
  EXPECT_EQ(Shown(SlotX(0) + 5, SlotY(0) + 74), kBase) << "74 of the 75 rows";
  EXPECT_EQ(Pages()->Preview(0).thumbnail[3], 0x55);
  EXPECT_EQ(ImageTable[51], nullptr);
  EXPECT_EQ(Shown(SlotX(1) + 50, SlotY(1) + 40), Stock(49));
  EXPECT_EQ(Shown(SlotX(2) + 50, SlotY(2) + 40), Stock(49));
  // A name without a stock cell falls back to the thumbnail stored in the record, here read at row
  // 40, column 50.
  EXPECT_EQ(Shown(SlotX(3) + 50, SlotY(3) + 40), 0x800000u | (40 << 8) | 50);
}

TEST_F(SaveScreens, HoverShowsTheDimmedDateAndCommentFromTheDisk) {
  WriteRecord(0, {.comment = "abc", .date = {999, 3, 9, 7, 5}});
  Open(ModeSave, true);
  HoverSlot(0);
  EXPECT_EQ(Shown(SlotX(0) - 3, SlotY(0) + 30), kFrame);
  EXPECT_EQ(DateCell(0), kBase) << "no thousands below 1000";
  // The line has 16 cells: four for the year, two for each other field, and a separator between
  // fields. Glyph 10 separates the date parts and the date from the hour, glyph 11 the hour from
  // the minute. Cell 0 is the blank thousands, so the array starts at cell 1.
  const int digits[15] = {9, 9, 9, 10, 0, 3, 10, 0, 9, 10, 0, 7, 11, 0, 5};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(DateCell(i + 1), Digit(digits[i], false)) << "cell " << i + 1;
  EXPECT_EQ(CommentRuns(kBase), 3);
  // The file is read again on every hover.
  WriteRecord(0, {.comment = "abcdef", .date = {2031, 12, 31, 23, 59}});
  // Leaving for slot 1 makes the return to slot 0 a new hover; without it the cursor would not
  // have moved since the file changed.
  HoverSlot(1);
  EXPECT_EQ(DateCell(1), kBase) << "an empty slot shows no information";
  HoverSlot(0);
  EXPECT_EQ(DateCell(0), Digit(2, false));
  EXPECT_EQ(CommentRuns(kBase), 6);
}

TEST_F(SaveScreens, CommentsShowTheirFirst44BytesWithoutMarks) {
  const std::string two = "\x82\xA0";  // one double-byte character
  // The count is of characters drawn, not bytes. Some literals are split after an escape because a
  // hex escape swallows every hex digit that follows it, and a, c, d and e are hex digits.
  const struct {
    std::string comment;
    int shown;
  } cases[] = {
      {std::string(50, 'a'), 44},
      {"ab\x81\x90"
       "cd\x81\xAB"
       "e",
       5},                                                // line-break and click-wait marks: skipped
      {std::string(40, 'a') + "\x81\x90" + "bcdef", 42},  // but counted: b, c begin at 42, 43
      {"\xB1\xB1"
       "a",
       3},                                     // half-width katakana: one byte each
      {std::string(43, 'a') + two + "b", 44},  // a character beginning at 43 is drawn whole
  };
  for (int i = 0; i < 5; ++i) WriteRecord(i, {.comment = cases[i].comment});
  Open(ModeLoad, true);
  for (int i = 0; i < 5; ++i) {
    HoverSlot(i);
    EXPECT_EQ(CommentRuns(kBase), cases[i].shown) << "case " << i;
  }
}

TEST_F(SaveScreens, AMissingSlotOpensOnlyTheSavePanel) {
  Open(ModeLoad, true);
  ClickSlot(4);
  EXPECT_EQ(Pages()->panelOpen, 0);
  EXPECT_EQ(gMouse->left, 0) << "the click is consumed";
  Rest();
  Open(ModeSave, true);
  // The same empty slot is a valid target for writing, so this time the panel opens, with neither
  // date nor comment on it.
  ClickSlot(4);
  EXPECT_EQ(Pages()->panelOpen, 1);
  EXPECT_EQ(Shown(DigitX(2) + 9, 454), kPanel) << "no information over the panel";
  EXPECT_EQ(CommentRuns(kPanel), 0);
}

TEST_F(SaveScreens, TheWayBackDependsOnWhereTheScreenWasOpened) {
  // From the title a right click leaves at once, without a fade.
  Open(ModeLoad, false);
  RightClick();
  // State 5 is the immediate exit and state 4 the fading one, which is why one frame is enough
  // here and the second half has to wait.
  EXPECT_EQ(Pages()->state, 5);
  game().RunFrame();
  EXPECT_EQ(gScene->mode, ModeTitle);
  // From play it fades back to the backdrop and returns to the mode it came from.
  Rest();
  Open(ModeSave, true);
  RightClick();
  EXPECT_EQ(Pages()->state, 4);
  EXPECT_TRUE(RunUntil([] { return gScene->mode == kRestMode; }, 300));
}

TEST_F(SaveScreens, TheBackButtonGlowsThenLeaves) {
  Open(ModeSave, true);
  MoveTo(750, 575);
  EXPECT_EQ(Shown(750, 575), kBackLit);
  ClickFrame(750, 575);
  // State 11 is the glow. The mode changes only after it, so the test waits for the change, with
  // 300 frames as a ceiling.
  EXPECT_EQ(Pages()->state, 11);
  EXPECT_TRUE(RunUntil([] { return gScene->mode == kRestMode; }, 300));
}

TEST_F(SaveScreens, WithCursorWarpThePanelGlidesToYesAndBackToTheSlot) {
  gConfig.cursorWarp = 1;
  WriteRecord(7, {.comment = "abc"});
  Open(ModeLoad, true);
  ClickSlot(7);
  // State 14 is the glide and state 3 the screen at rest, so waiting for 3 waits for the cursor to
  // arrive.
  EXPECT_EQ(Pages()->state, 14);
  ASSERT_TRUE(RunUntil([this] { return Pages()->state == 3; }, 100));
  // One more frame runs after the glide before gMouse is compared, here and again after No.
  game().RunFrame();
  EXPECT_EQ(std::pair(gMouse->x, gMouse->y), std::pair(537, 523));
  ClickNo();
  ASSERT_TRUE(RunUntil([this] { return Pages()->state == 3; }, 100));
  game().RunFrame();
  const plat::RECT& r = Pages()->slotRects[7];
  EXPECT_EQ(std::pair(gMouse->x, gMouse->y), std::pair((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  EXPECT_EQ(CommentRuns(kBase), 3) << "the slot's dimmed information is back";
}

// --- Writing

class Writing : public SaveScreens {
 protected:
  Writing() {
    // SYSTEMTIME keeps the day of the week in third place: this is day 19 at 11:42, and the 6 is
    // the weekday.
    plat::SYSTEMTIME now{2026, 12, 6, 19, 11, 42, 0, 0};
    game().clock().SetLocalTime(now);
    // plainText is what a write stores as its comment when none was typed.
    std::strcpy(gEngine->plainText, "automatic");
  }
  void Save(int slot) {
    ClickSlot(slot);
    ClickYes();
  }
  // The comment is a zero-terminated string at byte 33676 of the record. The size is checked first
  // so that the offset is inside the buffer; a file of any other size gives "(no file)", which
  // matches no expected comment.
  std::string CommentOf(int number) {
    const std::string bytes = ReadFile(number);
    return bytes.size() == kSaveRecordSize ? std::string(bytes.c_str() + 33676) : "(no file)";
  }
  // The answer is queued before the click, since the dialog takes it while the click is being
  // handled. The panel must already be open.
  void Comment(const std::string& typed, plat::DialogAnswer::Exit exit = plat::DialogAnswer::kOk) {
    game().dialogHost().QueueAnswer({typed, exit});
    ClickComment();
  }
};

TEST_F(Writing, AWriteIsOneWholeRecordWithTheDateAndComment) {
  Open(ModeSave, true);
  Save(6);
  const std::string bytes = ReadFile(6);
  ASSERT_EQ(bytes.size(), kSaveRecordSize);
  // The date is five 16-bit values at byte 231480: year, month, day, hour and minute. The weekday
  // is left out.
  std::uint16_t date[5];
  std::memcpy(date, bytes.data() + 231480, sizeof date);
  EXPECT_EQ(std::vector<int>(date, date + 5), (std::vector<int>{2026, 12, 19, 11, 42}));
  EXPECT_EQ(CommentOf(6), "automatic");
  EXPECT_EQ(Pages()->panelOpen, 0);
  // The slot is drawn again from the disk.
  EXPECT_NE(Shown(SlotX(6) + 50, SlotY(6) + 40), kBase);
  EXPECT_EQ(DateCell(0), Digit(2, false));
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir().str()) / "save"))
    EXPECT_EQ(entry.path().extension(), ".sav") << "no temporary file is left";
}

TEST_F(Writing, TheCommentDialogGivesTheNextWriteItsComment) {
  const std::string two = "\x82\xA0";
  // At most 43 bytes are written, so 44 x's lose one. After 42 x's a double-byte character would
  // take bytes 42 and 43; only half of it fits, so it is dropped whole and 42 bytes remain.
  const struct {
    std::string typed;
    plat::DialogAnswer::Exit exit;
    std::string written;
  } cases[] = {
      {std::string(44, 'x'), plat::DialogAnswer::kOk, std::string(43, 'x')},
      {std::string(42, 'x') + two, plat::DialogAnswer::kReturn, std::string(42, 'x')},
      {std::string(42, 'x') + two + "y", plat::DialogAnswer::kOk, std::string(42, 'x')},  // "y" no longer fits
      {"typed", plat::DialogAnswer::kCancel, "automatic"},
      {"typed", plat::DialogAnswer::kClose, "automatic"},
      {" abc", plat::DialogAnswer::kOk, " abc"},
      {"", plat::DialogAnswer::kOk, "automatic"},
  };
  Open(ModeSave, true);
  // Each case writes to its own slot, but the order matters: cancelled case 3 follows three
  // accepted comments, so "automatic" there also shows that a write uses up the typed comment.
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    ClickSlot(i);
    Comment(cases[i].typed, cases[i].exit);
    ClickYes();
    EXPECT_EQ(CommentOf(i), cases[i].written);
  }
  const auto& dialogs = game().dialogHost().dialogs();
  ASSERT_EQ(dialogs.size(), 7u);
  for (const plat::RecordedDialog& d : dialogs) {
    EXPECT_EQ(d.caption, "\x83\x52\x83\x81\x83\x93\x83\x67\x93\xfc\x97\xcd");
    EXPECT_EQ(d.focusId, kCommentEditId);
    EXPECT_EQ(d.limit, 44u);
    EXPECT_EQ(d.initialText, "") << "the dialog always opens empty";
    EXPECT_TRUE(d.inputOpenShown);
    EXPECT_FALSE(d.inputOpenAfter);
    EXPECT_TRUE(d.ended);
    // 267 x 43 dialog units are 400 x 64 pixels, centred over the window.
    plat::RECT parent{};
    plat::GetWindowRect(game().window(), &parent);
    const int left = parent.left + (parent.right - parent.left - 400) / 2;
    const int top = parent.top + (parent.bottom - parent.top - 64) / 2;
    EXPECT_EQ(d.rect, (plat::RECT{left, top, left + 400, top + 64}));
  }
}

TEST_F(Writing, ATypedCommentShowsAndOutlivesNo) {
  WriteRecord(0, {.comment = "old"});
  Open(ModeSave, true);
  ClickSlot(0);
  Comment("abcd");
  EXPECT_EQ(CommentRuns(kPanel), 4);
  // The date still comes from slot 0's file, now in the bright digits of the open panel, while the
  // comment beside it is the typed one.
  EXPECT_EQ(DateCell(0), Digit(2, true));
  ClickNo();
  EXPECT_EQ(Pages()->panelOpen, 0);
  // The empty slot 3 shows the comment although it has no date.
  ClickSlot(3);
  Comment(" hidden");
  EXPECT_EQ(CommentRuns(kPanel), 0) << "a comment beginning with a blank is not shown";
  ClickNo();
  ClickSlot(5);
  Comment("ef");
  EXPECT_EQ(CommentRuns(kPanel), 2);
  EXPECT_EQ(Shown(DigitX(2) + 9, 454), kPanel);
  ClickNo();
  // No dialog is opened for slot 2, so whatever is written there was left over from slot 5.
  ClickSlot(2);
  ClickYes();
  EXPECT_EQ(CommentOf(2), "ef") << "the comment typed for slot 5 lands in slot 2";
  EXPECT_EQ(CommentOf(0), "old");
}

TEST_F(Writing, AFailedWriteKeepsTheOldFile) {
  WriteRecord(8, {.comment = "old", .date = {1999, 1, 2, 3, 4}});
  const std::string before = ReadFile(8);
  Open(ModeSave, true);
  {
    // The fault covers only the click and the write. It ends with the block, before the old file
    // is read back for comparison.
    plat::ScopedFileFaults faults({.failWrite = true});
    Save(8);
  }
  EXPECT_EQ(ReadFile(8), before);
  EXPECT_EQ(Pages()->panelOpen, 0);
  EXPECT_EQ(DateCell(0), Digit(1, false)) << "the slot shows what the disk holds";
  // The comment buffer is empty after the failure too, so no text carries over into the next
  // write.
  EXPECT_EQ(SaveCommentText[0], '\0');
}

// --- Loading

class Loading : public SaveScreens {
 protected:
  void Load(int slot) {
    ClickSlot(slot);
    ClickYes();
  }
  // The play state a refused load must leave alone.
  void SetPlay() {
    gEngine->speaker = std::make_unique<char[]>(4);
    std::strcpy(gEngine->speaker.get(), "spk");
    std::strcpy(gScene->loopSeName, "se01.ogg");
    gEngine->vars[7] = 77;
    // The slot table takes the raw pointer. loopChannel_ is kept only to compare addresses, which
    // shows whether the channel was replaced or removed.
    SeSlots[2] = new SeChannel();  // the script's looping sound
    loopChannel_ = SeSlots[2];
  }
  void ExpectPlayUntouched() {
    // The speaker is asserted first because a null pointer would make the string comparison below
    // meaningless; the assertion leaves only this helper, not the test.
    ASSERT_TRUE(gEngine->speaker);
    EXPECT_STREQ(gEngine->speaker.get(), "spk");
    EXPECT_STREQ(gScene->loopSeName, "se01.ogg");
    EXPECT_EQ(gEngine->vars[7], 77);
    EXPECT_EQ(SeSlots[2], loopChannel_);
  }
  SeChannel* loopChannel_ = nullptr;
};

TEST_F(Loading, PlayResumesInTheSavedMessageOrAtTheScriptStep) {
  // Only the message and page-end modes are resumed as saved. A saved choice, or 0, goes back to
  // the script step.
  const std::pair<int, int> cases[] = {
      {ModeMessage, ModeMessage}, {ModePageEnd, ModePageEnd}, {ModeChoice, ModeScript}, {0, ModeScript}};
  for (const auto& [saved, resumed] : cases) {
    SCOPED_TRACE(saved);
    SaveRecordData r = MakeRecord({.resumeMode = static_cast<std::uint8_t>(saved)});
    // A page-end wait resumes inside the last backlog line: "a", typed to 0.
    r.backlogCount = 1;
    // Backlog text is kept complemented, so the byte ~'a' stands for the letter a.
    r.backlogText[0][0] = static_cast<std::uint8_t>(~'a');
    r.typedIndex = 0;
    WriteFile(0, std::string(reinterpret_cast<const char*>(&r), sizeof r));
    Open(ModeLoad, true);
    Load(0);
    EXPECT_TRUE(RunUntil([&] { return gScene->mode != ModeLoad; }, 300));
    EXPECT_EQ(gScene->mode, resumed);
    Rest();
  }
}

// The three slots fail differently: a file of only 100 bytes, a good one deleted while its panel
// is open, and one of full size with a window style out of range.
TEST_F(Loading, DamagedOrVanishedFilesAreRefusedAndChangeNothing) {
  WriteFile(0, std::string(100, 'x'));
  WriteRecord(1);
  SaveRecordData bad = MakeRecord({});
  bad.windowStyle = 9;
  WriteFile(2, std::string(reinterpret_cast<const char*>(&bad), sizeof bad));
  Open(ModeLoad, true);
  // The state is set once, after the screen has opened, and checked after each refusal, so damage
  // done by an earlier slot would show as well.
  SetPlay();
  for (int slot : {0, 1, 2}) {
    SCOPED_TRACE(slot);
    ClickSlot(slot);
    ASSERT_EQ(Pages()->panelOpen, 1) << "a file that opens can be chosen";
    if (slot == 1) std::filesystem::remove(SavePath(1));
    ClickYes();
    game().RunFrame();
    EXPECT_EQ(Pages()->state, 3);
    EXPECT_EQ(Pages()->panelOpen, 0);
    EXPECT_EQ(gScene->mode, ModeLoad);
    ExpectPlayUntouched();
  }
}

TEST_F(Loading, AGameWithoutLayerOneLoadsFromTheTitle) {
  WriteRecord(0, {.layer1 = ""});
  Open(ModeLoad, false);
  // Neither the record nor the running game has a picture for layer one, so the load has to get
  // through its fade without either.
  SetImageEntry(1, nullptr);
  Load(0);
  EXPECT_TRUE(RunUntil([] { return gScene->mode == ModeScript; }, 300));
}

}  // namespace
