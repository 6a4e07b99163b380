// Switches the main window between the captioned 800x600 window and an
// 800x600 full-screen display mode, and remembers which one is current.
// Whoever switches also updates ConfigData::fullScreen.
#pragma once
#include <cstdint>

#include "platform/types.h"

class Display {
 public:
  // Switches to the other state; returns true.
  bool ToggleFullScreen(plat::HWND window);

  std::uint8_t fullScreen = 0;
  std::uint32_t savedStyle = 0;
  std::uint32_t savedExStyle = 0;
};

extern Display* gDisplay;

// The window style of the captioned window.
inline constexpr std::uint32_t kMainWindowStyle = 0x00C00000u | 0x00080000u | 0x00020000u;

// The outer rectangle of a captioned window with an 800x600 client area,
// centred on the screen (integer division truncating toward zero, so it goes
// negative on a screen smaller than the window).
plat::RECT CentredWindowRect();
