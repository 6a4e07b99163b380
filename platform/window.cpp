/*
 * Imitates the Win32 window and message calls on top of an installed WindowSystem. A process-wide
 * State holds the windows, classes, message queue and key states, and has no lock. The backend
 * posts input into the queue; PeekMessage hands it out and DispatchMessage passes it to the
 * window's procedure. Drawing goes to each window's own picture, and EndPaint, ShowChildPicture or
 * PresentChild passes the changed area to the backend. Destroyed windows stay allocated until
 * another system is installed, so an old handle can still be recognized as dead.
 */
#include "platform/window.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "platform/clock.h"
#include "platform/copy_bytes.h"

namespace plat {
namespace {

struct State {
  WindowSystem* system = nullptr;
  std::vector<std::unique_ptr<Window>> windows;  // every window made, destroyed ones too
  std::map<std::string, WNDCLASSEX> classes;
  std::map<std::string, std::unique_ptr<Window>> remotes;
  std::deque<std::pair<MSG, bool>> queue;  // message, is player input
  bool quitPosted = false;
  int quitCode = 0;
  // Per virtual key: 0x80 while it is down, 0x01 for its toggle.
  BYTE keys[256] = {};
  UINT nextMessageId = 0xC000;
  std::map<std::string, UINT> registered;
  std::map<int, IconPicture> icons;
  HWND capture = nullptr;
};

State& S() {
  static State s;
  return s;
}

// What stands in before a backend is installed: no screen, so no window can
// be made, and no input; the backends live in their own libraries.
class NoWindowSystem final : public WindowSystem {
 public:
  bool CreateNative(Window&) override { return false; }
  void DestroyNative(Window&) override {}
  void UpdateNative(Window&) override {}
  void Present(Window&, const RECT&) override {}
  void Raise(Window&) override {}
  void PumpEvents() override {}
  RECT FrameExtents() override { return RECT{}; }
  POINT ScreenSize() override { return POINT{kClientWidth, kClientHeight}; }
  int DesktopBitsPerPixel() override { return 32; }
  bool DisplayMode(DWORD, DEVMODE*) override { return false; }
  LONG ChangeDisplayMode(const DEVMODE*, DWORD) override { return DISP_CHANGE_FAILED; }
  void SetCursorPos(int, int) override {}
  bool AcquireInstance(const std::string&) override { return true; }
  void ReleaseInstance(const std::string&) override {}
  bool RaiseOtherInstance(const std::string&) override { return false; }
  bool OtherInstanceRunning(const std::string&) override { return false; }
};

WindowSystem& DefaultSystem() {
  static NoWindowSystem none;
  return none;
}

bool Live(HWND w) {
  if (!w || w->remote || w->destroyed) return false;
  for (auto& p : S().windows)
    if (p.get() == w) return true;
  return false;
}

// Any empty result becomes all zeros. Spans -10 to 40 and 0 to 800 give 0 to 40.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (IsRectEmpty(r)) r = RECT{};
  return r;
}

// The bounding box of both; an empty side is ignored, so it does not stretch the box towards its
// own corner.
RECT Union(const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) return b;
  if (IsRectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

constexpr RECT kClient{0, 0, kClientWidth, kClientHeight};

// The mask is compared whole, since part of its bits does not make a caption.
bool Captioned(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Called as an input message leaves the queue, so GetKeyState matches the messages taken so far
// and not the keyboard at this moment. From 0, a press gives 0x81, a repeat leaves 0x81, release
// gives 0x01, and the next press gives 0x80.
void TrackKeys(const MSG& m) {
  BYTE* keys = S().keys;
  auto set = [keys](int vk, bool down) {
    BYTE& k = keys[vk & 0xFF];
    if (down && !(k & 0x80)) k ^= 0x01;  // a press flips the toggle, as Windows does
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: set(static_cast<int>(m.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: set(static_cast<int>(m.wParam), false); break;
    case WM_LBUTTONDOWN: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    default: break;
  }
}

void DropCapture(HWND w) {
  if (S().capture != w) return;
  S().capture = nullptr;
  GetWindowSystem().CaptureChanged(nullptr);
}

void Teardown(HWND w) {
  DropCapture(w);
  // Set before WM_DESTROY goes out, so a DestroyWindow from inside the handler finds the window
  // dead and does not start a second teardown. Other calls on this handle fail there too.
  w->destroyed = true;
  w->destroyPending = false;
  if (w->proc) w->proc(w, WM_DESTROY, 0, 0);
  // The native window outlives the handler and goes only after it returns.
  GetWindowSystem().DestroyNative(*w);
  auto& q = S().queue;
  // Messages still queued for the window are dropped; those without a window, and a posted quit,
  // remain.
  q.erase(std::remove_if(q.begin(), q.end(), [w](const auto& e) { return e.first.hwnd == w; }), q.end());
}

// Closes everything without sending WM_DESTROY. Classes, icons and registered messages are kept
// for the next system.
void DestroyAll() {
  for (auto& p : S().windows)
    if (!p->destroyed) {
      p->destroyed = true;
      GetWindowSystem().DestroyNative(*p);
    }
  S().windows.clear();
  S().remotes.clear();
  S().queue.clear();
  S().capture = nullptr;
  S().quitPosted = false;
  std::fill(std::begin(S().keys), std::end(S().keys), BYTE{0});
}

}  // namespace

// The picture points into the window's own buffer, zeroed here, and the DC points at the picture,
// so a Window must stay at one address; it is held by unique_ptr for its whole life.
Window::Window() : pixels_(new std::uint32_t[static_cast<std::size_t>(kClientWidth) * kClientHeight]()) {
  picture.pixels = pixels_.get();
  picture.width = kClientWidth;
  picture.height = kClientHeight;
  paintDc.bitmap = &picture;
}
Window::~Window() = default;

WindowSystem& GetWindowSystem() { return S().system ? *S().system : DefaultSystem(); }

void InstallWindowSystem(WindowSystem* system) {
  // Comes before the switch, so the old backend closes the windows it made. Every handle from
  // before is freed by this.
  DestroyAll();
  S().system = system;
}

std::vector<HWND> LiveWindows() {
  std::vector<HWND> out;
  for (auto& p : S().windows)
    if (!p->destroyed) out.push_back(p.get());
  return out;
}

void SetIconResource(int id, IconPicture picture) { S().icons[id] = std::move(picture); }

const IconPicture* FindIconResource(int id) {
  auto it = S().icons.find(id);
  return it == S().icons.end() ? nullptr : &it->second;
}

ATOM RegisterClassEx(const WNDCLASSEX* cls) {
  if (!cls || !cls->lpszClassName || !cls->lpfnWndProc) return 0;
  // Registering a name again replaces its class for later windows; existing windows keep the
  // procedure they copied. The result is the number of classes, so it only tells success from 0.
  S().classes[cls->lpszClassName] = *cls;
  return static_cast<ATOM>(S().classes.size());
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND, void*, HINSTANCE, void*) {
  if (!className) return nullptr;
  auto cls = S().classes.find(className);
  if (cls == S().classes.end()) return nullptr;
  auto owned = std::make_unique<Window>();
  HWND w = owned.get();
  w->className = className;
  w->title = title ? title : "";
  // Visibility lives in its own flag; GetWindowLong adds the bit back.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->proc = cls->second.lpfnWndProc;
  w->iconResource = cls->second.iconResource;
  w->rect = RECT{x, y, x + width, y + height};
  if (!GetWindowSystem().CreateNative(*w)) return nullptr;
  // Listed before WM_CREATE is sent, because the handler's own calls on the window work only once
  // Live finds it.
  S().windows.push_back(std::move(owned));
  // A handler that returns -1 refuses the window, which then goes the normal way, WM_DESTROY
  // included.
  if (w->proc(w, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
  return w;
}

BOOL DestroyWindow(HWND w) {
  if (!Live(w)) return 0;
  // Inside a DestroyDeferral the request is only noted and reported as done; the window stays live
  // until the last deferral ends.
  if (w->deferDepth > 0) {
    w->destroyPending = true;
    return 1;
  }
  Teardown(w);
  return 1;
}

BOOL IsWindow(HWND w) { return Live(w) ? 1 : 0; }

// A dead or null window is stored as null, which makes the destructor do nothing.
DestroyDeferral::DestroyDeferral(HWND window) : window_(Live(window) ? window : nullptr) {
  if (window_) ++window_->deferDepth;
}

DestroyDeferral::~DestroyDeferral() {
  if (!window_) return;
  // Deferrals nest: with two open, the inner one lowers the depth to 1 and only the outer one
  // tears the window down.
  if (--window_->deferDepth == 0 && window_->destroyPending && !window_->destroyed) Teardown(window_);
}

bool IsDestroyPending(HWND w) { return w && w->destroyPending && !w->destroyed; }

BOOL ShowWindow(HWND w, int command) {
  if (!Live(w)) return 0;
  // The result is the earlier visibility, not success: showing a hidden window returns 0.
  BOOL was = w->visible ? 1 : 0;
  w->visible = command != SW_HIDE;
  GetWindowSystem().UpdateNative(*w);
  if (w->visible) InvalidateRect(w, nullptr, 0);
  return was;
}

BOOL UpdateWindow(HWND w) {
  if (!Live(w)) return 0;
  // Calls the procedure at once, past any queued messages, and only if something is invalid.
  if (!IsRectEmpty(Intersect(w->invalid, kClient))) w->proc(w, WM_PAINT, 0, 0);
  return 1;
}

BOOL GetWindowRect(HWND w, RECT* rect) {
  if (!Live(w) || !rect) return 0;
  *rect = w->rect;
  return 1;
}

BOOL GetClientRect(HWND w, RECT* rect) {
  if (!Live(w) || !rect) return 0;
  *rect = kClient;
  return 1;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
  if (!rect) return 0;
  // Grows a client rectangle by the frame. With extents of 4 left, 24 top, 4 right and 4 bottom,
  // 0,0,100,100 becomes -4,-24,104,104. Without a caption it is unchanged.
  if (Captioned(style)) {
    RECT f = GetWindowSystem().FrameExtents();
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
  }
  return 1;
}

LONG GetWindowLong(HWND w, int index) {
  if (!Live(w)) return 0;
  if (index == GWL_STYLE) return static_cast<LONG>(w->style | (w->visible ? DWORD{WS_VISIBLE} : DWORD{0}));
  if (index == GWL_EXSTYLE) return static_cast<LONG>(w->exStyle);
  return 0;
}

LONG SetWindowLong(HWND w, int index, LONG value) {
  if (!Live(w)) return 0;
  // Read before the change, as the old value is what the caller gets back.
  LONG old = GetWindowLong(w, index);
  if (index == GWL_STYLE) {
    // Visibility changes only through ShowWindow and SetWindowPos, so that
    // swapping styles does not flash the window.
    w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
  } else if (index == GWL_EXSTYLE) {
    w->exStyle = static_cast<DWORD>(value);
  } else {
    return 0;
  }
  GetWindowSystem().UpdateNative(*w);
  return old;
}

BOOL SetWindowPos(HWND w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!Live(w)) return 0;
  if (!(flags & SWP_NOMOVE)) {
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    w->rect = RECT{x, y, x + width, y + height};
  }
  // Sizing follows the move and counts from the new corner: 10,10,110,60 moved to 50,50 is
  // 50,50,150,100, and sized to 200 by 80 it is 50,50,250,130.
  if (!(flags & SWP_NOSIZE)) {
    w->rect.right = w->rect.left + cx;
    w->rect.bottom = w->rect.top + cy;
  }
  // Of the z-order only the topmost state is kept; other values of insertAfter change nothing.
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  }
  if (flags & SWP_SHOWWINDOW) w->visible = true;
  GetWindowSystem().UpdateNative(*w);
  return 1;
}

HWND FindWindow(const char* className, const char* title) {
  auto matches = [&](const Window& w) {
    return (!className || w.className == className) && (!title || w.title == title);
  };
  // The program's own windows come first; only then is another instance asked for, by class name
  // alone.
  for (auto& p : S().windows)
    if (!p->destroyed && matches(*p)) return p.get();
  if (!className || !GetWindowSystem().OtherInstanceRunning(className)) return nullptr;
  auto& slot = S().remotes[className];
  if (!slot) {
    slot = std::make_unique<Window>();
    slot->remote = true;
    slot->className = className;
    slot->title = title ? title : "";
  }
  return slot.get();
}

BOOL SetForegroundWindow(HWND w) {
  if (!w) return 0;
  if (w->remote) return GetWindowSystem().RaiseOtherInstance(w->className) ? 1 : 0;
  if (!Live(w)) return 0;
  GetWindowSystem().Raise(*w);
  return 1;
}

// Serves the queue first, then a posted quit, then painting, so quit and WM_PAINT wait until the
// queue is empty. The window and range filters are not applied.
BOOL PeekMessage(MSG* msg, HWND, UINT, UINT, UINT remove) {
  if (!msg) return 0;
  GetWindowSystem().PumpEvents();
  State& s = S();
  if (!s.queue.empty()) {
    auto [m, input] = s.queue.front();
    if (remove & PM_REMOVE) {
      s.queue.pop_front();
      // Only removal counts; peeking at a key message leaves the key state alone.
      if (input) TrackKeys(m);
    }
    *msg = m;
    return 1;
  }
  if (s.quitPosted) {
    if (remove & PM_REMOVE) s.quitPosted = false;
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, timeGetTime()};
    return 1;
  }
  for (auto& p : s.windows) {
    // WM_PAINT is never queued but made from the invalid area, so it comes back at each call until
    // BeginPaint clears that area, whatever the remove flag says.
    if (!p->destroyed && !IsRectEmpty(Intersect(p->invalid, kClient))) {
      *msg = MSG{p.get(), WM_PAINT, 0, 0, timeGetTime()};
      return 1;
    }
  }
  return 0;
}

BOOL TranslateMessage(const MSG*) { return 0; }

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !Live(msg->hwnd)) return 0;
  return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Live(w)) return 0;
  return w->proc(w, message, wParam, lParam);
}

