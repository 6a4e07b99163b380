// The layout walker: where characters, special cells and readings go in the
// three styles and the page redraw, full lines and the no-line-start rule,
// the marks wherever they stand, and malformed texts that must end inside
// their bytes.
#include <string>

#include "graphics/font_renderer.h"
#include "script/text_layout.h"
#include "sound/sound_channel.h"
#include "tests/script/message_fixture.h"

using namespace testing_support;

namespace {

class Layout : public MessageTest {
 protected:
  LayoutCursor Lay(const TextLayout& l, const std::string& text, LayoutCursor c, LayoutPace pace = LayoutPace::kAll,
                   LayoutStop* stop = nullptr) {
    text_ = text;
    LayoutStop s = LayOutText(engine(), l, text_.c_str(), c, pace);
    if (stop) *stop = s;
    return c;
  }
  // A white glyph pixel anywhere in the rectangle.
  static bool AnyWhite(Image* image, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (White(image, x, y)) return true;
    return false;
  }
  // The frame of a vertical block glyph in its cell at (x, y): the em box
  // lies on columns x - descent .. x + ascent and rows from y + ascent on
  // (22 px: ascent 17, descent 5), the block a pixel inside it.
  static bool InColumnCell(Image* image, int x, int y) { return AnyWhite(image, x - 5, y + 17, x + 17, y + 39); }

