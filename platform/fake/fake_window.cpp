/*
 * Stands in for a window system by writing each request into public lists and counters, and by
 * answering from settings the test can change. Input waits in a queue until PumpEvents posts it to
 * a live window. Display changes update the mode that ScreenSize then reports. There is no locking
 * here.
 */
#include "platform/fake/fake_window.h"

namespace plat {

FakeWindowSystem::FakeWindowSystem()
    : modes{DEVMODE{32, 640, 480, 60}, DEVMODE{16, 800, 600, 60}, DEVMODE{32, 800, 600, 60},
            DEVMODE{32, 1024, 768, 60}} {}

bool FakeWindowSystem::CreateNative(Window& w) {
  // The failure serves one call only and leaves `creates` and `icons` untouched.
  if (failNextCreate_) {
    failNextCreate_ = false;
    return false;
  }
  ++creates;
  icons.push_back(w.iconResource);
  return true;
}

void FakeWindowSystem::DestroyNative(Window&) {}
void FakeWindowSystem::UpdateNative(Window&) {}

void FakeWindowSystem::Present(Window&, const RECT& area) { presents.push_back(area); }

void FakeWindowSystem::Invalidated(Window&, const RECT* requested) {
  invalidations.push_back(requested ? *requested : RECT{0, 0, kClientWidth, kClientHeight});
}

void FakeWindowSystem::Raise(Window& w) { raises.push_back(w.title); }

void FakeWindowSystem::PumpEvents() {
  std::vector<HWND> live = LiveWindows();
  // With no window the input stays queued for a later pump instead of being lost.
  if (live.empty()) return;
  while (!pending_.empty()) {
    Pending p = pending_.front();
    pending_.pop_front();
    PostInputMessage(live.front(), p.message, p.wParam, p.lParam);
  }
}

void FakeWindowSystem::QueueInput(UINT message, WPARAM wParam, LPARAM lParam) {
  pending_.push_back(Pending{message, wParam, lParam});
}

POINT FakeWindowSystem::ScreenSize() {
  if (fullScreenMode)
    return POINT{static_cast<int>(currentMode.dmPelsWidth), static_cast<int>(currentMode.dmPelsHeight)};
  return desktop;
}

bool FakeWindowSystem::DisplayMode(DWORD index, DEVMODE* mode) {
  if (index >= modes.size()) return false;
  *mode = modes[index];
  return true;
}

LONG FakeWindowSystem::ChangeDisplayMode(const DEVMODE* mode, DWORD flags) {
  if (onDisplayChange) onDisplayChange();
  DisplayChange change;
  change.reset = mode == nullptr;
  if (mode) change.mode = *mode;
  change.flags = flags;
  displayChanges.push_back(change);
  // A null mode, or one without CDS_FULLSCREEN, ends full screen. The mode is not checked against
  // `modes`, so one outside the list succeeds as well.
  fullScreenMode = mode && (flags & CDS_FULLSCREEN);
  if (mode) currentMode = *mode;
  return DISP_CHANGE_SUCCESSFUL;
}

bool FakeWindowSystem::AcquireInstance(const std::string& name) {
  // A name is refused when another process has it and also when it is already held here, until
  // ReleaseInstance drops it.
  if (others.count(name) || held.count(name)) return false;
  held.insert(name);
  return true;
}

bool FakeWindowSystem::RaiseOtherInstance(const std::string& name) {
  if (!others.count(name)) return false;
  raises.push_back("other:" + name);
  return true;
}

}  // namespace plat
