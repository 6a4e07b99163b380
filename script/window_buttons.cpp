// The message window's buttons: which one is under the mouse, the press with
// its click sound, the lit and latched drawings, and what each button does.
#include "script/window_buttons.h"

#include <iterator>
#include <string>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/play_sounds.h"
#include "script/script_engine.h"

using plat::POINT;
using plat::RECT;

const ButtonCell ButtonCellsH[9] = {
    {0, 4, 40, 20},   {42, 4, 46, 20},  {90, 4, 45, 20},  {137, 4, 44, 20}, {183, 4, 57, 20},
    {242, 4, 72, 20}, {316, 4, 36, 20}, {352, 0, 36, 26}, {388, 0, 42, 26},
};
const RECT ButtonRectsH[9] = {
    {365, 442, 405, 462}, {407, 442, 453, 462}, {455, 442, 500, 462}, {502, 442, 546, 462}, {548, 442, 605, 462},
    {607, 442, 679, 462}, {681, 442, 717, 462}, {717, 438, 753, 464}, {753, 438, 795, 464},
};
const ButtonCell ButtonCellsV[9] = {
    {2, 0, 20, 40},   {2, 41, 20, 46},  {2, 90, 20, 45},  {2, 137, 20, 43}, {2, 184, 20, 56},
    {2, 242, 20, 72}, {2, 316, 20, 34}, {0, 353, 26, 34}, {0, 387, 26, 42},
};
const RECT ButtonRectsV[9] = {
    {768, 166, 788, 206}, {768, 208, 788, 254}, {768, 257, 788, 302}, {768, 304, 788, 347}, {768, 351, 788, 407},
    {768, 409, 788, 481}, {768, 483, 788, 517}, {766, 519, 792, 553}, {766, 553, 792, 595},
};
const POINT ButtonPosV[9] = {
    {768, 166}, {768, 207}, {768, 256}, {768, 303}, {768, 350}, {768, 408}, {768, 482}, {766, 519}, {766, 553},
};

namespace {

constexpr std::uint8_t kSkip = 1, kAuto = 2, kSave = 3, kLoad = 4, kSettings = 5, kBacklog = 6, kExitMenu = 7,
                       kVoice = 8, kHide = 9;

// The voice of the newest backlog line; null when there is no line or it
// has no voice (with no line there is no row to read).
const char* NewestVoice() {
  if (!gScene) return nullptr;
  const int row = gScene->backlogCount - 1;
  if (row < 0 || row >= static_cast<int>(std::size(gScene->backlogVoice))) return nullptr;
  const char* voice = gScene->backlogVoice[row];
  return voice[0] ? voice : nullptr;
}

void ClearClicks() {
  if (!gMouse) return;
  gMouse->left = 0;
  gMouse->right = 0;
}

void EndPress(ScriptEngine& e) {
  e.buttonPressed = 0;
  e.pressedButton = 0;
  e.buttonStep = 0;
  ClearClicks();
}

// Where button `i` (from 0) is drawn lit in a window style, and its cell.
struct LitButton {
  int x, y;
  ButtonCell cell;
};
LitButton LitButtonOf(std::uint8_t style, int i) {
  if (style == 1) return {ButtonPosV[i].x, ButtonPosV[i].y, ButtonCellsV[i]};
  return {ButtonRectsH[i].left, ButtonRectsH[i].top, ButtonCellsH[i]};
}

// Skip and auto stay lit while they run: style 1 takes the column at x 26 of
// the lit picture, the other styles the row at y 30.
void DrawLatched(const ScriptEngine& e, std::uint8_t button) {
  const LitButton b = LitButtonOf(e.windowStyle, button - 1);
  if (e.windowStyle == 1) {
    Image::BlendAlpha(BackBuffer(), b.x - 2, b.y - 1, WindowButtonsLitImage, 26, b.cell.y, 25, b.cell.height);
  } else {
    Image::BlendAlpha(BackBuffer(), b.x, b.y, WindowButtonsLitImage, b.cell.x, 30, b.cell.width, b.cell.height);
  }
}

// Save, load, settings and backlog open their screens over a picture of
// play without the message window.
void OpenScreen(ScriptEngine& e, SceneMode screen) {
  EndPress(e);
  StopLineSounds();
  TakeMenuBackdrop();
  CopyWindowStrip(MenuBackdrop);
  if (gScene) {
    gScene->previousMode = gScene->mode;
    gScene->mode = screen;
  }
  e.openedFromPlay = 1;
  e.hoveredButton = 0;
}

void OpenExitMenu(ScriptEngine& e) {
  EndPress(e);
  StopLineSounds();
  if (gScene) {
    gScene->previousMode = gScene->mode;
    gScene->mode = ModeExitMenu;
  }
}

void TraceButton(std::uint8_t button) {
  if (trace::Enabled()) trace::Emit({"button", std::to_string(button)});
}

}  // namespace

