// The backlog page: four rows of speaker and text, 150 pixels apart, drawn in
// black with the current font (24, unless a row's #s changed it). Rows are
// laid out by rules of their own, not by the play text walker: every byte of
// 0x80 or more begins a two-byte character, the click-wait and line-break
// marks are left out without a new line, and lines are 52 bytes of one-byte
// characters or 46 of two-byte ones.
#include <algorithm>
#include <cstring>

#include "data/config_data.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "screens/backlog_screen.h"
#include "script/message_text.h"
#include "script/play_sounds.h"
#include "script/script_engine.h"
#include "script/text_commands.h"

namespace {

constexpr std::uint32_t kInk = 0x000000;
constexpr std::uint32_t kNoticeInk = 0xF000FF;
constexpr int kRows = 256;
constexpr int kRowBytes = 256;
constexpr int kPlaceStep = 150;
constexpr int kLineStart = 74;
constexpr int kLineStep = 34;
constexpr int kSingleByteLine = 52;
constexpr int kTwoByteLine = 46;

// A row of the tables up to its NUL or its 256th byte, with NULs behind it,
// so that a character at its end reads nothing of the next row.
struct RowText {
  explicit RowText(const char (&row)[kRowBytes]) : length(static_cast<int>(strnlen(row, kRowBytes))) {
    std::memcpy(bytes, row, static_cast<std::size_t>(length));
  }
  MessageText Text() const { return MessageText{bytes, length}; }
  char bytes[kRowBytes + 2] = {};
  int length;
};

bool RowExists(int row) { return gScene && row >= 0 && row < kRows; }

// Two bytes a character (one-byte names lose every second letter), each
// drawn 8 pixels left of the pen.
void DrawPairs(Image* target, int x, int y, const RowText& row, std::uint32_t colour) {
  FontRenderer* font = TheFontRenderer;
  if (!font) return;
  for (int i = 0; i < row.length; i += 2) x += font->DrawChar(target, x - 8, y, row.bytes + i, colour);
}

}  // namespace

int ParseBacklogMarkup(const char* text, int at) {
  const MessageText t = MessageText::Of(text);
  auto after = [&t](int i) { return i >= t.length ? t.length : i + 1; };
  switch (t.At(at + 1)) {
    case 's': return ApplyLayoutCommand(text, at);
    case 'b':
    case 'v': return after(t.Find('#', t.Find(')', at + 2)));
    case 'f': return after(t.Find('#', t.Find(']', t.Find(')', at + 2))));
    case 'p':
      // Pairs of (slot) and [value], each further pair after a ':'.
      for (int i = at + 2;;) {
        i = t.Find(']', t.Find(')', i));
        while (i < t.length && t.At(i) != ':' && t.At(i) != '#') ++i;
        if (i >= t.length || t.At(i) == '#') return after(i);
        ++i;
      }
    default: return at + 2;
  }
}

bool BacklogScreen::DrawPage(Image* target, int first) {
  for (int place = 0; place < 4; ++place)
    if (RowExists(first + place)) DrawRow(target, first + place, place);
  return true;
}

bool BacklogScreen::HasVoice(int row) const { return RowExists(row) && gScene->backlogVoice[row][0] != '\0'; }

void BacklogScreen::ReplayVoice(int row) const {
  if (!HasVoice(row) || gConfig.voiceOff != 0) return;
  const RowText name(gScene->backlogVoice[row]);
  PlayVoiceAgain(name.bytes);
}

void BacklogScreen::DrawRow(Image* target, int row, int place) {
  const RowText speaker(gScene->backlogSpeaker[row]);
  if (speaker.length > 0)
    DrawPairs(target, 68 - 10 * ((speaker.length - 2) / 2), 10 + kPlaceStep * place, speaker, kInk);
  const RowText text(gScene->backlogText[row]);
  if (text.length == 0) return;
  // A line beginning with ※ is a notice: one centred line in its own colour.
  if (text.Text().Pair(0, 0x81, 0xA6)) {
    DrawPairs(target, 378 - 13 * ((text.length - 2) / 2), 66 + kPlaceStep * place, text, kNoticeInk);
    return;
  }
  DrawText(target, text.bytes, 42 + kPlaceStep * place);
}

void BacklogScreen::DrawText(Image* target, const char* text, int y) {
  FontRenderer* font = TheFontRenderer;
  if (!font) return;
  const MessageText t = MessageText::Of(text);
  int x = kLineStart, units = 0, p = 0;
  auto newLine = [&] {
    x = kLineStart;
    y += kLineStep;
    units = 0;
  };
  rubyOpen = 0;  // every row begins outside a ruby
  while (p < t.length) {
    const unsigned char b = t.At(p);
    if (b < 0x80) {
      if (b == '#') {
        p = ParseBacklogMarkup(text, p);
      } else if (b == '<' && rubyOpen == 0) {
        rubyStartX = static_cast<std::int16_t>(x);
        rubyY = static_cast<std::int16_t>(y - 12);
        rubyOpen = 1;
        ++p;
      } else if (b == '<') {
        rubyEndX = static_cast<std::int16_t>(x);
        p = DrawBacklogRuby(target, text, p);
        rubyOpen = 0;
      } else {
        x += font->DrawChar(target, x - 8, y, text + p, kInk);
        ++p;
        if (++units >= kSingleByteLine) newLine();
      }
      continue;
    }
    if (t.PageEnd(p)) p += 2;
    if (t.LineBreak(p)) p += 2;
    // What follows a mark is read afresh: a one-byte character there takes
    // one byte, not two (the letter after it would be lost).
    if (p < t.length && t.At(p) < 0x80) continue;
    if (const int cell = t.Gaiji(p); cell >= 0) {
      Image::BlendAlpha(target, x - 6, y, GaijiImage, kGaijiCell * cell, 0, kGaijiCell, kGaijiCell);
      x += kGaijiCell + 2;
      units += kGaijiUnits;
      p += 4;
    } else {
      // A lead byte in the row's last place has no character to draw.
      if (p >= t.length || (t.At(p) >= 0x80 && p + 1 >= t.length)) break;
      x += font->DrawChar(target, x - 8, y, text + p, kInk);
      units += 2;
      p += 2;
    }
    if (units >= kTwoByteLine) {
      // A character that may not begin a line hangs at the end of this one.
      if (t.Kinsoku(p)) {
        font->DrawChar(target, x - 8, y, text + p, kInk);
        p += 2;
      }
      newLine();
    }
  }
}

int BacklogScreen::DrawBacklogRuby(Image* target, const char* text, int at) {
  const MessageText t = MessageText::Of(text);
  const int close = t.Find('>', at + 1);
  FontRenderer* font = TheFontRenderer;
  if (close >= t.length || !font) return t.length;  // an open reading ends the row
  font->SetFont(12, 0);
  const int n = close - (at + 1);
  int x = rubyStartX + (rubyEndX - rubyStartX) / 2 - 6 * (n / 2) - 6;
  for (int i = at + 1; i < close; i += 2) {
    font->DrawCharGray4Once(target, x, rubyY + 2, text + i, kInk);
    x += font->DrawCharGray4Once(target, x, rubyY + 2, text + i, kInk);
  }
  font->SetFont(24, 0);
  return close + 1;
}
