// The commands inside message texts (#b sound, #f face, #p sprite positions,
// #s font size, #v voice) and the ruby readings drawn over their bases.
#include <algorithm>
#include <string>

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "script/bounded_copy.h"
#include "script/channel_slots.h"
#include "script/script_engine.h"
#include "script/sprites.h"
#include "script/text_commands.h"
#include "script/text_layout.h"

namespace {

constexpr int kSpriteSlots = 15;
constexpr int kLastSeChannel = 8;  // script SE channels 0..8 live in SeSlots 1..9
constexpr int kNumberCap = 1000000000;

// The body of a closed command: the bytes between its letter and its
// closing `#`.
struct Body {
  MessageText t;
  int begin = 0, end = 0;
};

// A decimal number (optionally negative) at `i`, saturating instead of
// overflowing; `i` moves past its digits.
int ReadNumber(const Body& b, int& i) {
  bool negative = i < b.end && b.t.At(i) == '-';
  if (negative) ++i;
  long long v = 0;
  for (; i < b.end && b.t.At(i) >= '0' && b.t.At(i) <= '9'; ++i)
    v = std::min<long long>(v * 10 + (b.t.At(i) - '0'), kNumberCap);
  return static_cast<int>(negative ? -v : v);
}

// The number after the next `open` from `i`, up to its `close`; -1 when the
// pair is missing. `i` moves past `close`.
int Enclosed(const Body& b, int& i, char open, char close) {
  while (i < b.end && b.t.At(i) != static_cast<unsigned char>(open)) ++i;
  if (i >= b.end) return -1;
  ++i;
  int v = ReadNumber(b, i);
  while (i < b.end && b.t.At(i) != static_cast<unsigned char>(close)) ++i;
  if (i >= b.end) return -1;
  ++i;
  return v;
}

// #b and #v: "(N)name". Only the last byte before `)` counts as the number
// (-1 when it is no digit); `name` is what follows `)`. False without `)`.
bool DigitAndName(const Body& b, int* digit, std::string* name) {
  int close = b.begin;
  while (close < b.end && b.t.At(close) != ')') ++close;
  if (close >= b.end) return false;
  name->assign(b.t.bytes + close + 1, static_cast<std::size_t>(b.end - close - 1));
  const unsigned char d = close > b.begin ? b.t.At(close - 1) : 0;
  *digit = d >= '0' && d <= '9' ? d - '0' : -1;
  return true;
}

std::string OggName(const std::string& name) { return StripExtension(name) + ".ogg"; }

void RepaintNow(const ScriptEngine& e) {
  RepaintAll();
  plat::InvalidateRect(e.hwnd, nullptr, 0);
}

void PlaySound(ScriptEngine& e, const Body& b) {
  std::string name;
  int channel = -1;
  if (!DigitAndName(b, &channel, &name) || channel < 0) return;
  const std::string file = OggName(name);
  if (channel == 2 && gScene) CopyBounded(gScene->loopSeName, sizeof gScene->loopSeName, file);
  if (channel > kLastSeChannel || CtrlSkipping(e) || gConfig.seOff) return;
  EmptySeSlot(channel + 1);
  auto* se = new SeChannel();
  SeSlots[channel + 1] = se;
  if (!se->OpenByName(file.c_str())) return;
  se->SetVolume(gConfig.seVolume);
  se->Play(false);
}

void ShowFace(ScriptEngine& e, const Body& b) {
  int i = b.begin;
  const int slot = Enclosed(b, i, '(', ')');
  const int face = Enclosed(b, i, '[', ']');
  if (slot < 0 || slot >= kSpriteSlots || !gScene) return;
  gScene->spriteExtra[slot] = static_cast<std::uint8_t>(face);
  Image* sprite = SpriteImages[slot];
  const int left = gScene->spriteX[slot] - (sprite ? sprite->Width() : 0) / 2;
  const FaceCell cell = FaceCellOf(slot, face);
  const int x = left + cell.dx, y = cell.dy;
  for (Image* target : {BackBuffer(), ImageTable[0]})
    Image::Copy(target, x, y, ImageTable[65], x, y, cell.width, cell.height);
  if (Image* atlas = FaceAtlases[slot]) {
    for (Image* target : {BackBuffer(), ImageTable[0]})
      Image::BlendAlpha(target, x, y, atlas, cell.sx, cell.sy, cell.width, cell.height);
  } else {
    plat::MessageBox(e.hwnd, "Not FaceFrame", "Error:SetScrCharSet", plat::MB_OK);
  }
  RepaintNow(e);
}

void MoveSprites(ScriptEngine& e, const Body& b) {
  if (!gScene) return;
  if (ImageTable[65]) {
    Image::Copy(BackBuffer(), 0, 0, ImageTable[65], 0, 0, 800, 600);
  } else {
    plat::MessageBox(e.hwnd, "Not BackUp", "error", plat::MB_OK);
  }
  Image::Copy(ImageTable[0], 0, 0, ImageTable[65], 0, 0, 800, 600);
  int i = b.begin;
  // Scripts give one to three groups; more are ignored.
  for (int group = 0; group < 3 && i < b.end; ++group) {
    const int slot = Enclosed(b, i, '(', ')');
    const int extra = Enclosed(b, i, '[', ']');
    const int x = std::clamp(ReadNumber(b, i), -32768, 32767);
    while (i < b.end && b.t.At(i) != ':') ++i;
    ++i;
    if (slot < 0 || slot >= kSpriteSlots) continue;
    gScene->spriteX[slot] = static_cast<std::int16_t>(x);
    gScene->spriteShown[slot] = 1;
    gScene->spriteExtra[slot] = static_cast<std::uint8_t>(extra);
    for (Image* target : {BackBuffer(), ImageTable[0]}) BlendSprite(target, SpriteImages[slot], x, 0);
  }
  RepaintNow(e);
}

void SetFontSize(const Body& b) {
  int i = b.begin;
  const int height = ReadNumber(b, i);
  // Larger glyphs would not fit the renderer's glyph buffer.
  if (height > 0 && height <= 255 && TheFontRenderer) TheFontRenderer->SetFont(height, 0);
}

void QueueVoice(ScriptEngine& e, const Body& b) {
  std::string name;
  int unused = 0;
  if (gMouse) gMouse->left = 0;
  if (!DigitAndName(b, &unused, &name)) return;
  CopyBounded(e.pendingVoice, sizeof e.pendingVoice, OggName(name));
  if (CtrlSkipping(e) || gConfig.voiceOff || SkipOver(e)) return;
  if (gScene) gScene->mode = ModePendingVoice;
  e.textPause = 1;
  e.subState = 0;
}

// The command at `index`: its letter and body when it is one of the five and
// closed; returns the position after it.
int ReadCommand(MessageText t, int index, char* letter, Body* body) {
  *letter = 0;
  if (index + 1 >= t.length) return t.length;
  const unsigned char c = t.At(index + 1);
  // Any other letter makes a command of `#` and that character, doing nothing.
  if (c != 'b' && c != 'f' && c != 'p' && c != 's' && c != 'v') return index + 1 + t.CharLength(index + 1);
  const int close = t.Find('#', index + 2);
  // Without its closing `#` the command ends the text.
  if (close >= t.length) return t.length;
  *letter = static_cast<char>(c);
  *body = Body{t, index + 2, close};
  return close + 1;
}

}  // namespace

