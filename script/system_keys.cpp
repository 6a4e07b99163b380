// The right click (or Esc) during play: the system menu, the hidden window,
// or the question whether to stop a scene replay.
#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "frame/window_proc.h"
#include "graphics/image.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "script/play_sounds.h"
#include "script/script_engine.h"
#include "script/window_buttons.h"

namespace {

// "中断しますか？"
constexpr char kStopReplayQuestion[] = "\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";

}  // namespace

void RepaintWholeScreen() {
  if (gScene) gScene->dirtyRect = plat::RECT{0, 0, 800, 600};
}

void DeleteEngineImage(Image*& image) {
  Image* old = image;
  image = nullptr;
  delete old;
}

void HideMessageWindow(ScriptEngine& e) {
  if (e.windowStyle == 1) {
    // The page is drawn into layer 0; the picture without it is entry 66.
    TakeMenuBackdrop(ImageTable[0]);
    Image::Copy(BackBuffer(), 0, 0, ImageTable[66], 0, 0, 800, 600);
    plat::InvalidateRect(e.hwnd, nullptr, 0);
  } else {
    TakeMenuBackdrop();
    Image::Copy(BackBuffer(), 0, 0, ImageTable[0], 0, 0, 800, 600);
  }
  RepaintWholeScreen();
  e.windowHidden = 1;
  e.windowShown = 0;
  if (gKeyboard) gKeyboard->space = 0;
}

bool AskToLeaveReplay(ScriptEngine& e) {
  const int answer =
      plat::MessageBox(e.hwnd, kStopReplayQuestion, kWindowTitle, plat::MB_OKCANCEL | plat::MB_ICONQUESTION);
  if (gMouse) gMouse->right = 0;
  if (answer != plat::IDOK) return false;
  StopLineSounds();
  RepaintWholeScreen();
  if (gScene) gScene->mode = ModeSceneReplay;
  e.speaker.reset();
  StopClickSound();
  if (gScene) gScene->loopSeName[0] = '\0';
  e.subState = 0;
  return true;
}

// 1 when the right click was taken here.
int ScriptEngine::HandleSystemKeys() {
  CancelSkipAuto();
  if (buttonPressed || windowHidden || subState < 2 || !gMouse || !gMouse->right) return 0;
  if (replayMode) {
    if (gConfig.rightClickHides) {
      buttonPressed = pressedButton = buttonStep = 0;
      gMouse->left = 0;
      HideMessageWindow(*this);
    } else {
      AskToLeaveReplay(*this);
    }
  } else if (gConfig.rightClickHides) {
    // The message mode hides the window on this click itself.
    return 0;
  } else {
    StopLineSounds();
    // The system menu shows play without the message window, and so does the
    // screen until it draws.
    CopyWindowStrip(BackBuffer());
    TakeMenuBackdrop();
    if (gScene) {
      gScene->previousMode = gScene->mode;
      gScene->mode = ModeSystemMenu;
    }
  }
  gMouse->right = 0;
  return 1;
}
