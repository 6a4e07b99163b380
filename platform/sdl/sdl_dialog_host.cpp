/*
 * Runs a dialog as its own SDL window, in a loop that blocks the caller until the dialog reports
 * that it has ended. Each turn follows the dialog's input state, redraws if something changed,
 * then waits briefly for one event and passes it to the dialog as a command, a typed character or
 * an erasure. The whole client area is painted anew from the dialog's items each time, so the
 * drawing code keeps no state of its own about them. The text under composition lives in the loop
 * and reaches the dialog only once it is committed.
 */
#include "platform/sdl/sdl_dialog_host.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/glyphs.h"
#include "platform/msgbox.h"
#include "platform/sdl/sdl_window.h"
#include "platform/text.h"

namespace plat {
namespace {

constexpr Uint32 kFace = 0xFFF0F0F0, kEditFace = 0xFFFFFFFF, kEdge = 0xFF808080, kInk = 0xFF000000,
                 kComposing = 0xFF3050C0;
constexpr int kFontHeight = 12;

// The client rectangle of a control, in pixels.
SDL_Rect ControlRect(const DialogControl& c) {
  return SDL_Rect{DialogUnitsToPixelsX(c.x), DialogUnitsToPixelsY(c.y), DialogUnitsToPixelsX(c.width),
                  DialogUnitsToPixelsY(c.height)};
}

// Text drawn with the glyph service at one size into a 32-bit surface.
class DialogText {
 public:
  explicit DialogText(HWND owner) : owner_(owner), dc_(GetGlyphDC(owner)) {
    // The font is selected before the metrics are read, so that the ascent and height used for
    // layout are those of this font.
    font_ = CreateFont(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "IPAPGothic");
    if (dc_ && font_) SelectObject(dc_, font_);
    if (dc_) GetTextMetrics(dc_, &metrics_);
  }
  ~DialogText() {
    if (dc_) ReleaseGlyphDC(owner_, dc_);
    if (font_) DeleteObject(font_);
  }
  DialogText(const DialogText&) = delete;
  DialogText& operator=(const DialogText&) = delete;

  int Height() const { return metrics_.tmHeight > 0 ? metrics_.tmHeight : kFontHeight; }
  // The empty clip rectangle rejects every pixel, so this only moves the pen from 0 and returns
  // the width; the surface is left untouched.
  int Width(SDL_Surface* s, const std::string& cp932) { return Draw(s, 0, 0, cp932, 0, SDL_Rect{0, 0, 0, 0}); }

  // Draws the CP932 text with its top-left at (x, y), clipped to `clip`;
  // returns the pen's x after it.
  int Draw(SDL_Surface* s, int x, int y, const std::string& cp932, Uint32 colour, const SDL_Rect& clip) {
    for (std::size_t i = 0; i < cp932.size() && dc_;) {
      const auto c = static_cast<unsigned char>(cp932[i]);
      // A lead byte at the very end of the string has no partner and is looked up as a single
      // byte. Otherwise the pair forms one code: 0x82 followed by 0xA0 gives 0x82A0.
      const bool lead = IsCp932Lead(c) && i + 1 < cp932.size();
      const UINT code = lead ? c * 256u + static_cast<unsigned char>(cp932[i + 1]) : c;
      i += lead ? 2 : 1;
      GLYPHMETRICS gm;
      // The first call only asks for the bitmap's size. A blank such as a space may need 0 bytes
      // and still advances the pen, while a failed glyph is skipped with no advance.
      const DWORD size = GetGlyphOutline(dc_, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr);
      if (size == GDI_ERROR) continue;
      buffer_.assign(size, 0);
      if (size > 0) GetGlyphOutline(dc_, code, GGO_GRAY8_BITMAP, &gm, size, buffer_.data(), nullptr);
      // The glyph origin's y is measured upwards from the baseline, which lies tmAscent below the
      // top of the line, hence the subtraction.
      Blend(s, x + gm.gmptGlyphOrigin.x, y + metrics_.tmAscent - gm.gmptGlyphOrigin.y, gm, colour, clip);
      x += gm.gmCellIncX;
    }
    return x;
  }

