// The three window styles and the page of the full-screen style: switching
// style with its pictures and font (op 64, crossfaded in style 1 by mode 37),
// redrawing the page's texts (op 65), a new page (op 76), fading the window
// out (op 77, mode 41) and taking the window strip off the screen (op 79).
#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "script/message_text.h"
#include "script/script_engine.h"
#include "script/text_layout.h"

namespace {

constexpr int kCrossfade = 39;
constexpr int kStyleFadeMs = 400;

struct StylePictures {
  const char* window;
  const char* buttons;  // null: none
  const char* lit;
  const char* clickWait;
  int fontHeight, fontVertical;
};
constexpr StylePictures kStyles[3] = {
    {"system\\window.bmp", "system\\window_w.bmp", "system\\window_p.bmp", "system\\click_wait01.bmp", 26, 0},
    {"system\\window3.bmp", "system\\window3_w.bmp", "system\\window_p3.bmp", "system\\click_wait03.bmp", 22, 1},
    {"system\\window.bmp", nullptr, "system\\window_p.bmp", "system\\click_wait01.bmp", 22, 0},
};

Image* NewPicture(HWND window, const char* name) {
  auto* image = new Image();
  if (name) image->Load(window, name);
  return image;
}

void Replace(Image*& slot, Image* with) {
  Image* old = slot;
  slot = with;
  delete old;
}

// A new 800x600 copy of `source`.
Image* CopyOfScreen(Image* source) {
  auto* image = new Image();
  image->Create(nullptr, 800, 600, 32);
  Image::Copy(image, 0, 0, source, 0, 0, 800, 600);
  return image;
}

void CopyScreen(Image* dst, Image* src) { Image::Copy(dst, 0, 0, src, 0, 0, 800, 600); }

// A layer becomes a copy of `source` (nothing happens without one); a layer
// that is missing or of another size is made anew.
void AssignLayer(int layer, Image* source) {
  if (!source) return;
  Image*& slot = ImageTable[layer];
  if (slot && slot->Width() == 800 && slot->Height() == 600) {
    CopyScreen(slot, source);
  } else {
    Replace(slot, CopyOfScreen(source));
  }
}

void BlendWhole(Image* dst, Image* src, int opacity) {
  if (src) Image::BlendAlphaFaded(dst, 0, 0, src, 0, 0, src->Width(), src->Height(), opacity);
}

// The window picture at the window alpha, then the button strip by its own.
void BlendWindow(Image* dst) {
  BlendWhole(dst, WindowImage, WindowAlpha());
  BlendWhole(dst, WindowButtonsImage, 255);
}

// The latched skip and auto buttons of the page style: their cells of the
// lit strip's latched column.
void DrawLatchedButtons(const ScriptEngine& e, Image* dst) {
  if (e.skipMode) Image::BlendAlpha(dst, 766, 165, WindowButtonsLitImage, 26, 0, 25, 40);
  if (e.autoMode) Image::BlendAlpha(dst, 766, 206, WindowButtonsLitImage, 26, 41, 25, 46);
}

void StoreMode(SceneMode mode) {
  if (gScene) gScene->mode = mode;
}

bool FadeCut(const ScriptEngine& e, bool skipToo) {
  return (gMouse && gMouse->ctrl) || e.effectsOff || (skipToo && e.skipMode);
}

}  // namespace

std::uint32_t ScriptEngine::OpSetWindowStyle(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  // No style beyond the three: the bottom window, as the message modes and
  // the window drawing treat any other value.
  windowStyle = c.B2() <= 2 ? c.B2() : 0;
  const StylePictures& p = kStyles[windowStyle];
  Replace(WindowImage, NewPicture(hwnd, p.window));
  Replace(WindowButtonsImage, NewPicture(hwnd, p.buttons));
  Replace(WindowComposite, new Image());
  Replace(WindowButtonsLitImage, NewPicture(hwnd, p.lit));
  Replace(ClickWaitImage, NewPicture(hwnd, p.clickWait));
  if (TheFontRenderer) TheFontRenderer->SetFont(p.fontHeight, p.fontVertical);
  if (windowStyle != 2) {
    WindowComposite->Create(hwnd, WindowImage->Width(), WindowImage->Height(), 32);
    // The page style's window keeps its alpha; the bottom window gets it at
    // each message.
    if (windowStyle == 1) {
      Image::CopySetAlpha(WindowComposite, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height(),
                          WindowAlpha());
    } else {
      Image::Copy(WindowComposite, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height());
    }
  }
  if (windowStyle == 1) {
    Replace(ImageTable[66], CopyOfScreen(BackBuffer()));
    penX = 712;
    lineCount = 0;
    RepaintAll();
    StoreMode(ModeWindowStyleFade);
  } else {
    StoreMode(ModeScript);
  }
  return next;
}

