// Windows, the message queue, painting, key state, the cursor, display modes
// and window lookup, shaped like the Win32 calls the game makes. Message ids,
// virtual-key codes, styles and flags keep their Windows numbers so the
// game's tables read unchanged.
//
// The queue and its rules live here, the same for every backend:
// - PeekMessage returns the posted and input messages in order; when none is
//   left it returns WM_QUIT once quitting was asked for, else WM_PAINT for a
//   window whose invalid region is not empty. So a loop that runs a frame on
//   an empty queue runs frame, paint, frame.
// - The key table behind GetKeyState is updated as each input message is
//   removed from the queue, so a key's state is the one of the message being
//   handled (a quick tap queued as down and up is seen down, then up).
// - Each window keeps its own 800x600 picture. BeginPaint gives a device
//   context over it, clipped to the paint rectangle; EndPaint presents it.
// - DestroyWindow inside a DestroyDeferral scope for that window is carried
//   out when the scope ends, so nothing is torn down under running code.
//
// What differs per backend (a real window system or the in-memory one of the
// tests) is behind `WindowSystem`.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"

namespace plat {

using SHORT = std::int16_t;
using LONG = std::int32_t;
using ATOM = std::uint16_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Grouped by kind, several a line.
// clang-format off
enum : UINT {
  WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_ACTIVATE = 0x0006,
  WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012,
  WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
};

enum : int {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04,
  VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
  VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60, VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD4,
  VK_NUMPAD5, VK_NUMPAD6, VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9,
  VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
  VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
};

enum : DWORD {
  WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_VISIBLE = 0x10000000,
  WS_CAPTION = 0x00C00000, WS_SYSMENU = 0x00080000, WS_MINIMIZEBOX = 0x00020000,
  WS_EX_TOPMOST = 0x00000008,
};
// clang-format on
enum : UINT { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008 };
enum : int { GWL_STYLE = -16, GWL_EXSTYLE = -20 };
enum : UINT { SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_SHOWWINDOW = 0x0040 };
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_RESTORE = 9 };
enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CYCAPTION = 4 };
enum : int { BITSPIXEL = 12 };
enum : UINT { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001 };
enum : DWORD { CDS_FULLSCREEN = 0x00000004 };
enum : LONG { DISP_CHANGE_SUCCESSFUL = 0, DISP_CHANGE_FAILED = -1, DISP_CHANGE_BADMODE = -2 };
enum : int { IDC_ARROW = 32512 };

// Insert-after values of SetWindowPos.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = 0;
  RECT rcPaint;
};

// A picture the program carries for a window class's icon, as Windows keeps
// icons among a program's resources: rows top to bottom, 0xAARRGGBB.
struct IconPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
// Makes `picture` the program's icon resource `id`; windows made afterwards
// whose class names that resource show it.
void SetIconResource(int id, IconPicture picture);
// The icon resource `id`; null when the program has none by that number.
const IconPicture* FindIconResource(int id);

struct WNDCLASSEX {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  HINSTANCE hInstance = nullptr;
  int iconResource = 0;  // the program's icon resource, 0 for none
  int cursor = 0;        // IDC_ARROW
  const char* lpszClassName = nullptr;
};

struct DEVMODE {
  DWORD dmBitsPerPel = 0;
  DWORD dmPelsWidth = 0;
  DWORD dmPelsHeight = 0;
  DWORD dmDisplayFrequency = 0;
  friend bool operator==(const DEVMODE&, const DEVMODE&) = default;
};

// The client area of every window: the game draws one 800x600 picture.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

// A top-level window. Backends keep their native object in `native`.
class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  std::string className;  // CP932
  std::string title;      // CP932
  DWORD style = 0;
  DWORD exStyle = 0;
  WNDPROC proc = nullptr;
  int iconResource = 0;  // the class's icon resource, 0 for none
  RECT rect;             // outer rectangle in screen coordinates
  bool visible = false;
  bool destroyed = false;
  bool remote = false;  // stands for the window of another process (FindWindow)
  RECT invalid;         // bounding box of the invalid region; empty when valid
  DibSection picture;   // what the window shows, kClientWidth x kClientHeight
  DeviceContext paintDc;
  int deferDepth = 0;        // open DestroyDeferral scopes
  std::uint32_t paints = 0;  // paints so far (BeginPaint with something to paint)
  bool destroyPending = false;
  void* native = nullptr;

 private:
  std::unique_ptr<std::uint32_t[]> pixels_;
};

