/*
 * Swaps the window's styles, placement and display mode, with fullScreen choosing the direction;
 * entering saves both style words and leaving restores them.
 */
#include "frame/display.h"

#include "platform/window.h"

Display* gDisplay = nullptr;

plat::RECT CentredWindowRect() {
  plat::RECT r{0, 0, 800, 600};
  plat::AdjustWindowRect(&r, kMainWindowStyle, 0);
  int w = r.right - r.left, h = r.bottom - r.top;
  // Only the outer size matters here, not the adjusted corner. An outer width of 806 on a
  // 1024-wide screen gives x = (1024 - 806) / 2 = 109.
  int x = (plat::GetSystemMetrics(plat::SM_CXSCREEN) - w) / 2;
  int y = (plat::GetSystemMetrics(plat::SM_CYSCREEN) - h) / 2;
  return plat::RECT{x, y, x + w, y + h};
}

bool Display::ToggleFullScreen(plat::HWND window) {
  using namespace plat;
  if (!fullScreen) {
    // SetWindowLong returns the previous value, so each style is saved by the call that replaces
    // it.
    savedStyle = static_cast<std::uint32_t>(SetWindowLong(window, GWL_STYLE, 0));
    savedExStyle = static_cast<std::uint32_t>(SetWindowLong(window, GWL_EXSTYLE, WS_EX_TOPMOST));
    SetWindowLong(window, GWL_STYLE, static_cast<LONG>(WS_POPUP));
    HDC dc = GetDC(window);
    DWORD bits = static_cast<DWORD>(GetDeviceCaps(dc, BITSPIXEL));
    ReleaseDC(window, dc);
    DEVMODE mode;
    for (DWORD i = 0; EnumDisplaySettings(nullptr, i, &mode); ++i) {
      // Keeps the current colour depth; without a match the display mode stays.
      if (mode.dmPelsWidth == 800 && mode.dmPelsHeight == 600 && mode.dmBitsPerPel == bits) {
        ChangeDisplaySettings(&mode, CDS_FULLSCREEN);
        break;
      }
    }
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 800, 600, SWP_SHOWWINDOW);
    fullScreen = 1;
    return true;
  }
  ChangeDisplaySettings(nullptr, 0);
  SetWindowLong(window, GWL_STYLE, static_cast<LONG>(savedStyle));
  SetWindowLong(window, GWL_EXSTYLE, static_cast<LONG>(savedExStyle));
  RECT r = CentredWindowRect();
  SetWindowPos(window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
  fullScreen = 0;
  return true;
}