 private:
  void Blend(SDL_Surface* s, int left, int top, const GLYPHMETRICS& gm, Uint32 colour, const SDL_Rect& clip) {
    // Glyph rows are padded to a multiple of 4 bytes: a box 5 pixels wide has rows of 8.
    const int pitch = static_cast<int>((gm.gmBlackBoxX + 3) & ~3u);
    for (int r = 0; r < static_cast<int>(gm.gmBlackBoxY); ++r)
      for (int c = 0; c < static_cast<int>(gm.gmBlackBoxX); ++c) {
        const int x = left + c, y = top + r;
        if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) continue;
        // The clip may reach beyond the surface, so the surface's own bounds are tested too before
        // a pixel is written.
        if (x < 0 || y < 0 || x >= s->w || y >= s->h) continue;
        const std::size_t at = static_cast<std::size_t>(r) * pitch + c;
        // A blank glyph can report a black box and yet have no bitmap bytes.
        if (at >= buffer_.size()) continue;
        const int level = buffer_[at];  // 0..64
        if (level == 0) continue;
        // The surface's pitch is in bytes, and the division turns it into 32-bit pixels.
        auto* pixel = static_cast<Uint32*>(s->pixels) + y * (s->pitch / 4) + x;
        Uint32 out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const int d = (*pixel >> shift) & 0xFF, t = (colour >> shift) & 0xFF;
          // Level 64 gives the text colour exactly. At level 32, ink 0 over a face of 240 gives
          // 240 + (0 - 240) * 32 / 64 = 120.
          out |= static_cast<Uint32>(d + (t - d) * level / 64) << shift;
        }
        *pixel = out;
      }
  }

  HWND owner_;
  HGLYPHDC dc_;
  HFONT font_ = nullptr;
  TEXTMETRIC metrics_;
  std::vector<std::uint8_t> buffer_;
};

// Paints the dialog and finds its buttons, both from ControlRect, so that what is seen and what is
// clicked agree. The dialog and the window are borrowed.
class Shown {
 public:
  Shown(DialogWindow& dialog, SDL_Window* window) : dialog_(dialog), window_(window), text_(dialog.Owner()) {}

  void Draw(const std::string& composing) {
    // The surface is fetched for each drawing because SDL may replace it when the window changes.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || SDL_LockSurface(s) != 0) return;
    Fill(s, SDL_Rect{0, 0, s->w, s->h}, kFace);
    for (DialogItem& item : dialog_.Items()) DrawItem(s, item, &item == dialog_.Focus() ? composing : "");
    SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window_);
  }

  // The button under the client point, 0 for none.
  int ButtonAt(int x, int y) {
    // Right and bottom edges are exclusive, and the first matching button wins if two overlap.
    for (DialogItem& item : dialog_.Items()) {
      const SDL_Rect r = ControlRect(item.control);
      if (item.control.kind == DialogControl::kButton && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h)
        return item.control.id;
    }
    return 0;
  }

 private:
  static void Fill(SDL_Surface* s, SDL_Rect r, Uint32 colour) { SDL_FillRect(s, &r, colour); }

  void DrawItem(SDL_Surface* s, DialogItem& item, const std::string& composing) {
    const SDL_Rect r = ControlRect(item.control);
    // The edge colour fills the whole control and the inner fill covers all but a one-pixel
    // border.
    Fill(s, r, kEdge);
    const SDL_Rect inner{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    const bool edit = item.control.kind == DialogControl::kEdit;
    Fill(s, inner, edit ? kEditFace : kFace);
    const int y = r.y + (r.h - text_.Height()) / 2;
    if (!edit) {
      text_.Draw(s, r.x + (r.w - text_.Width(s, item.text)) / 2, y, item.text, kInk, inner);
      return;
    }
    // Text scrolls left once it is wider than the field, keeping the end seen.
    const SDL_Rect clip{inner.x + 2, inner.y, inner.w - 4, inner.h};
    const int end = text_.Width(s, item.text + composing);
    // Two pixels are kept free for the caret. With a clip 100 wide and text 130 wide the shift is
    // 32, which puts the caret 98 pixels into the clip.
    const int shift = end > clip.w - 2 ? end - (clip.w - 2) : 0;
    int x = text_.Draw(s, clip.x - shift, y, item.text, kInk, clip);
    x = text_.Draw(s, x, y, composing, kComposing, clip);
    if (&item == dialog_.Focus()) Fill(s, SDL_Rect{x, inner.y + 2, 1, inner.h - 4}, kInk);
  }

  DialogWindow& dialog_;
  SDL_Window* window_;
  DialogText text_;
};