BOOL PostMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  // A message without a window is accepted, but DispatchMessage ignores it, so the message loop
  // must handle it itself.
  if (w && !Live(w)) return 0;
  S().queue.push_back({MSG{w, message, wParam, lParam, timeGetTime()}, false});
  return 1;
}

void PostInputMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Live(w)) return;
  // The true marks player input, which is what lets PeekMessage update the key state.
  S().queue.push_back({MSG{w, message, wParam, lParam, timeGetTime()}, true});
}

void PostQuitMessage(int exitCode) {
  // A flag and not a queue entry, so a second call before it is read just replaces the exit code.
  S().quitPosted = true;
  S().quitCode = exitCode;
}

LRESULT DefWindowProc(HWND w, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) {
    DestroyWindow(w);
  } else if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // Even with nothing to draw, the invalid area must be cleared, or PeekMessage would report
    // WM_PAINT without end.
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
  }
  return 0;
}

UINT RegisterWindowMessage(const char* name) {
  if (!name || !*name) return 0;
  // A known name keeps its id; the first new name gets 0xC000, the next 0xC001.
  auto [it, added] = S().registered.emplace(name, S().nextMessageId);
  if (added) ++S().nextMessageId;
  return it->second;
}

BOOL InvalidateRect(HWND w, const RECT* rect, BOOL) {
  if (!Live(w)) return 0;
  GetWindowSystem().Invalidated(*w, rect);
  RECT r = rect ? Intersect(*rect, kClient) : kClient;
  // One box holds all damage: 0,0,10,10 and 90,90,100,100 merge into 0,0,100,100. A rectangle
  // outside the client area adds nothing.
  w->invalid = Union(w->invalid, r);
  return 1;
}