// The backend: a real window system, or the in-memory one of the tests.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // The native window behind `w` (already filled in); false when it cannot be
  // made.
  virtual bool CreateNative(Window& w) = 0;
  virtual void DestroyNative(Window& w) = 0;
  // The title, style, rectangle or visibility of `w` changed.
  virtual void UpdateNative(Window& w) = 0;
  // The picture of `w` changed inside `area`.
  virtual void Present(Window& w, const RECT& area) = 0;
  // InvalidateRect was called with `requested` (null: the whole client area).
  virtual void Invalidated(Window& w, const RECT* requested) {}
  virtual void Raise(Window& w) = 0;
  // Posts (PostInputMessage) what the player did since the last call.
  virtual void PumpEvents() = 0;

  // Frame sizes of a captioned window: left, top (caption included), right
  // and bottom borders.
  virtual RECT FrameExtents() = 0;
  virtual POINT ScreenSize() = 0;
  virtual int DesktopBitsPerPixel() = 0;
  virtual bool DisplayMode(DWORD index, DEVMODE* mode) = 0;
  virtual LONG ChangeDisplayMode(const DEVMODE* mode, DWORD flags) = 0;
  virtual void SetCursorPos(int x, int y) = 0;
  // The mouse capture went to `w` (null: released): while held, moves and
  // button releases outside the client area still reach the window.
  virtual void CaptureChanged(Window* w) {}

  // The single-instance lock: true when this process now holds `name`; the
  // lock goes when it is released or the process ends.
  virtual bool AcquireInstance(const std::string& name) = 0;
  virtual void ReleaseInstance(const std::string& name) = 0;
  // Asks the process holding `name` to raise its window; false when none.
  virtual bool RaiseOtherInstance(const std::string& name) = 0;
  virtual bool OtherInstanceRunning(const std::string& name) = 0;
};

// The installed window system; without one, none: no window can be made.
WindowSystem& GetWindowSystem();
// Installs `system` (null restores the default). Destroys every window first.
void InstallWindowSystem(WindowSystem* system);

// The windows that exist (not destroyed), oldest first.
std::vector<HWND> LiveWindows();

// --- Windows.
ATOM RegisterClassEx(const WNDCLASSEX* cls);
// Sends WM_CREATE before returning; a WM_CREATE result of -1 destroys the
// window again and gives null.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, void* menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
// Paints at once when the window has an invalid region.
BOOL UpdateWindow(HWND window);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);  // returns the previous value
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// A window of this process first, else the window of the process holding the
// instance lock named `className` (a handle with `remote` set).
HWND FindWindow(const char* className, const char* title);
BOOL SetForegroundWindow(HWND window);

// Holds off DestroyWindow on `window` while it lives; a destroy asked for
// meanwhile runs when the scope ends.
class DestroyDeferral {
 public:
  explicit DestroyDeferral(HWND window);
  ~DestroyDeferral();
  DestroyDeferral(const DestroyDeferral&) = delete;
  DestroyDeferral& operator=(const DestroyDeferral&) = delete;

 private:
  HWND window_;
};
// True while a deferred destroy of `window` waits for its scope to end.
bool IsDestroyPending(HWND window);

// --- Messages.
// The window and range filters are not used by the game and are ignored.
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// WM_CLOSE destroys the window, WM_PAINT validates it; anything else gives 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UINT RegisterWindowMessage(const char* name);
// Backends post player input with this: the key table follows it when it is
// removed from the queue.
void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Painting.
// A null rect is the whole client area; the rect is clipped to it.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);

// --- Child pictures.
// Shows `picture` at client (x, y) over the window's own picture, as a child
// window over it does (the movie window): copied in, clipped to the client
// area, and presented at once when that changed what the window shows. A
// later paint of the window covers it where it repaints.
BOOL ShowChildPicture(HWND window, int x, int y, const DibSection& picture);
// A child window that draws straight into the window's own picture instead:
// the picture (null for no live window), and the count of the window's paints
// so far, by which the child sees that a paint has covered what it drew.
DibSection* ChildCanvas(HWND window, std::uint32_t* paints);
// Presents what the child drew into `area` of the picture.
BOOL PresentChild(HWND window, const RECT& area);

// --- Input state.
// High bit set while the key or button is down; low bit its toggle.
SHORT GetKeyState(int virtualKey);
// Sets a key's toggle bit (Num Lock and the like), as the backend sees it.
void SetKeyToggle(int virtualKey, bool on);
// Clears the whole key table.
void ResetKeyState();
BOOL SetCursorPos(int x, int y);
// The mouse capture: one window at a time gets the mouse's moves and releases
// wherever the pointer goes (client coordinates, negative to the left and
// above). SetCapture returns the window that held it before; destroying the
// holder releases it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// --- Screen and display modes.
int GetSystemMetrics(int index);
BOOL EnumDisplaySettings(const char* device, DWORD index, DEVMODE* mode);
// A null mode goes back to the desktop's own mode.
LONG ChangeDisplaySettings(const DEVMODE* mode, DWORD flags);

}  // namespace plat