int TextCommandEnd(const char* text, int index) {
  char letter;
  Body body;
  return ReadCommand(MessageText::Of(text), index, &letter, &body);
}

int ApplyLayoutCommand(const char* text, int index) {
  char letter;
  Body body;
  const int next = ReadCommand(MessageText::Of(text), index, &letter, &body);
  if (letter == 's') SetFontSize(body);
  return next;
}

int ScriptEngine::RunTextCommand(const char* at, int index) {
  char letter;
  Body body;
  const int next = ReadCommand(MessageText::Of(at), index, &letter, &body);
  switch (letter) {
    case 'b': PlaySound(*this, body); break;
    case 'f': ShowFace(*this, body); break;
    case 'p': MoveSprites(*this, body); break;
    case 's': SetFontSize(body); break;
    case 'v': QueueVoice(*this, body); break;
    default: break;
  }
  return next;
}

namespace {

constexpr int kRubyOutline[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

struct RubyPlace {
  Image* target;
  int originX, originY;
  bool vertical;
  int fontHeight, fontVertical;
};

// Readings go where the walk puts its characters; outside a walk, where the
// message display of the current style puts them.
RubyPlace PlaceOf(const ScriptEngine& e) {
  if (const TextLayout* l = e.activeLayout)
    return {l->target, l->originX, l->originY, l->vertical, l->fontHeight, l->fontVertical};
  if (e.windowStyle == 1) return {ImageTable[0], 0, 0, true, 22, 1};
  return {WindowComposite, 0, 436, false, 26, 0};
}

void DrawReading(const ScriptEngine& e, MessageText t, int begin, int end, RubyPlace p) {
  FontRenderer* font = TheFontRenderer;
  if (!font || e.rubyEnd < e.rubyStart) return;
  font->SetFont(12, p.vertical ? 1 : 0);
  int along = e.rubyStart + (e.rubyEnd - e.rubyStart) / 2 - ((end - begin) / 2) * 6;
  for (int i = begin; i < end; i += t.CharLength(i)) {
    if (!t.Lead(i)) continue;
    const char* at = t.bytes + i;
    const int x = (p.vertical ? e.rubyCross : along) - p.originX;
    const int y = (p.vertical ? along : e.rubyCross) - p.originY;
    auto draw = [&](int dx, int dy, std::uint32_t colour) {
      return p.vertical ? font->DrawCharGray4(p.target, x + dx, y + dy, at, colour)
                        : font->DrawChar(p.target, x + dx, y + dy, at, colour);
    };
    for (const auto& o : kRubyOutline) draw(o[0], o[1], 0x1F1F1F);
    along += draw(0, 0, 0xFFFFFF);
  }
  font->SetFont(p.fontHeight, p.fontVertical);
}

// The reading from the second `<` at `index` up to `>`; an unclosed reading
// ends the text and draws nothing.
int Ruby(const ScriptEngine& e, const char* at, int index, bool fullScreen) {
  const MessageText t = MessageText::Of(at);
  const int close = t.Find('>', index + 1);
  if (close >= t.length) return t.length;
  RubyPlace p = PlaceOf(e);
  if (fullScreen && p.vertical && ImageTable[20]) p = {ImageTable[20], 0, 0, true, p.fontHeight, p.fontVertical};
  DrawReading(e, t, index + 1, close, p);
  return close + 1;
}

}  // namespace

int ScriptEngine::DrawRuby(const char* at, int index) { return Ruby(*this, at, index, false); }
int ScriptEngine::DrawRubyFullScreen(const char* at, int index) { return Ruby(*this, at, index, true); }

// The sprite layer owns the sprite pictures; until it gives them here, the
// in-text commands find none and draw no sprite.