// Hands out the same DC as GetDC, so a GetDC call during painting lifts the clip set here.
HDC BeginPaint(HWND w, PAINTSTRUCT* paint) {
  if (!Live(w) || !paint) return nullptr;
  paint->rcPaint = Intersect(w->invalid, kClient);
  paint->fErase = 0;
  // Lets a user of ChildCanvas notice that a paint may have covered what it drew.
  if (!IsRectEmpty(paint->rcPaint)) ++w->paints;
  // Cleared before the drawing starts, so damage reported while painting is kept for the next
  // WM_PAINT.
  w->invalid = RECT{};
  w->paintDc.bitmap = &w->picture;
  w->paintDc.clipped = true;
  w->paintDc.clip = paint->rcPaint;
  paint->hdc = &w->paintDc;
  return paint->hdc;
}

BOOL EndPaint(HWND w, const PAINTSTRUCT* paint) {
  if (!Live(w) || !paint) return 0;
  if (!IsRectEmpty(paint->rcPaint)) GetWindowSystem().Present(*w, paint->rcPaint);
  return 1;
}

HDC GetDC(HWND w) {
  if (!Live(w)) return nullptr;
  w->paintDc.bitmap = &w->picture;
  w->paintDc.clipped = false;
  return &w->paintDc;
}