void CopyWindowStrip(Image* target) {
  if (WindowImage) Image::Copy(target, 0, 436, ImageTable[0], 0, 436, WindowImage->Width(), WindowImage->Height());
}

std::uint8_t ScriptEngine::HitTestWindowButton() {
  if (skipMode || autoMode || !gMouse) return 0;
  const RECT* rects = windowStyle == 1 ? ButtonRectsV : ButtonRectsH;
  std::uint8_t button = 0;
  for (int i = 0; i < 9 && !button; ++i)
    if (PointInRect(rects[i], gMouse->x, gMouse->y)) button = static_cast<std::uint8_t>(i + 1);
  if (button == kHide && subState != 3) return 0;
  if (button == kVoice && !NewestVoice()) return 0;
  if (replayMode) {
    if (button == kSave || button == kLoad) return 0;
  } else if (button == kSkip && gConfig.skipUnread == 0 && !IsSceneRead(sceneId)) {
    return 0;
  }
  return button;
}

bool ScriptEngine::PressWindowButton(std::uint8_t button, int) {
  if (!gMouse) return true;
  if (buttonPressed && gMouse->right) {
    if (pressedButton == kSkip) skipMode = 0;
    if (pressedButton == kAuto) autoMode = 0;
    EndPress(*this);
    hoveredButton = 0;
  }
  if (button == 0 || !gMouse->left || buttonPressed) return true;
  gMouse->left = 0;
  // The backlog opens only once the text stands complete.
  if (button == kBacklog && subState != 3) return true;
  pressedButton = button;
  buttonPressed = 1;
  buttonStep = 0;
  const bool silent = button == kVoice || (replayMode && (button == kSave || button == kLoad || button == kSettings));
  if (!silent) PlayClickSound();
  return true;
}

bool ScriptEngine::DrawWindowButtonPressed(std::uint8_t button, int) {
  if (button < 1 || button > 9) return true;
  const LitButton b = LitButtonOf(windowStyle, button - 1);
  Image::BlendAlpha(BackBuffer(), b.x, b.y, WindowButtonsLitImage, b.cell.x, b.cell.y, b.cell.width, b.cell.height);
  return true;
}

void ScriptEngine::DoWindowButtonAction() {
  const std::uint8_t button = pressedButton;
  if (button < 1 || button > 9) return;
  // Skip and auto come back here every frame while latched; their action
  // begins once.
  if (buttonStep == 0) TraceButton(button);
  switch (button) {
    case kSkip:
      skipMode = 1;
      buttonStep = 1;
      DrawLatched(*this, button);
      break;
    case kAuto:
      autoMode = 1;
      buttonStep = 1;
      DrawLatched(*this, button);
      break;
    case kSave: OpenScreen(*this, ModeSave); break;
    case kLoad: OpenScreen(*this, ModeLoad); break;
    case kSettings: OpenScreen(*this, ModeConfig); break;
    case kBacklog: OpenScreen(*this, ModeBacklog); break;
    case kExitMenu: OpenExitMenu(*this); break;
    case kVoice:
      EndPress(*this);
      if (const char* voice = NewestVoice()) PlayVoiceAgain(voice);
      break;
    case kHide:
      EndPress(*this);
      HideMessageWindow(*this);
      break;
  }
}

int ScriptEngine::CancelSkipAuto() {
  int cancelled = 0;
  for (std::uint8_t button : {kSkip, kAuto}) {
    std::uint8_t& on = button == kSkip ? skipMode : autoMode;
    if (!on || !gMouse || (!gMouse->left && !gMouse->right)) continue;
    on = 0;
    EndPress(*this);
    ++cancelled;
    if (windowStyle != 1) continue;
    // The page draws its buttons into layer 0, so the unlit one goes there too.
    const LitButton b = LitButtonOf(windowStyle, button - 1);
    const int x = b.x - 2, y = b.y - 1;
    Image::BlendAlpha(ImageTable[0], x, y, WindowButtonsImage, x, y, 25, b.cell.height);
    Image::BlendAlpha(BackBuffer(), x, y, WindowButtonsImage, x, y, 25, b.cell.height);
  }
  return cancelled;
}
