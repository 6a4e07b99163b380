// SDL key events as the Windows virtual-key codes the game tests.
#pragma once
#include <SDL.h>

namespace plat {

// The virtual-key code of a key, 0 when the game has no use for it. The
// numeric pad follows Num Lock as on Windows: digits and the decimal point
// when it is on, the cursor keys they carry when it is off; its Enter is
// Return. Both Ctrl, Shift and Alt keys give the one generic code.
int VirtualKeyOf(const SDL_Keysym& key, bool numLock);

// Whether the key message is a system one (WM_SYSKEYDOWN/UP): Alt itself, a
// key pressed with Alt held, or F10.
bool IsSystemKey(const SDL_Keysym& key);

}  // namespace plat