int ReleaseDC(HWND w, HDC dc) { return Live(w) && dc ? 1 : 0; }

BOOL ShowChildPicture(HWND w, int x, int y, const DibSection& picture) {
  if (!Live(w) || !picture.pixels || !w->picture.pixels) return 0;
  RECT area = Intersect(RECT{x, y, x + picture.width, y + picture.height}, kClient);
  if (IsRectEmpty(area)) return 1;
  // Shown again every frame: only a change (a new picture, or a paint that
  // covered it) is presented.
  bool changed = false;
  for (int row = area.top; row < area.bottom; ++row) {
    // Skips what is cut off on the left and top: at x = -10 the area starts at 0, so copying
    // starts at source column 10.
    const std::uint32_t* src = picture.pixels + static_cast<std::size_t>(row - y) * picture.width + (area.left - x);
    std::uint32_t* dst = w->picture.pixels + static_cast<std::size_t>(row) * w->picture.width + area.left;
    std::size_t n = static_cast<std::size_t>(area.right - area.left);
    // Rows are compared only until the first difference; from there on all are copied, and the
    // whole area is presented.
    if (!changed && std::equal(src, src + n, dst)) continue;
    changed = true;
    CopyBytes(dst, src, n * sizeof *src);
  }
  if (changed) GetWindowSystem().Present(*w, area);
  return 1;
}

