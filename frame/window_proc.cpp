/*
 * Answers the main window's messages and governs the life of the game's global objects. OnCreate
 * builds them and ends by loading the settings; OnDestroy saves the settings, takes the objects
 * down and posts the quit message that stops the loop. In between, key and button messages only
 * make gKeyboard or gMouse poll, while a wheel notch becomes a click, a switch to the backlog or a
 * scrolled row, depending on the current mode. The input handlers test the globals for null, since
 * messages can arrive while the objects do not exist.
 */
#include "frame/window_proc.h"

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/display.h"
#include "frame/input_state.h"
#include "frame/paint.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/msgbox.h"
#include "screens/backlog_screen.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "sound/sound_device.h"

plat::InstanceMutex* InstanceMutex = nullptr;

using namespace plat;

UINT WheelMessage = 0;
HINSTANCE gInstance = nullptr;
ResourceDirs* gResourceDirs = nullptr;

// The old wheel message was registered only on Windows 95 4.0 and NT 3.0;
// every system this runs on sends WM_MOUSEWHEEL.
void RegisterWheelMessage() { WheelMessage = 0; }

namespace {

// Calls RegisterWheelMessage during static initialisation; the comma operator supplies the 0 that
// is stored.
const int kRegisterWheel = (RegisterWheelMessage(), 0);

// "終了します、よろしいですか？"
constexpr char kCloseQuestion[] =
    "\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x81\x41\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";

template <class T>
void DeleteGlobal(T*& p) {
  // The global is cleared before the delete, so code reached from the destructor finds null and
  // not an object half destroyed. A null pointer passes through harmlessly.
  T* old = p;
  p = nullptr;
  delete old;
}

Image* BlackPicture(HWND window, bool dibSection) {
  Image* image = new Image();
  if (dibSection) image->SetFlags(kSurfaceDibFlag);
  image->Create(window, 800, 600, 24);
  image->FillRect(0, 0, 800, 600, 0);
  return image;
}

void ApplyConfigToEngine(std::uint8_t effectsOff, std::uint8_t autoMode) {
  // The sink can outlive the engine, which ~SceneState deletes.
  if (!gEngine) return;
  gEngine->effectsOff = effectsOff;
  gEngine->autoMode = autoMode;
}

void OnCreate(HWND window) {
  // COM has no counterpart here.
  gDisplay = new Display();
  // Cleared before entry 0 is filled below; the other order would lose that picture.
  for (int i = 0; i < 64; ++i) ImageTable[i] = nullptr;
  BackBuffer() = BlackPicture(window, true);
  ImageTable[0] = BlackPicture(window, false);
  gResourceDirs = new ResourceDirs();
  gResourceDirs->InitResourceDirs();
  gMouse = new MouseState();
  gKeyboard = new KeyboardState();
  TheFontRenderer = new FontRenderer(window);
  TheFontRenderer->SetFont(26, 0);
  InitDirectSound(window);  // the game goes on silent without a device
  for (SeChannel*& slot : SeSlots) slot = nullptr;
  for (VoiceChannel*& slot : VoiceSlots) slot = nullptr;
  // gInstance must already be set here: WM_CREATE arrives inside InitInstance's CreateWindowEx
  // call.
  gScene = new SceneState(window, gInstance);
  gEngine = new ScriptEngine();
  gEngine->Init(window);
  gScene->mode = ModeIntro;
  ConfigSinks sinks;
  sinks.setBgmVolume = BgmChannel::SetCurrentVolume;
  sinks.setSeVolume = SeChannel::SetCurrentVolume;
  sinks.setVoiceVolume = VoiceChannel::SetCurrentVolume;
  sinks.applyToEngine = ApplyConfigToEngine;
  // The sinks go in before LoadConfig and after the engine is made, because ApplyConfigToEngine
  // drops what it is given while gEngine is null.
  SetConfigSinks(sinks);
  LoadConfig();
  // Switches the display only. The setting already says full screen and must not be flipped, as
  // OnSysKey does for a key press.
  if (gConfig.fullScreen) gDisplay->ToggleFullScreen(window);
}

void OnDestroy() {
  // Null with flags 0 returns the desktop to the display mode stored in the registry.
  if (gConfig.fullScreen) ChangeDisplaySettings(nullptr, 0);
  SaveConfig();
  // Also deletes gEngine and every screen, so these go while the channels, the font renderer and
  // the pictures they may use still exist.
  DeleteGlobal(gScene);
  DeleteAllChannels();
  DeleteGlobal(TheFontRenderer);
  DeleteGlobal(gMouse);
  DeleteGlobal(gKeyboard);
  DeleteGlobal(gResourceDirs);
  DeleteGlobal(gDisplay);
  DeleteGlobal(BackBuffer());
  for (int i = 0; i < 64; ++i) DeleteGlobal(ImageTable[i]);
  ReleaseDirectSound();  // once no channel is left
  ReleaseInstanceMutex(::InstanceMutex);
  ::InstanceMutex = nullptr;
  PostQuitMessage(0);
}

bool PollingKey(WPARAM vk) {
  switch (vk) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_NUMPAD0: return true;
    default: return false;
  }
}

