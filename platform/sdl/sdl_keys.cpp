/*
 * Maps an SDL key to a virtual-key code in two stages: keypad keys by their physical scan code,
 * then the rest by the symbol the keyboard layout gives them. No state is kept, so a caller that
 * needs the same code for a key's press and release must remember it, as Num Lock may change
 * between them.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/window.h"

namespace plat {
namespace {

// Returns -1 for a key outside the pad, which keeps it apart from the 0 that VirtualKeyOf gives
// for an unmapped key.
int KeypadKey(SDL_Scancode code, bool numLock) {
  struct Pad {
    SDL_Scancode code;
    int on, off;
  };
  static const Pad pads[] = {
      {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT},      {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END},
      {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN},        {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT},
      {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT},        {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR},
      {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT},       {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME},
      {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP},          {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR},
      {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
  };
  // Keypad 7 gives VK_NUMPAD7 with Num Lock on and VK_HOME with it off. The keys in the switch
  // below ignore Num Lock.
  for (const Pad& p : pads)
    if (p.code == code) return numLock ? p.on : p.off;
  switch (code) {
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    default: return -1;
  }
}

}  // namespace

int VirtualKeyOf(const SDL_Keysym& key, bool numLock) {
  if (int pad = KeypadKey(key.scancode, numLock); pad >= 0) return pad;
  SDL_Keycode k = key.sym;
  // Virtual-key codes of letters are the upper-case ASCII codes, while SDL's symbols are lower
  // case: SDLK_c becomes 'A' + 2, which is 'C'.
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    default: return 0;
  }
}

bool IsSystemKey(const SDL_Keysym& key) {
  // The Alt keys are tested by symbol too, because the modifier state may no longer include Alt
  // when its own release is reported.
  return (key.mod & KMOD_ALT) != 0 || key.sym == SDLK_LALT || key.sym == SDLK_RALT || key.sym == SDLK_F10;
}

}  // namespace plat