// Gives direct access to the window's picture; what is drawn there reaches the screen through
// PresentChild or a later paint of that area.
DibSection* ChildCanvas(HWND w, std::uint32_t* paints) {
  if (!Live(w) || !w->picture.pixels) return nullptr;
  if (paints) *paints = w->paints;
  return &w->picture;
}

BOOL PresentChild(HWND w, const RECT& area) {
  if (!Live(w)) return 0;
  RECT r = Intersect(area, kClient);
  if (!IsRectEmpty(r)) GetWindowSystem().Present(*w, r);
  return 1;
}

int GetDeviceCaps(HDC, int index) { return index == BITSPIXEL ? GetWindowSystem().DesktopBitsPerPixel() : 0; }

SHORT GetKeyState(int vk) {
  BYTE k = S().keys[vk & 0xFF];
  // A held key gives a negative value, as in Windows: 0x81 becomes 0xFF81, which is -127. The low
  // bit alone is the toggle.
  return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

void SetKeyToggle(int vk, bool on) {
  BYTE& k = S().keys[vk & 0xFF];
  k = static_cast<BYTE>(on ? (k | 0x01) : (k & ~0x01));
}

void ResetKeyState() { std::fill(std::begin(S().keys), std::end(S().keys), BYTE{0}); }

BOOL SetCursorPos(int x, int y) {
  GetWindowSystem().SetCursorPos(x, y);
  return 1;
}

HWND SetCapture(HWND w) {
  HWND before = S().capture;
  // A null or dead window leaves the capture as it is; ReleaseCapture is the way to end it.
  if (!Live(w)) return before;
  S().capture = w;
  if (before != w) GetWindowSystem().CaptureChanged(w);
  return before;
}

BOOL ReleaseCapture() {
  if (S().capture) DropCapture(S().capture);
  return 1;
}

HWND GetCapture() { return S().capture; }

int GetSystemMetrics(int index) {
  WindowSystem& ws = GetWindowSystem();
  switch (index) {
    case SM_CXSCREEN: return ws.ScreenSize().x;
    case SM_CYSCREEN: return ws.ScreenSize().y;
    case SM_CYCAPTION: {
      RECT f = ws.FrameExtents();
      // The side border's width is taken as the part of the top that is not caption: 24 on top and
      // 4 at the left give 20.
      return f.top - f.left;
    }
    default: return 0;
  }
}

BOOL EnumDisplaySettings(const char*, DWORD index, DEVMODE* mode) {
  return mode && GetWindowSystem().DisplayMode(index, mode) ? 1 : 0;
}

LONG ChangeDisplaySettings(const DEVMODE* mode, DWORD flags) {
  return GetWindowSystem().ChangeDisplayMode(mode, flags);
}

}  // namespace plat
