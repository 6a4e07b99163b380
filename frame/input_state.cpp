#include "frame/input_state.h"

#include "frame/display.h"
#include "platform/window.h"

KeyboardState* gKeyboard = nullptr;
MouseState* gMouse = nullptr;

namespace {

bool Down(int vk) { return plat::GetKeyState(vk) < 0; }

}  // namespace

// Each step either stops the poll at a key found down or refreshes its flag
// and goes on; flags after the stop keep their values. The order decides
// what a held key hides: Page Up held blocks Return's click, an arrow stops
// the poll but numeric-pad 4 and 6 do not.
bool KeyboardState::Poll() {
  using namespace plat;
  if (Down(VK_PRIOR)) return pageUp = 1, true;
  pageUp = 0;
  if (Down(VK_NEXT)) return pageDown = 1, true;
  pageDown = 0;
  if (gMouse) gMouse->left = Down(VK_RETURN) ? 1 : 0;
  if (Down(VK_LEFT)) return left = 1, true;
  left = Down(VK_NUMPAD4) ? 1 : 0;
  if (Down(VK_RIGHT)) return right = 1, true;
  right = Down(VK_NUMPAD6) ? 1 : 0;
  if (Down(VK_UP) || Down(VK_NUMPAD8)) return up = 1, true;
  up = 0;
  if (Down(VK_DOWN) || Down(VK_NUMPAD2)) return down = 1, true;
  down = 0;
  if (Down(VK_ESCAPE) || Down(VK_NUMPAD0)) {
    if (gMouse) gMouse->right = 1;
    return true;
  }
  if (gMouse) gMouse->right = 0;
  if (Down(VK_SPACE)) return space = 1, true;
  space = 0;
  if (Down(VK_F1)) return f1 = 1, true;
  f1 = 0;
  f2 = Down(VK_F2) ? 1 : 0;
  return true;
}

std::uint8_t MouseState::PollButtons() {
  using namespace plat;
  middle = Down(VK_MBUTTON) ? 1 : 0;
  left = Down(VK_LBUTTON) ? 1 : 0;
  right = Down(VK_RBUTTON) ? 1 : 0;
  ctrl = Down(VK_CONTROL) ? 1 : 0;
  return left;
}

bool MouseState::SetPosition(plat::LPARAM lParam) {
  x = static_cast<std::int16_t>(plat::LOWORD(static_cast<std::uintptr_t>(lParam)));
  y = static_cast<std::int16_t>(plat::HIWORD(static_cast<std::uintptr_t>(lParam)));
  return true;
}

bool MoveCursorInWindow(plat::HWND window, int x, int y) {
  plat::RECT r;
  plat::GetWindowRect(window, &r);
  if (gDisplay && !gDisplay->fullScreen) r.top += plat::GetSystemMetrics(plat::SM_CYCAPTION);
  plat::SetCursorPos(r.left + x, r.top + y);
  return true;
}
