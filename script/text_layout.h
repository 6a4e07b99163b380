// The one layout walker of message text. Live typing in the three window
// styles, the page redraw of op 65, the restore of a saved game's line and
// page, and the settings screen's redraw all lay text out through it, so
// they read the same marks the same way: text commands (`#`...`#`), rubies
// (`<`base`<`reading`>`), special-character cells, the line-break and
// page-end marks, full lines and the characters that may not begin a line.
// Marks are tested wherever a character is read, the full-line test after
// every drawn character, and no scan reads past the text.
//
// A TextLayout says where and how characters go; the pen and the position in
// the text live in a LayoutCursor, which the caller keeps between calls.
// Positions are screen positions: `origin` is where the target's (0, 0) lies
// on the screen (the bottom window's composite is shown with its top at
// y 436), so a pen of (84, 483) draws at (84, 47) of WindowComposite.
//
// Rebuilding a text at once, as the restore does for the bottom window:
//
//   TextLayout layout = WindowLayout(LayoutUse::kRebuild);  // ruby at y - 12
//   Image::CopySetAlpha(WindowComposite, 0, 0, WindowImage, 0, 0, w, h, WindowAlpha());
//   DrawSpeakerName(layout, speaker);                         // when there is one
//   LayoutCursor cursor = WindowStart();                      // pen (84, 483)
//   engine.rubyOpen = 0;                                      // a text begins
//   LayOutText(engine, layout, text, cursor, LayoutPace::kAll);
//   // cursor.x/.y/.index/.units now hold the pen and the position after it
//
// The font is the caller's (26 horizontal for the bottom window); the
// layout's fields are plain values a caller may change (the settings
// screen's redraw keeps the live reading offset: layout.rubyCross = -13).
// For the style-1 page (the restore onto layer 0, the settings screen onto
// its own slot, op 65 onto layer 1), RedrawPage does all of it:
//
//   PageRedraw page;
//   page.target = ImageTable[0];
//   page.outlined = false;             // the restore's mode-55 page: white only
//   page.lastTextEnd = typedIndex;     // and its last text up to its ↓ mark
//   RedrawPage(engine, page);          // leaves penX, penY after the page
//
// Text commands run through ScriptEngine::RunTextCommand while typing; a
// rebuild applies only the font size (`#s`), because the sounds, the voice,
// the face and the sprite moves of a line belong to the moment it was first
// shown (replaying them would play old sounds and move sprites back).
#pragma once
#include <cstdint>

#include "script/message_text.h"

class Image;
class ScriptEngine;

enum class LayoutUse : std::uint8_t {
  kLive,     // typed as the message display types
  kRebuild,  // redrawn at once: ruby offsets of the rebuilds, commands for layout only
};

// What the page-end mark ↓ does.
enum class PageEndMark : std::uint8_t {
  kCharacter,  // nothing of its own: drawn as a character (styles 0 and 2)
  kStop,       // typing stops after it (style 1 live: the mid-text click wait)
  kSkip,       // left out (the page redraws)
};

struct TextLayout {
  Image* target = nullptr;
  int originX = 0, originY = 0;
  bool vertical = false;  // columns, right to left (style 1)
  // Where each further line begins along it (x, or y of a column), and the
  // step across lines (y, or x of the next column).
  int lineStart = 84;
  int lineStep = 40;
  int lineUnits = 46;
  // Letterbox lines: each further line centred about x 400 on its own bytes.
  bool centred = false;
  // With wrapStep not 0, a line that ran full goes on at wrapStart along it
  // and wrapStep across instead (the epilogue wraps to x 72, 40 px lower).
  int wrapStart = 0;
  int wrapStep = 0;
  bool outlined = true;     // 0x1F1F1F at the eight neighbours first
  bool grayLevels = false;  // the body with the 4-bit glyph routine (vertical text)
  std::uint32_t colour = 0xFFFFFF;
  // Where a ruby base begins (along the line) and where its reading is drawn
  // (across it), from the pen at the first `<`.
  int rubyAlong = 0;
  int rubyCross = -13;
  PageEndMark pageEnd = PageEndMark::kCharacter;
  bool commandsForLayoutOnly = false;
  // The glyph size a ruby restores after its reading.
  int fontHeight = 26;
  int fontVertical = 0;
};

// The pen and the position in the text. `end` bounds the walk (-1: the
// text's length; less to stop before a byte); `breaks` counts line breaks.
struct LayoutCursor {
  int index = 0;
  int end = -1;
  int units = 0;
  int x = 0, y = 0;
  int breaks = 0;
};

enum class LayoutPace : std::uint8_t { kOneCharacter, kAll };
enum class LayoutStop : std::uint8_t {
  kCharacter,  // one character drawn (kOneCharacter), more to come
  kEnd,        // the text (up to `end`) is laid out
  kPause,      // a text command set `textPause` (#v): mode 23 takes over
  kPageEnd,    // after a page-end mark with PageEndMark::kStop
};

// Lays `text` (NUL-terminated) out from `cursor` on; one character with the
// commands and marks around it, or everything up to a stop.
LayoutStop LayOutText(ScriptEngine& e, const TextLayout& layout, const char* text, LayoutCursor& cursor,
                      LayoutPace pace);

// The bytes of the line that begins at `from` (up to its line-break mark, or
// to where the full-line rule ends it), markup included.
// `rubyOpen`: the line begins inside a ruby base.
int MeasureLine(const TextLayout& layout, const char* text, int from, std::uint8_t rubyOpen = 0);

// The layouts of the three styles.
TextLayout WindowLayout(LayoutUse use);               // style 0, onto WindowComposite
TextLayout PageLayout(Image* target, LayoutUse use);  // style 1, columns onto `target`
TextLayout LetterboxLayout();                         // style 2, onto the BackBuffer

// Cursors at the first character of a text.
LayoutCursor WindowStart();                                               // (84, 483)
LayoutCursor PageStart(int columnX);                                      // (columnX, 12)
LayoutCursor LetterboxStart(const TextLayout& layout, const char* text);  // centred, y 530 or 518

// The speaker name over the bottom window's text: y 452, centred on x 96,
// outlined as the text is.
void DrawSpeakerName(const TextLayout& layout, const char* name);

// The style-1 page: the last `lineCount` backlog texts, oldest first in the
// rightmost column (x 712), each text beginning one column left of where the
// one before ended. Leaves `penX` at the column after the page and `penY` at
// the last y.
struct PageRedraw {
  Image* target = nullptr;
  bool outlined = true;
  int lastTextEnd = -1;  // the newest text stops before this byte (-1: its end)
  // A text that ends at the top of a column (it filled its last column
  // exactly, or is empty) leaves the next text in that column; the restore
  // lays pages out so, op 65 and the settings screen one column further on.
  bool keepFreshColumn = false;
};
void RedrawPage(ScriptEngine& e, const PageRedraw& page);