void OnKey(WPARAM vk) {
  // The key code only picks which device to poll, so presses and releases can share this path.
  // Ctrl belongs to gMouse, where MessageRushes reads it.
  if (PollingKey(vk)) {
    if (gKeyboard) gKeyboard->Poll();
  } else if (vk == VK_CONTROL) {
    if (gMouse) gMouse->PollButtons();
  }
}

void OnSysKey(HWND window, WPARAM vk, LPARAM lParam) {
  if (vk == VK_RETURN) {
    // Leaves before the setting is flipped too, so that gConfig.fullScreen and the display stay in
    // step.
    if (gScene && gScene->mode == ModeOpeningMovie) return;
    if (gDisplay) gDisplay->ToggleFullScreen(window);
    gConfig.fullScreen = gConfig.fullScreen == 0 ? 1 : 0;
  } else if (vk == VK_F4) {
    // WindowProc keeps WM_SYSKEYDOWN from DefWindowProc, which would otherwise turn Alt+F4 into a
    // close, so it is done here and asks the same question as the close button.
    SendMessage(window, WM_CLOSE, vk, lParam);
  }
}

void OnClose(HWND window) {
  if (MessageBox(window, kCloseQuestion, kWindowTitle, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) DestroyWindow(window);
}

// Up opens the backlog over a snapshot of the whole screen (message window
// included); down counts as the click that advances the text.
void WheelInMessage(HWND window, bool up) {
  if (!gEngine || gEngine->subState < 2) return;
  if (!up) {
    if (gMouse && gEngine->hoveredButton == 0) gMouse->left = 1;
    return;
  }
  if (gEngine->windowHidden != 0 || gScene->backlogCount < 2) return;
  DeleteGlobal(MenuBackdrop);
  MenuBackdrop = new Image();
  MenuBackdrop->Create(window, 800, 600, 24);
  Image::Copy(MenuBackdrop, 0, 0, BackBuffer(), 0, 0, 800, 600);
  // Has to come before the next line, which overwrites the mode being saved.
  gScene->previousMode = gScene->mode;
  gScene->mode = ModeBacklog;
}

void OnWheel(HWND window, WPARAM wParam) {
  if (!gScene) return;
  // The high word is a signed delta. One notch toward the user is 0xFF88, or -120; without the
  // cast it would read as 65416 and count as up.
  bool up = static_cast<std::int16_t>(HIWORD(wParam)) >= 0;
  switch (gScene->mode) {
    case ModeMessage: WheelInMessage(window, up); break;
    case ModePageEnd:
      if (!up && gMouse) gMouse->left = 1;
      break;
    case ModeBacklog:
      // A notch toward the user (a negative delta) shows one row newer.
      if (TheBacklogScreen) TheBacklogScreen->ScrollByWheel(!up);
      break;
    default: break;
  }
}

}  // namespace

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The test against 0 is needed because WM_NULL is message 0 and would otherwise be handled as a
  // wheel notch.
  if (WheelMessage != 0 && message == WheelMessage) message = WM_MOUSEWHEEL;
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_ACTIVATE: return 0;
    case WM_PAINT: PaintWindow(window); return 0;
    case WM_CLOSE: OnClose(window); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: OnKey(wParam); return 0;
    case WM_SYSKEYDOWN: OnSysKey(window, wParam, lParam); return 0;
    case WM_MOUSEMOVE:
      if (gMouse) gMouse->SetPosition(lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      if (gMouse) gMouse->PollButtons();
      return 0;
    case WM_MOUSEWHEEL: OnWheel(window, wParam); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}
