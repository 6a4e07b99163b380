#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <csignal>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/x11_frame.h"
#include "platform/text.h"

namespace plat {
namespace {

volatile std::sig_atomic_t terminateRequested = 0;

void OnTerminate(int) { terminateRequested = 1; }

struct Native {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

Native* NativeOf(Window& w) { return static_cast<Native*>(w.native); }

bool Captioned(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

LPARAM ClientPoint(int x, int y) { return MAKELPARAM(x, y); }

// The window's class icon, when the program carries that resource.
void SetIcon(SDL_Window* window, int resource) {
  const IconPicture* icon = resource ? FindIconResource(resource) : nullptr;
  if (!icon || icon->width <= 0 || icon->height <= 0 ||
      icon->argb.size() != static_cast<std::size_t>(icon->width) * icon->height)
    return;
  // SDL copies the pixels; the surface only lends them.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon->argb.data()), icon->width,
                                                      icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

}  // namespace

SDL_Window* SdlWindowOf(HWND window) {
  if (!window || window->remote || !window->native) return nullptr;
  return NativeOf(*window)->window;
}

SdlWindowSystem::SdlWindowSystem() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

SdlWindowSystem::~SdlWindowSystem() {
  locks_.clear();
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowSystem::CreateNative(Window& w) {
  if (!videoUp_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      SDL_Log("video: %s", SDL_GetError());
      return false;
    }
    videoUp_ = true;
  }
  auto n = std::make_unique<Native>();
  RECT f = Captioned(w.style) ? FrameExtents() : RECT{};
  Uint32 flags = SDL_WINDOW_HIDDEN | (Captioned(w.style) ? 0 : SDL_WINDOW_BORDERLESS);
  n->window = SDL_CreateWindow(Cp932ToUtf8(w.title).c_str(), w.rect.left + f.left, w.rect.top + f.top, kClientWidth,
                               kClientHeight, flags);
  if (!n->window) return false;
  SetIcon(n->window, w.iconResource);
  // The frame is known before the window is shown, so that the first
  // placement can count it (a window manager frames the window only once
  // shown, and SDL reads the sizes only then).
  int left = 0, top = 0, right = 0, bottom = 0;
  if (Captioned(w.style) && !fullScreen_ && RequestFrameExtents(n->window, &left, &top, &right, &bottom) &&
      (left | top | right | bottom) != 0)
    frame_ = RECT{left, top, right, bottom};
  // No vsync: a present must not wait for the display's refresh, since the
  // frames' own sleeps are the only pacing (the sleepless modes run as fast
  // as the machine allows).
  n->renderer = SDL_CreateRenderer(n->window, -1, 0);
  if (!n->renderer) n->renderer = SDL_CreateRenderer(n->window, -1, SDL_RENDERER_SOFTWARE);
  if (n->renderer) {
    SDL_RenderSetLogicalSize(n->renderer, kClientWidth, kClientHeight);
    n->texture = SDL_CreateTexture(n->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kClientWidth,
                                   kClientHeight);
  }
  if (!n->texture) {
    if (n->renderer) SDL_DestroyRenderer(n->renderer);
    SDL_DestroyWindow(n->window);
    return false;
  }
  w.native = n.release();
  return true;
}

void SdlWindowSystem::DestroyNative(Window& w) {
  Native* n = NativeOf(w);
  if (!n) return;
  if (fullScreen_) SDL_SetWindowFullscreen(n->window, 0);
  SDL_DestroyTexture(n->texture);
  SDL_DestroyRenderer(n->renderer);
  SDL_DestroyWindow(n->window);
  delete n;
  w.native = nullptr;
}

void SdlWindowSystem::UpdateNative(Window& w) {
  Native* n = NativeOf(w);
  if (!n) return;
  SDL_SetWindowTitle(n->window, Cp932ToUtf8(w.title).c_str());
  if (!fullScreen_) {
    bool captioned = Captioned(w.style);
    SDL_SetWindowBordered(n->window, captioned ? SDL_TRUE : SDL_FALSE);
    RECT f = captioned ? FrameExtents() : RECT{};
    SDL_SetWindowSize(n->window, kClientWidth, kClientHeight);
    SDL_SetWindowPosition(n->window, w.rect.left + f.left, w.rect.top + f.top);
  }
  if (w.visible) {
    SDL_ShowWindow(n->window);
  } else {
    SDL_HideWindow(n->window);
  }
}

void SdlWindowSystem::Present(Window& w, const RECT&) {
  Native* n = NativeOf(w);
  if (!n) return;
  SDL_UpdateTexture(n->texture, nullptr, w.picture.pixels, w.picture.width * 4);
  SDL_SetRenderDrawColor(n->renderer, 0, 0, 0, 255);
  SDL_RenderClear(n->renderer);
  SDL_RenderCopy(n->renderer, n->texture, nullptr, nullptr);
  SDL_RenderPresent(n->renderer);
}

void SdlWindowSystem::Raise(Window& w) {
  if (Native* n = NativeOf(w)) {
    SDL_RestoreWindow(n->window);
    SDL_RaiseWindow(n->window);
  }
}

HWND SdlWindowSystem::WindowOf(Uint32 sdlId) {
  for (HWND w : LiveWindows())
    if (w->native && SDL_GetWindowID(NativeOf(*w)->window) == sdlId) return w;
  return nullptr;
}

// The outer rectangle follows the client position the player moved it to.
void SdlWindowSystem::SyncRect(Window& w) {
  if (fullScreen_ || !w.native) return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(NativeOf(w)->window, &x, &y);
  RECT f = Captioned(w.style) ? FrameExtents() : RECT{};
  int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
  w.rect = RECT{x - f.left, y - f.top, x - f.left + width, y - f.top + height};
}

void SdlWindowSystem::PumpEvents() {
  if (terminateRequested) {
    terminateRequested = 0;
    for (HWND w : LiveWindows()) DestroyWindow(w);
    return;
  }
  // Raise requests of later starts are looked for a few times a second, not
  // on every turn of a loop that may run thousands of times a second.
  Uint32 now = SDL_GetTicks();
  if (now - lastRaiseCheck_ >= 50) {
    lastRaiseCheck_ = now;
    for (auto& [name, lock] : locks_) {
      if (lock->TakeRaiseRequests() > 0) {
        std::vector<HWND> live = LiveWindows();
        if (!live.empty()) Raise(*live.front());
      }
    }
  }
  if (!videoUp_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
  if (ctrlRepeat_.Due(SDL_GetTicks()))
    PostInputMessage(ctrlWindow_, WM_KEYDOWN, VK_CONTROL, static_cast<LPARAM>(0x40000001u));
}

void SdlWindowSystem::TranslateKey(const SDL_KeyboardEvent& key) {
  HWND w = WindowOf(key.windowID);
  if (!w) {
    std::vector<HWND> live = LiveWindows();
    if (live.empty()) return;
    w = live.front();
  }
  bool down = key.type == SDL_KEYDOWN;
  int vk;
  if (down) {
    vk = VirtualKeyOf(key.keysym, (key.keysym.mod & KMOD_NUM) != 0);
    downKeys_[key.keysym.scancode] = vk;
  } else {
    auto it = downKeys_.find(key.keysym.scancode);
    vk = it != downKeys_.end() ? it->second : VirtualKeyOf(key.keysym, (key.keysym.mod & KMOD_NUM) != 0);
    if (it != downKeys_.end()) downKeys_.erase(it);
  }
  if (vk == 0) return;
  if (vk == VK_CONTROL && !TrackCtrl(w, down, key.repeat != 0)) return;
  SetKeyToggle(VK_NUMLOCK, (key.keysym.mod & KMOD_NUM) != 0);
  bool sys = IsSystemKey(key.keysym);
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // lParam: repeat count 1, the scan code, Alt held (bit 29), previous state
  // (bit 30) and the transition (bit 31), as Windows fills them.
  std::uint32_t lp = 1u | (static_cast<std::uint32_t>(key.keysym.scancode & 0xFF) << 16);
  if (key.keysym.mod & KMOD_ALT) lp |= 1u << 29;
  if (!down || key.repeat) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  PostInputMessage(w, message, static_cast<WPARAM>(vk), static_cast<LPARAM>(lp));
}

// Ctrl repeats at Windows' timing, whatever the keymap does: its own repeats
// are dropped (false) and PumpEvents makes them. The repeats stop when no
// Ctrl key is down any more.
bool SdlWindowSystem::TrackCtrl(HWND w, bool down, bool repeat) {
  if (repeat) return false;
  if (down) {
    ctrlRepeat_.Press(SDL_GetTicks());
    ctrlWindow_ = w;
    return true;
  }
  for (const auto& [code, held] : downKeys_)
    if (held == VK_CONTROL) return true;
  ctrlRepeat_.Release();
  return true;
}

void SdlWindowSystem::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e.key); break;
    case SDL_MOUSEMOTION:
      if (HWND w = WindowOf(e.motion.windowID))
        PostInputMessage(w, WM_MOUSEMOVE, 0, ClientPoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND w = WindowOf(e.button.windowID);
      if (!w) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      UINT message = 0;
      if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      if (e.button.button == SDL_BUTTON_MIDDLE) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      if (message) PostInputMessage(w, message, 0, ClientPoint(e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      HWND w = WindowOf(e.wheel.windowID);
      if (!w || e.wheel.y == 0) break;  // a purely sideways scroll is no turn
      int delta = std::clamp(e.wheel.y * 120, -32768, 32767);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      int sx = 0, sy = 0;
      SDL_GetGlobalMouseState(&sx, &sy);
      WPARAM wp = static_cast<WPARAM>(static_cast<std::uint32_t>(static_cast<WORD>(delta)) << 16);
      PostInputMessage(w, WM_MOUSEWHEEL, wp, MAKELPARAM(sx, sy));
      break;
    }
    case SDL_WINDOWEVENT: {
      HWND w = WindowOf(e.window.windowID);
      if (!w) break;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) PostMessage(w, WM_CLOSE, 0, 0);
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Present(*w, RECT{0, 0, kClientWidth, kClientHeight});
      if (e.window.event == SDL_WINDOWEVENT_MOVED) SyncRect(*w);
      break;
    }
    default: break;
  }
}

RECT SdlWindowSystem::FrameExtents() {
  for (HWND w : LiveWindows()) {
    if (!w->native || !Captioned(w->style) || fullScreen_) continue;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Until the window manager has framed the window the sizes read 0; the
    // last real ones stay meanwhile.
    if (SDL_GetWindowBordersSize(NativeOf(*w)->window, &top, &left, &bottom, &right) == 0 &&
        (top | left | bottom | right) != 0)
      frame_ = RECT{left, top, right, bottom};
    break;
  }
  return frame_;
}

POINT SdlWindowSystem::ScreenSize() {
  if (fullScreen_) return POINT{kClientWidth, kClientHeight};
  SDL_DisplayMode mode;
  if (!videoUp_ && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) videoUp_ = true;
  if (videoUp_ && SDL_GetDesktopDisplayMode(0, &mode) == 0) return POINT{mode.w, mode.h};
  return POINT{kClientWidth, kClientHeight};
}

int SdlWindowSystem::DesktopBitsPerPixel() {
  SDL_DisplayMode mode;
  if (videoUp_ && SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) < 24) return 16;
  return 32;
}

bool SdlWindowSystem::DisplayMode(DWORD index, DEVMODE* mode) {
  if (index != 0) return false;
  *mode = DEVMODE{static_cast<DWORD>(DesktopBitsPerPixel()), kClientWidth, kClientHeight, 60};
  return true;
}

LONG SdlWindowSystem::ChangeDisplayMode(const DEVMODE* mode, DWORD flags) {
  std::vector<HWND> live = LiveWindows();
  Native* n = live.empty() ? nullptr : NativeOf(*live.front());
  if (mode) {
    if (mode->dmPelsWidth != kClientWidth || mode->dmPelsHeight != kClientHeight) return DISP_CHANGE_BADMODE;
    if (!(flags & CDS_FULLSCREEN) || !n) return DISP_CHANGE_SUCCESSFUL;
    // Without a window manager the window is not moved for us.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(n->window)), &bounds) == 0)
      SDL_SetWindowPosition(n->window, bounds.x, bounds.y);
    if (SDL_SetWindowFullscreen(n->window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return DISP_CHANGE_FAILED;
    fullScreen_ = true;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (fullScreen_) {
    fullScreen_ = false;
    if (n) {
      SDL_SetWindowFullscreen(n->window, 0);
      UpdateNative(*live.front());
    }
  }
  return DISP_CHANGE_SUCCESSFUL;
}

void SdlWindowSystem::SetCursorPos(int x, int y) {
  std::vector<HWND> live = LiveWindows();
  HWND w = !live.empty() && live.front()->native ? live.front() : nullptr;
  POINT client{x, y};
  if (fullScreen_ && w) {
    // The 800x600 "screen" is the letterboxed picture inside the window.
    SDL_Window* sw = NativeOf(*w)->window;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sw, &ww, &wh);
    double scale = std::min(ww / double(kClientWidth), wh / double(kClientHeight));
    int ox = static_cast<int>((ww - kClientWidth * scale) / 2), oy = static_cast<int>((wh - kClientHeight * scale) / 2);
    SDL_WarpMouseInWindow(sw, ox + static_cast<int>(x * scale), oy + static_cast<int>(y * scale));
  } else if (videoUp_) {
    SDL_WarpMouseGlobal(x, y);
    if (w) {
      int left = 0, top = 0;
      SDL_GetWindowPosition(NativeOf(*w)->window, &left, &top);
      client = POINT{x - left, y - top};
    }
  }
  // Wayland refuses warps and not every server reports one, so the window
  // hears of the move from here, at its client point, before the next frame.
  if (w) PostInputMessage(w, WM_MOUSEMOVE, 0, ClientPoint(client.x, client.y));
}

// SDL reports the moves outside the window while it holds the capture, in
// the window's coordinates (negative to the left and above).
void SdlWindowSystem::CaptureChanged(Window* w) {
  if (videoUp_) SDL_CaptureMouse(w && w->native ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindowSystem::AcquireInstance(const std::string& name) {
  auto lock = std::make_unique<InstanceLock>(name);
  if (!lock->Acquire()) return false;
  locks_[name] = std::move(lock);
  return true;
}

void SdlWindowSystem::ReleaseInstance(const std::string& name) { locks_.erase(name); }

bool SdlWindowSystem::RaiseOtherInstance(const std::string& name) { return InstanceLock::SendRaise(name); }

bool SdlWindowSystem::OtherInstanceRunning(const std::string& name) {
  return !locks_.count(name) && InstanceLock::HeldElsewhere(name);
}

}  // namespace plat
