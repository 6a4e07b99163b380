/*
 * Walks message text from a caller-held cursor, drawing it or only measuring it. LayOutText runs
 * one Walker step per call or as many as it can. At each new line of a centred layout the walker
 * calls MeasureLine, which runs a second, non-drawing Walker to find where that line ends. During
 * a drawing walk the engine's activeLayout points at the layout in use, so ruby drawing finds its
 * target and font there. RedrawPage lays stored backlog rows out again through the same path.
 */
#include "script/text_layout.h"

#include <algorithm>
#include <cstring>

#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "script/script_engine.h"
#include "script/text_commands.h"

namespace {

constexpr int kOutline[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr std::uint32_t kOutlineColour = 0x1F1F1F;

// One character at the pen; returns the advance of its body.
int DrawCharacter(const TextLayout& l, int x, int y, const char* at) {
  FontRenderer* font = TheFontRenderer;
  if (!font) return 0;
  const int dx = x - l.originX, dy = y - l.originY;
  // The outline goes first so the body covers its middle; only the body's advance moves the pen.
  if (l.outlined)
    for (const auto& o : kOutline) font->DrawChar(l.target, dx + o[0], dy + o[1], at, kOutlineColour);
  return l.grayLevels ? font->DrawCharGray4(l.target, dx, dy, at, l.colour)
                      : font->DrawChar(l.target, dx, dy, at, l.colour);
}

// Counts 22 pixels for two bytes, centred on x 400: 40 bytes start at 400 - 20 * 11 = 180.
int CentredX(int bytes) { return 400 - (bytes / 2) * 11; }

class Walker {
 public:
  // A measuring walk draws nothing, runs no command and leaves the engine's
  // ruby state alone; it stops at the first line break.
  Walker(ScriptEngine* e, const TextLayout& l, const char* text, LayoutCursor& c, bool measuring, std::uint8_t rubyOpen)
      : e_(e), l_(l), text_(text), t_(MessageText::Of(text)), c_(c), measuring_(measuring), open_(rubyOpen) {
    // An end outside the text means the whole text. Commands and ruby still read up to the NUL and
    // may move the index past this end, so Step tests with >=.
    if (c_.end < 0 || c_.end > t_.length) c_.end = t_.length;
    t_.length = c_.end;
  }

  LayoutStop Step() {
    for (;;) {
      if (c_.index >= t_.length || broke_) return LayoutStop::kEnd;
      if (t_.At(c_.index) == '#') {
        Command();
        // The index is already past the command, so the next call resumes behind it.
        if (!measuring_ && e_->textPause) return LayoutStop::kPause;
      } else if (t_.At(c_.index) == '<') {
        Ruby();
      } else if (t_.LineBreak(c_.index)) {
        Break(2);
      } else if (t_.PageEnd(c_.index) && l_.pageEnd != PageEndMark::kCharacter) {
        c_.index += 2;
        if (l_.pageEnd == PageEndMark::kStop && !measuring_) return LayoutStop::kPageEnd;
      } else {
        break;
      }
    }
    // A special cell right after a glyph is drawn in the same step, so the two appear together.
    if (!Gaiji()) {
      Glyph();
      Gaiji();
    }
    // Taking the break now leaves the pen on the next line before the step returns.
    if (t_.LineBreak(c_.index)) {
      Break(2);
    } else if (c_.units >= l_.lineUnits) {
      // A character that may not begin a line ends the full one instead; a
      // line-break mark right after the full line ends that same line.
      if (t_.Kinsoku(c_.index)) Glyph();
      Break(t_.LineBreak(c_.index) ? 2 : 0);
    }
    return LayoutStop::kCharacter;
  }

  bool broke() const { return broke_; }
  int lineEnd() const { return lineEnd_; }

 private:
  int& Along() { return l_.vertical ? c_.y : c_.x; }
  int& Across() { return l_.vertical ? c_.x : c_.y; }

  void Command() {
    if (measuring_) {
      c_.index = TextCommandEnd(text_, c_.index);
    } else if (l_.commandsForLayoutOnly) {
      c_.index = ApplyLayoutCommand(text_, c_.index);
    } else {
      c_.index = e_->RunTextCommand(text_, c_.index);
    }
  }

  // The first `<` opens the base text, the second starts its reading, which ends at `>`. Readings
  // add nothing to the line's units.
  void Ruby() {
    if (!open_) {
      if (!measuring_) {
        e_->rubyStart = static_cast<std::int16_t>(Along() + l_.rubyAlong);
        e_->rubyCross = static_cast<std::int16_t>(Across() + l_.rubyCross);
      }
      SetOpen(1);
      ++c_.index;
      return;
    }
    if (measuring_) {
      // With no `>` the index lands beyond the text and the next step ends the walk.
      c_.index = t_.Find('>', c_.index + 1) + 1;
    } else {
      // Must be set before DrawRuby, which centres the reading between rubyStart and rubyEnd.
      e_->rubyEnd = static_cast<std::int16_t>(Along());
      c_.index = e_->DrawRuby(text_, c_.index);
    }
    SetOpen(0);
  }

  void SetOpen(std::uint8_t open) {
    open_ = open;
    if (!measuring_) e_->rubyOpen = open;
  }

  // Units are bytes, so a 70-unit line holds 35 two-byte characters. Measuring leaves the pen
  // where it is.
  void Glyph() {
    const int n = t_.CharLength(c_.index);
    if (!measuring_) Along() += DrawCharacter(l_, c_.x, c_.y, text_ + c_.index);
    c_.index += n;
    c_.units += n;
  }

  // The special-character cell at the position, if one is there.
  bool Gaiji() {
    const int cell = t_.Gaiji(c_.index);
    if (cell < 0) return false;
    if (!measuring_) {
      if (l_.vertical) {
        Image::BlendAlpha(l_.target, c_.x - 2 - l_.originX, c_.y + 22 - l_.originY, GaijiImage, cell * kGaijiCell, 0,
                          kGaijiCell, kGaijiCell);
        c_.y += kGaijiCell;
      } else {
        Image::Copy(l_.target, c_.x + 2 - l_.originX, c_.y - l_.originY, GaijiImage, cell * kGaijiCell, 0, kGaijiCell,
                    kGaijiCell);
        c_.x += kGaijiCell + 2;
      }
    }
    c_.index += 4;
    c_.units += kGaijiUnits;
    return true;
  }

  // Ends the line here, consuming `markBytes` of a line-break mark.
  void Break(int markBytes) {
    // Taken before the mark is skipped, so a measured line excludes it.
    lineEnd_ = c_.index;
    c_.index += markBytes;
    c_.units = 0;
    ++c_.breaks;
    if (measuring_) {
      broke_ = true;
      return;
    }
    // Only a line that ran full uses the wrap step; a written break takes the normal one.
    if (markBytes == 0 && l_.wrapStep != 0) {
      Across() += l_.wrapStep;
      Along() = l_.wrapStart;
      return;
    }
    Across() += l_.lineStep;
    // The index already stands on the new line, and open_ tells the measuring walk whether the
    // next `<` starts a reading.
    Along() = l_.centred ? CentredX(MeasureLine(l_, text_, c_.index, open_)) : l_.lineStart;
  }

  // Null in a measuring walk, so every use must stay behind a measuring_ test.
  ScriptEngine* e_;
  const TextLayout& l_;
  const char* text_;
  MessageText t_;
  LayoutCursor& c_;
  bool measuring_;
  std::uint8_t open_;
  bool broke_ = false;
  int lineEnd_ = 0;
};

}  // namespace

LayoutStop LayOutText(ScriptEngine& e, const TextLayout& layout, const char* text, LayoutCursor& cursor,
                      LayoutPace pace) {
  if (!text) return LayoutStop::kEnd;
  // Restored at the end, so a walk started inside another leaves the outer layout in force.
  const TextLayout* outer = e.activeLayout;
  e.activeLayout = &layout;
  Walker walker(&e, layout, text, cursor, false, e.rubyOpen);
  LayoutStop stop;
  do {
    stop = walker.Step();
  } while (pace == LayoutPace::kAll && stop == LayoutStop::kCharacter);
  e.activeLayout = outer;
  return stop;
}

int MeasureLine(const TextLayout& layout, const char* text, int from, std::uint8_t rubyOpen) {
  if (!text) return 0;
  LayoutCursor c;
  c.index = from;
  Walker walker(nullptr, layout, text, c, true, rubyOpen);
  while (walker.Step() == LayoutStop::kCharacter) {
  }
  // Without a break the line runs to c.end, which the Walker constructor has set to a valid
  // position.
  return (walker.broke() ? walker.lineEnd() : c.end) - from;
}

TextLayout WindowLayout(LayoutUse use) {
  TextLayout l;
  l.target = WindowComposite;
  // Pen positions are screen coordinates: y 483 lands on row 47 of the target.
  l.originY = 436;
  l.rubyCross = use == LayoutUse::kLive ? -13 : -12;
  l.commandsForLayoutOnly = use == LayoutUse::kRebuild;
  return l;
}

TextLayout PageLayout(Image* target, LayoutUse use) {
  TextLayout l;
  l.target = target;
  l.vertical = true;
  l.lineStart = 12;
  // Negative because columns run from right to left.
  l.lineStep = -42;
  l.grayLevels = true;
  const bool live = use == LayoutUse::kLive;
  l.rubyAlong = live ? 22 : 2;
  l.rubyCross = live ? 24 : 43;
  l.pageEnd = live ? PageEndMark::kStop : PageEndMark::kSkip;
  l.commandsForLayoutOnly = !live;
  l.fontHeight = 22;
  l.fontVertical = 1;
  return l;
}

TextLayout LetterboxLayout() {
  TextLayout l;
  l.target = BackBuffer();
  l.lineStep = 24;
  l.lineUnits = 70;
  l.centred = true;
  l.outlined = false;
  l.rubyCross = -10;
  l.fontHeight = 22;
  return l;
}

LayoutCursor WindowStart() {
  LayoutCursor c;
  c.x = 84;
  c.y = 483;
  return c;
}

LayoutCursor PageStart(int columnX) {
  LayoutCursor c;
  c.x = columnX;
  c.y = 12;
  return c;
}

LayoutCursor LetterboxStart(const TextLayout& layout, const char* text) {
  const int length = MessageText::Of(text).length;
  // A long text opens with its first line, a short one is one line.
  const bool twoLines = length > 70;
  LayoutCursor c;
  c.x = CentredX(twoLines ? MeasureLine(layout, text, 0) : length);
  // Two lines stand at 518 and 518 + 24 = 542; a single line sits midway at 530.
  c.y = twoLines ? 518 : 530;
  return c;
}

void DrawSpeakerName(const TextLayout& layout, const char* name) {
  const MessageText t = MessageText::Of(name);
  // A two-byte name starts at 96 and each further two bytes move it 12 left, so six bytes start at
  // 72.
  int x = 96 - ((t.length - 2) / 2) * 12;
  for (int i = 0; i < t.length; i += t.CharLength(i)) x += DrawCharacter(layout, x, 452, name + i);
}

void RedrawPage(ScriptEngine& e, const PageRedraw& page) {
  if (!gScene) return;
  const TextLayout layout = [&] {
    TextLayout l = PageLayout(page.target, LayoutUse::kRebuild);
    l.outlined = page.outlined;
    return l;
  }();
  if (TheFontRenderer) TheFontRenderer->SetFont(layout.fontHeight, layout.fontVertical);
  const int count = std::clamp(gScene->backlogCount, 0, 256);
  int x = 712;
  for (int row = std::max(0, count - e.lineCount); row < count; ++row) {
    char text[256];
    std::memcpy(text, gScene->backlogText[row], 255);
    text[255] = '\0';
    // An empty row takes up no column unless fresh columns are kept.
    if (text[0] == '\0' && !page.keepFreshColumn) continue;
    LayoutCursor c = PageStart(x);
    // Only the newest row may be cut short; earlier rows are drawn whole.
    if (row == count - 1) c.end = page.lastTextEnd;
    // A ruby left open by the previous row would make this row's first `<` count as a reading.
    e.rubyOpen = 0;
    LayOutText(e, layout, text, c, LayoutPace::kAll);
    // A row that ended in a break has already moved to the top of an unused column, for example
    // from 712 to 670 at y 12; with keepFreshColumn that column is used as it is, not stepped
    // over.
    x = page.keepFreshColumn && c.y == 12 ? c.x : c.x - 42;
    e.penX = static_cast<std::int16_t>(x);
    e.penY = static_cast<std::int16_t>(c.y);
  }
}
