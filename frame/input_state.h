// The keyboard and mouse state the screens and play modes read once a frame.
// The window procedure refreshes it by polling the key state when a relevant
// key or button message arrives; a consumer writes 0 into a flag it acts on,
// so one press acts once. Return counts as a left click, Esc and numeric-pad
// 0 as a right click.
#pragma once
#include <cstdint>

#include "platform/types.h"

class KeyboardState {
 public:
  // Refreshes the flags in a fixed order that stops at the first key found
  // down (see the .cpp); also sets MouseState::left from Return and
  // MouseState::right from Esc or numeric-pad 0. Returns true.
  bool Poll();

  std::uint8_t up = 0;
  std::uint8_t down = 0;
  std::uint8_t left = 0;
  std::uint8_t right = 0;
  std::uint8_t pageUp = 0;
  std::uint8_t pageDown = 0;
  std::uint8_t space = 0;
  std::uint8_t f1 = 0;
  std::uint8_t f2 = 0;
};

class MouseState {
 public:
  // Middle, left and right buttons and Ctrl from the key state; returns the
  // new `left`.
  std::uint8_t PollButtons();
  // The client position from a mouse message's lParam (signed 16-bit words).
  bool SetPosition(plat::LPARAM lParam);

  std::uint8_t left = 0;
  std::uint8_t right = 0;
  std::uint8_t middle = 0;
  std::uint8_t ctrl = 0;  // the skip key
  std::int32_t x = 0;
  std::int32_t y = 0;
};

extern KeyboardState* gKeyboard;
extern MouseState* gMouse;

// Puts the system cursor on the client point (x, y) of the window. In a
// window the caption height is added to the outer top, the border is not.
bool MoveCursorInWindow(plat::HWND window, int x, int y);
