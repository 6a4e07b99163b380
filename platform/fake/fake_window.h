// The in-memory window system of the tests: no screen, scripted input, a
// display-mode list, and a record of what the game asked of the window system
// (repaint requests, presents, display changes, raises, cursor warps), so that
// frame-by-frame tests are deterministic.
#pragma once
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/fake/scoped_service.h"
#include "platform/window.h"

namespace plat {

class FakeWindowSystem final : public WindowSystem {
 public:
  FakeWindowSystem();

  bool CreateNative(Window& w) override;
  void DestroyNative(Window& w) override;
  void UpdateNative(Window& w) override;
  void Present(Window& w, const RECT& area) override;
  void Invalidated(Window& w, const RECT* requested) override;
  void Raise(Window& w) override;
  void PumpEvents() override;
  // As a window manager tells them: only once a window exists.
  RECT FrameExtents() override { return creates > 0 ? frame : RECT{}; }
  POINT ScreenSize() override;
  int DesktopBitsPerPixel() override { return desktopBits; }
  bool DisplayMode(DWORD index, DEVMODE* mode) override;
  LONG ChangeDisplayMode(const DEVMODE* mode, DWORD flags) override;
  void SetCursorPos(int x, int y) override { cursorMoves.push_back(POINT{x, y}); }
  void CaptureChanged(Window* w) override { captures.push_back(w != nullptr); }
  bool AcquireInstance(const std::string& name) override;
  void ReleaseInstance(const std::string& name) override { held.erase(name); }
  bool RaiseOtherInstance(const std::string& name) override;
  bool OtherInstanceRunning(const std::string& name) override { return others.count(name) != 0; }

  // Input the next PumpEvents posts to the first live window, in order.
  void QueueInput(UINT message, WPARAM wParam, LPARAM lParam);
  // Makes the instance lock `name` look held by another process.
  void AddOtherInstance(const std::string& name) { others.insert(name); }
  // Runs at every ChangeDisplayMode, before it is recorded.
  std::function<void()> onDisplayChange;
  // Makes the next CreateNative fail.
  void FailNextCreate() { failNextCreate_ = true; }

  // Set-up (tests may change these before use).
  RECT frame{3, 22, 3, 3};  // outer 806 x 625 for an 800 x 600 client area
  POINT desktop{1024, 768};
  int desktopBits = 32;
  std::vector<DEVMODE> modes;

  // The record.
  struct DisplayChange {
    bool reset = false;  // ChangeDisplaySettings with no mode
    DEVMODE mode;
    DWORD flags = 0;
  };
  std::vector<DisplayChange> displayChanges;
  std::vector<RECT> invalidations;  // requested rects; a null request is 0,0,800,600
  std::vector<RECT> presents;
  std::vector<std::string> raises;  // titles, "other:<name>" for another process
  std::vector<POINT> cursorMoves;
  std::vector<bool> captures;  // true: the mouse was captured, false: released
  int creates = 0;
  std::vector<int> icons;       // the icon resource of each window made
  bool fullScreenMode = false;  // a mode set with CDS_FULLSCREEN is in force
  DEVMODE currentMode;
  std::set<std::string> held;
  std::set<std::string> others;

 private:
  struct Pending {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::deque<Pending> pending_;
  bool failNextCreate_ = false;
};

// Installs a FakeWindowSystem for the lifetime of the object.
using ScopedFakeWindowSystem = ScopedService<FakeWindowSystem, &InstallWindowSystem>;

}  // namespace plat