void ScriptEngine::RunWindowStyleFade() {
  const std::uint32_t now = plat::timeGetTime();
  switch (subState) {
    case 0:
      RepaintAll();
      Replace(PageImage, CopyOfScreen(BackBuffer()));
      Replace(ImageTable[1], CopyOfScreen(PageImage));
      BlendWhole(ImageTable[1], WindowComposite, 255);
      BlendWhole(ImageTable[1], WindowButtonsImage, 255);
      particleKind = 0;
      modeStart = static_cast<std::int32_t>(now);
      subState = 1;
      break;
    case 1: {
      const TimedLevel level = ComputeTimedLevel(static_cast<std::uint32_t>(modeStart), now, kStyleFadeMs);
      if (!level.done && !FadeCut(*this, false)) {
        progressLevel = static_cast<std::int16_t>(level.level);
        RunTransition(kCrossfade, BackBuffer(), ImageTable[1], PageImage, 0, 0, 0, 0, 800, 600, level.level, 0);
        break;
      }
      progressLevel = 255;
      AssignLayer(0, PageImage);
      CopyScreen(BackBuffer(), ImageTable[0]);
      BlendWhole(BackBuffer(), WindowComposite, 255);
      BlendWhole(BackBuffer(), WindowButtonsImage, 255);
      subState = 2;
      break;
    }
    case 2:
      AssignLayer(0, ImageTable[1]);
      CopyScreen(BackBuffer(), ImageTable[1]);
      Replace(ImageTable[1], nullptr);
      windowShown = 1;
      subState = 0;
      StoreMode(ModeScript);
      break;
    default: break;
  }
}

std::uint32_t ScriptEngine::OpRedrawWindow(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  penX = 712;
  lineCount = 0;
  AssignLayer(0, PageImage);
  BlendWindow(ImageTable[0]);
  DrawLatchedButtons(*this, ImageTable[0]);
  CopyScreen(BackBuffer(), ImageTable[0]);
  RepaintAll();
  StoreMode(ModeScript);
  return next;
}

std::uint32_t ScriptEngine::OpRedrawLastLines(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  if (Image* page = ImageTable[1]) {
    Replace(ImageTable[66], CopyOfScreen(page));
    Replace(PageImage, CopyOfScreen(page));
    BlendWindow(page);
    PageRedraw redraw;
    redraw.target = page;
    RedrawPage(*this, redraw);
    DrawLatchedButtons(*this, page);
    DrawLatchedButtons(*this, ImageTable[0]);
  }
  StoreMode(ModeScript);
  return next;
}

std::uint32_t ScriptEngine::OpWindowFade(ScriptCommand& c) {
  const std::int32_t ms = c.I32(4);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  effectTime = ms;
  penX = 712;
  subState = 0;
  StoreMode(ModeWindowFade);
  return next;
}

void ScriptEngine::RunWindowFade() {
  const std::uint32_t now = plat::timeGetTime();
  switch (subState) {
    case 0:
      windowShown = 0;
      AssignLayer(0, PageImage);
      Replace(ImageTable[1], CopyOfScreen(PageImage));
      BlendWindow(ImageTable[1]);
      modeStart = static_cast<std::int32_t>(now);
      RepaintAll();
      subState = 1;
      break;
    case 1: {
      // A duration of 0 or less has passed at once.
      const TimedLevel level = ComputeTimedLevel(static_cast<std::uint32_t>(modeStart), now, effectTime);
      if (!level.done && !FadeCut(*this, true)) {
        progressLevel = static_cast<std::int16_t>(level.level);
        RunTransition(kCrossfade, BackBuffer(), ImageTable[0], ImageTable[1], 0, 0, 0, 0, 800, 600, level.level, 0);
        break;
      }
      CopyScreen(BackBuffer(), ImageTable[0]);
      progressLevel = 255;
      subState = 2;
      break;
    }
    case 2:
      Replace(ImageTable[1], nullptr);
      subState = 0;
      StoreMode(ModeScript);
      break;
    default: break;
  }
}

std::uint32_t ScriptEngine::OpShowWindowStrip(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  windowShown = 0;
  const int w = WindowComposite ? WindowComposite->Width() : 0;
  const int h = WindowComposite ? WindowComposite->Height() : 0;
  Image::Copy(BackBuffer(), 0, 436, ImageTable[0], 0, 436, w, h);
  if (gScene) {
    gScene->dirtyRect = RECT{0, 436, w, 436 + h};
    plat::InvalidateRect(hwnd, &gScene->dirtyRect, 0);
  }
  StoreMode(ModeScript);
  return next;
}