  std::string text_;
};

TEST_F(Layout, TheBottomWindowBreaksFullLinesAndKeepsLineStartsClean) {
  const std::string kanji = "\x8A\xBF";  // 漢
  const struct {
    std::string name, text;
    int breaks, x, y, units;
  } cases[] = {
      // The 。 ends the full line instead of starting the next.
      {"kinsoku", Repeat(kA, 23) + kMaru + kA, 1, 110, 523, 2},
      {"full line then a line break: one break", Repeat(kA, 23) + kBreak + kA, 1, 110, 523, 2},
      {"kinsoku then a line break: one break", Repeat(kA, 22) + kMaru + kMaru + kBreak + kA, 1, 110, 523, 2},
      {"a leading line break", kBreak + kA, 1, 110, 523, 2},
      {"a line break after a command", "#s26#" + kBreak + kA, 1, 110, 523, 2},
      {"fifty one-byte characters wrap at 46", std::string(50, 'a'), 1, 84 + 4 * 13, 523, 4},
      {"a special cell takes 4 units and 26 pixels", kA + kCell + "01" + kA, 0, 84 + 78, 483, 8},
      {"a ruby's reading takes nothing", "<" + kanji + "<" + kA + ">" + kanji, 0, 84 + 52, 483, 4},
      {"the page-end mark is a character here", kA + kPageEnd + kA, 0, 84 + 78, 483, 6},
      {"a full line of special cells", Repeat(kCell + "00", 12), 1, 84, 523, 0},
  };
  for (const auto& c : cases) {
    WindowComposite->FillRect(0, 0, 800, 164, kWindowColour);
    const LayoutCursor end = Lay(WindowLayout(LayoutUse::kLive), c.text, WindowStart());
    EXPECT_EQ(end.breaks, c.breaks) << c.name;
    EXPECT_EQ(end.x, c.x) << c.name;
    EXPECT_EQ(end.y, c.y) << c.name;
    EXPECT_EQ(end.units, c.units) << c.name;
    EXPECT_EQ(end.index, static_cast<int>(c.text.size())) << c.name;
  }
  // The kinsoku case drew its 。 at the end of line 1 (composite y 47).
  WindowComposite->FillRect(0, 0, 800, 164, kWindowColour);
  Lay(WindowLayout(LayoutUse::kLive), Repeat(kA, 23) + kMaru + kA, WindowStart());
  EXPECT_TRUE(White(WindowComposite, 84 + 23 * 26 + 1, 48));
  EXPECT_TRUE(White(WindowComposite, 85, 88));
  EXPECT_FALSE(White(WindowComposite, 84 + 26 + 1, 88));
}

TEST_F(Layout, SpecialCellsAreCopiedBesideThePenOrBlendedDownTheColumn) {
  Lay(WindowLayout(LayoutUse::kLive), kA + kCell + "02", WindowStart());
  EXPECT_EQ(At(WindowComposite, 84 + 26 + 2, 483 - 436), kGaijiColours[2]);
  EXPECT_EQ(At(WindowComposite, 84 + 26 + 2 + 23, 483 - 436 + 23), kGaijiColours[2]);
  Image* layer = ImageTable[0];
  const LayoutCursor c = Lay(PageLayout(layer, LayoutUse::kLive), kCell + "03", PageStart(712));
  EXPECT_EQ(c.y, 12 + 24);
  EXPECT_EQ(At(layer, 712 - 2, 12 + 22), kGaijiColours[3]);
}

TEST_F(Layout, ThePageEndMarkStopsTheLivePageAndIsLeftOutOfRedraws) {
  const std::string text = kA + kPageEnd + kA;
  TheFontRenderer->SetFont(22, 1);
  LayoutStop stop;
  LayoutCursor c = Lay(PageLayout(ImageTable[0], LayoutUse::kLive), text, PageStart(712), LayoutPace::kAll, &stop);
  EXPECT_EQ(stop, LayoutStop::kPageEnd);
  EXPECT_EQ(c.index, 4);
  EXPECT_EQ(c.y, 12 + 22);
  c = Lay(PageLayout(ImageTable[0], LayoutUse::kLive), text, c, LayoutPace::kAll, &stop);
  EXPECT_EQ(stop, LayoutStop::kEnd);
  EXPECT_EQ(c.y, 12 + 44);
  c = Lay(PageLayout(ImageTable[0], LayoutUse::kRebuild), text, PageStart(712), LayoutPace::kAll, &stop);
  EXPECT_EQ(stop, LayoutStop::kEnd);
  EXPECT_EQ(c.y, 12 + 44);
}

TEST_F(Layout, OneCharacterAStepWithTheMarksAroundIt) {
  const std::string text = "#s26#" + kA + kBreak + "b";
  LayoutStop stop;
  LayoutCursor c = Lay(WindowLayout(LayoutUse::kLive), text, WindowStart(), LayoutPace::kOneCharacter, &stop);
  EXPECT_EQ(stop, LayoutStop::kCharacter);
  EXPECT_EQ(c.index, 9);  // the command, あ and the line break after it
  EXPECT_EQ(c.y, 523);
  c = Lay(WindowLayout(LayoutUse::kLive), text, c, LayoutPace::kOneCharacter, &stop);
  EXPECT_EQ(stop, LayoutStop::kCharacter);
  EXPECT_EQ(c.index, 10);
  c = Lay(WindowLayout(LayoutUse::kLive), text, c, LayoutPace::kOneCharacter, &stop);
  EXPECT_EQ(stop, LayoutStop::kEnd);
}

TEST_F(Layout, LetterboxLinesAreCentredOnTheirOwnBytes) {
  const struct {
    std::string name, text;
    int firstX, firstY, endX, endY;
  } cases[] = {
      {"one short line", "abcd", 378, 530, 378 + 4 * 11, 530},
      // A short text is centred on its whole length, its next line on its own.
      {"a short text with a break", "abc" + kBreak + "de", 367, 530, 389 + 2 * 11, 554},
      // A long one without a break wraps at 70 units.
      {"forty characters", Repeat(kA, 40), 400 - 35 * 11, 518, 400 - 5 * 11 + 5 * 22, 542},
  };
  for (const auto& c : cases) {
    text_ = c.text;
    const TextLayout l = LetterboxLayout();
    const LayoutCursor start = LetterboxStart(l, text_.c_str());
    EXPECT_EQ(start.x, c.firstX) << c.name;
    EXPECT_EQ(start.y, c.firstY) << c.name;
    TheFontRenderer->SetFont(22, 0);
    const LayoutCursor end = Lay(l, c.text, start);
    EXPECT_EQ(end.x, c.endX) << c.name;
    EXPECT_EQ(end.y, c.endY) << c.name;
  }
  EXPECT_EQ(MeasureLine(LetterboxLayout(), "ab#s9#cd", 0), 8);
}

TEST_F(Layout, ReadingsAreCentredOverTheirBaseAndNeverOverAWrappedOne) {
  const std::string ruby = "<\x8A\xBF\x8E\x9A<\x82\xA9\x82\xF1>";  // 漢字 read かん
  WindowComposite->FillRect(0, 0, 800, 164, kWindowColour);
  Lay(WindowLayout(LayoutUse::kLive), ruby, WindowStart());
  // Base 84..136, reading of 4 bytes from 84 + 26 - 12 = 98, 12 px glyphs at
  // y 483 - 13.
  EXPECT_EQ(engine().rubyStart, 84);
  EXPECT_EQ(engine().rubyEnd, 136);
  EXPECT_TRUE(White(WindowComposite, 99, 470 - 436 + 1));
  EXPECT_TRUE(White(WindowComposite, 111, 470 - 436 + 1));
  EXPECT_EQ(TheFontRenderer->height(), 26);
  // Rebuilt, the reading sits a pixel lower.
  WindowComposite->FillRect(0, 0, 800, 164, kWindowColour);
  Lay(WindowLayout(LayoutUse::kRebuild), ruby, WindowStart());
  EXPECT_TRUE(White(WindowComposite, 99, 471 - 436 + 1));
  // A base that wraps draws no reading.
  WindowComposite->FillRect(0, 0, 800, 164, kWindowColour);
  Lay(WindowLayout(LayoutUse::kLive), Repeat(kA, 22) + ruby, WindowStart());
  EXPECT_FALSE(AnyWhite(WindowComposite, 0, 30, 800, 46));
  // In the letterbox the reading goes onto the screen with its line and the
  // line keeps its size.
  BackBuffer()->FillRect(0, 490, 800, 110, 0);
  TheFontRenderer->SetFont(22, 0);
  const TextLayout box = LetterboxLayout();
  text_ = ruby;
  Lay(box, ruby, LetterboxStart(box, text_.c_str()));
  EXPECT_TRUE(AnyWhite(BackBuffer(), 350, 518, 440, 530));
  EXPECT_EQ(TheFontRenderer->height(), 22);
}

TEST_F(Layout, OutsideAWalkReadingsGoWhereTheStyleTypes) {
  // Rubies drawn by the settings screen's redraw go onto its slot 20.
  const std::string reading = "<\x82\xA9>";
  engine().windowStyle = 1;
  engine().rubyStart = 100;
  engine().rubyEnd = 122;
  engine().rubyCross = 300;
  Image* slot = new Image();
  slot->Create(nullptr, 800, 600, 32);
  delete ImageTable[20];
  ImageTable[20] = slot;
  ImageTable[0]->FillRect(0, 0, 800, 600, 0);
  EXPECT_EQ(engine().DrawRubyFullScreen(reading.c_str(), 0), 4);
  EXPECT_TRUE(AnyWhite(slot, 290, 100, 320, 140));
  EXPECT_FALSE(AnyWhite(ImageTable[0], 290, 100, 320, 140));
  EXPECT_EQ(engine().DrawRuby(reading.c_str(), 0), 4);
  EXPECT_TRUE(AnyWhite(ImageTable[0], 290, 100, 320, 140));
  EXPECT_EQ(TheFontRenderer->height(), 22);
  // The bottom window's readings go onto its composite.
  engine().windowStyle = 0;
  engine().rubyCross = 470;
  WindowComposite->FillRect(0, 0, 800, 164, kWindowColour);
  engine().DrawRuby(reading.c_str(), 0);
  EXPECT_TRUE(AnyWhite(WindowComposite, 100, 30, 130, 50));
  EXPECT_EQ(TheFontRenderer->height(), 26);
}

TEST_F(Layout, RebuildsApplyOnlyTheFontSize) {
  Lay(WindowLayout(LayoutUse::kRebuild),
      "#b(0)s#"
      "#s30#a",
      WindowStart());
  EXPECT_EQ(SeSlots[1], nullptr);
  EXPECT_EQ(TheFontRenderer->height(), 30);
  Lay(WindowLayout(LayoutUse::kLive), "#b(0)s#a", WindowStart());
  EXPECT_NE(SeSlots[1], nullptr);
}

TEST_F(Layout, MalformedTextsEndInsideTheirBytes) {
  const std::string cases[] = {
      "\x82\xA0\x82",     // a lead byte last
      "ab\x81\xE8",       // a special-cell mark as the last two bytes
      "a" + kCell + "0",  // its digits cut short
      "#b(2)x",           // a command without its closing mark
      "<a<b",             // a reading without `>`
      "#s99999999999#a",  // a size beyond every int
      "#b(9)x#a",         // channel 9 (slot 10 of 10)
      "#p(20)[0]100#a",   // sprite slot 20
      "#f(20)[1]#a",
      "#p(1)[0]1:(2)[0]2:(3)[0]3:(4)[0]4#a",  // a fourth group
      "#",
      "<",
      "<a<",
      ">",
      "#v(1)",
      "#b",
      "#b)x#",
      Repeat(kA, 127) + "\x82",       // 255 bytes ending in a lead byte
      Repeat(kA, 126) + kCell + "0",  // a mark at byte 252
  };
  for (const std::string& text : cases) {
    for (int style = 0; style < 3; ++style) {
      for (LayoutPace pace : {LayoutPace::kAll, LayoutPace::kOneCharacter}) {
        TextLayout l = style == 0   ? WindowLayout(LayoutUse::kLive)
                       : style == 1 ? PageLayout(ImageTable[0], LayoutUse::kLive)
                                    : LetterboxLayout();
        LayoutCursor c = style == 1 ? PageStart(712) : WindowStart();
        LayoutStop stop = LayoutStop::kCharacter;
        for (int step = 0; step < 400 && stop != LayoutStop::kEnd; ++step) {
          engine().textPause = 0;
          c = Lay(l, text, c, pace, &stop);
        }
        EXPECT_EQ(stop, LayoutStop::kEnd) << text;
        EXPECT_EQ(c.index, static_cast<int>(text.size())) << text;
      }
    }
    Lay(PageLayout(ImageTable[0], LayoutUse::kRebuild), text, PageStart(712));
  }
}

TEST_F(Layout, APageRedrawPutsTheNewestTextLeftmost) {
  Image* page = ImageTable[0];
  const struct {
    bool keepFreshColumn;
    int secondColumn;
  } cases[] = {{false, 628}, {true, 670}};
  for (const auto& c : cases) {
    page->FillRect(0, 0, 800, 600, 0);
    std::snprintf(gScene->backlogText[0], 256, "%s", Repeat(kA, 23).c_str());  // fills its column
    std::snprintf(gScene->backlogText[1], 256, "%s", kA.c_str());
    gScene->backlogCount = 2;
    engine().lineCount = 2;
    PageRedraw redraw;
    redraw.target = page;
    redraw.keepFreshColumn = c.keepFreshColumn;
    RedrawPage(engine(), redraw);
    EXPECT_TRUE(InColumnCell(page, c.secondColumn, 12)) << c.keepFreshColumn;
    EXPECT_EQ(engine().penX, c.secondColumn - 42);
    EXPECT_EQ(engine().penY, 12 + 22);
  }
}

TEST_F(Layout, ARestoredPageStopsItsLastTextBeforeItsMark) {
  Image* page = ImageTable[0];
  page->FillRect(0, 0, 800, 600, 0);
  std::snprintf(gScene->backlogText[0], 256, "%s", (kA + kPageEnd + kA).c_str());
  gScene->backlogCount = 1;
  engine().lineCount = 1;
  PageRedraw redraw;
  redraw.target = page;
  redraw.outlined = false;
  redraw.lastTextEnd = 2;
  RedrawPage(engine(), redraw);
  EXPECT_TRUE(InColumnCell(page, 712, 12));
  EXPECT_FALSE(InColumnCell(page, 712, 12 + 22));
  // White only: no dark outline anywhere.
  bool outline = false;
  for (int y = 0; y < 100; ++y)
    for (int x = 680; x < 760; ++x) outline = outline || (At(page, x, y) & 0xFFFFFF) == 0x1E1E1E;
  EXPECT_FALSE(outline);
}

TEST_F(Layout, APageRedrawReadsNoRowBeforeTheFirst) {
  // lineCount survives a new game that empties the backlog.
  gScene->backlogCount = 2;
  engine().lineCount = 5;
  std::snprintf(gScene->backlogText[0], 256, "%s", kA.c_str());
  std::snprintf(gScene->backlogText[1], 256, "%s", kA.c_str());
  PageRedraw redraw;
  redraw.target = ImageTable[0];
  RedrawPage(engine(), redraw);
  EXPECT_EQ(engine().penX, 712 - 84);
  gScene->backlogCount = -3;
  RedrawPage(engine(), redraw);
  gScene->backlogCount = 4000;
  RedrawPage(engine(), redraw);
}

}  // namespace
