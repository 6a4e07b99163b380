// The real window system over SDL2: one SDL window, renderer and streaming
// texture per window, SDL events posted as Windows-numbered messages, full
// screen as desktop full screen with an 800x600 logical size (letterboxed,
// and reported to the game as the 800x600 display mode), and the
// single-instance lock of platform/instance_lock.h with its raise requests.
// The frame of a captioned window is asked of the window manager when the
// window is made, before it is shown (platform/sdl/x11_frame.h).
//
// SIGTERM and SIGINT end the program in order: the windows are destroyed
// (so WM_DESTROY writes the settings) without the close question.
#pragma once
#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/instance_lock.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/window.h"

namespace plat {

class SdlWindowSystem final : public WindowSystem {
 public:
  SdlWindowSystem();
  ~SdlWindowSystem() override;

  bool CreateNative(Window& w) override;
  void DestroyNative(Window& w) override;
  void UpdateNative(Window& w) override;
  void Present(Window& w, const RECT& area) override;
  void Raise(Window& w) override;
  void PumpEvents() override;
  RECT FrameExtents() override;
  POINT ScreenSize() override;
  int DesktopBitsPerPixel() override;
  bool DisplayMode(DWORD index, DEVMODE* mode) override;
  LONG ChangeDisplayMode(const DEVMODE* mode, DWORD flags) override;
  void SetCursorPos(int x, int y) override;
  void CaptureChanged(Window* w) override;
  bool AcquireInstance(const std::string& name) override;
  void ReleaseInstance(const std::string& name) override;
  bool RaiseOtherInstance(const std::string& name) override;
  bool OtherInstanceRunning(const std::string& name) override;

 private:
  void Translate(const SDL_Event& e);
  void TranslateKey(const SDL_KeyboardEvent& key);
  bool TrackCtrl(HWND w, bool down, bool repeat);
  HWND WindowOf(Uint32 sdlId);
  void SyncRect(Window& w);

  bool videoUp_ = false;
  bool fullScreen_ = false;
  Uint32 lastRaiseCheck_ = 0;
  RECT frame_{};
  std::map<std::string, std::unique_ptr<InstanceLock>> locks_;
  std::map<SDL_Scancode, int> downKeys_;  // the code each held key went down with
  HeldKeyRepeat ctrlRepeat_;
  HWND ctrlWindow_ = nullptr;
};

// The SDL window behind a window of this backend, or null.
SDL_Window* SdlWindowOf(HWND window);

}  // namespace plat