// The window an input event was meant for; 0 for other events.
Uint32 EventWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    default: return 0;
  }
}

}  // namespace

std::string Cp932OfCharacter(std::string_view utf8) {
  // A character without a CP932 form comes back as "?" (no CP932 trail byte
  // is 0x3F). A round trip would also refuse the wave dash, minus and dash
  // that input methods here type, whose bytes read back as ～, － and ―.
  std::string out = Utf8ToCp932(utf8);
  return out.find('?') == std::string::npos || utf8 == "?" ? out : std::string();
}

void SdlDialogHost::RunModal(DialogWindow& dialog) {
  const RECT at = dialog.Rect();
  const std::string title = Cp932ToUtf8(dialog.Template().caption);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), at.left, at.top, at.right - at.left, at.bottom - at.top, SDL_WINDOW_SHOWN);
  if (!window) {
    std::fprintf(stderr, "[%s] the dialog could not be shown: %s\n", title.c_str(), SDL_GetError());
    // With no window there is nobody to answer, so the dialog gets a cancel and the loop is never
    // entered.
    dialog.Command(IDCANCEL);
    return;
  }
  if (SDL_Window* owner = SdlWindowOf(dialog.Owner())) SDL_SetWindowModalFor(window, owner);
  const Uint32 id = SDL_GetWindowID(window);
  Shown shown(dialog, window);
  std::vector<SDL_Event> others;  // handed back when the dialog ends
  std::string composing;
  bool inputOn = false, dirty = true;
  while (!dialog.Ended()) {
    // Commands and typing can change the input state, so it is compared on each turn and SDL is
    // told only of changes. Dropping the composition on closing matters: while it is non-empty,
    // the key branch below ignores Return and Esc.
    if (dialog.InputOpen() != inputOn) {
      inputOn = dialog.InputOpen();
      if (inputOn) {
        SDL_StartTextInput();
      } else {
        SDL_StopTextInput();
        composing.clear();
      }
    }
    if (dirty) shown.Draw(composing);
    dirty = false;
    SDL_Event e;
    // The timeout lets the loop look at Ended and InputOpen again even when no event arrives.
    if (!SDL_WaitEventTimeout(&e, 100)) continue;
    // Events that belong to no window give 0 here and are kept back as well.
    if (EventWindow(e) != id) {
      others.push_back(e);
      continue;
    }
    dirty = true;
    switch (e.type) {
      case SDL_TEXTINPUT:
        // One character at a time, so that each is refused on its own.
        for (const char* p = e.text.text; *p;) {
          // Continuation bytes have the form 10xxxxxx, so n grows to the whole character: 3 for
          // the bytes E3 81 82.
          std::size_t n = 1;
          while (p[n] && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
          const std::string cp932 = Cp932OfCharacter(std::string_view(p, n));
          if (!cp932.empty()) dialog.TypeCharacter(cp932);
          p += n;
        }
        composing.clear();
        break;
      case SDL_TEXTEDITING: composing = Utf8ToCp932(e.edit.text); break;
      case SDL_KEYDOWN:
        // Keys during a composition belong to the input method.
        if (!composing.empty()) break;
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) dialog.Command(IDOK);
        if (e.key.keysym.sym == SDLK_ESCAPE) dialog.Command(IDCANCEL);
        if (e.key.keysym.sym == SDLK_BACKSPACE) dialog.EraseCharacter();
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          if (int button = shown.ButtonAt(e.button.x, e.button.y)) dialog.Command(button);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) dialog.Command(IDCANCEL);
        break;
      default: break;
    }
  }
  SDL_StopTextInput();
  SDL_DestroyWindow(window);
  // Pushed back in their order of arrival, and only after the loop, which would otherwise receive
  // them again at once.
  for (SDL_Event& e : others) SDL_PushEvent(&e);
}

}  // namespace plat
