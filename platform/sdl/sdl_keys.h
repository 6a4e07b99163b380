// SDL key events as the Windows virtual-key codes the game tests.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace plat {

// The virtual-key code of a key, 0 when the game has no use for it. The
// numeric pad follows Num Lock as on Windows: digits and the decimal point
// when it is on, the cursor keys they carry when it is off; its Enter is
// Return. Both Ctrl, Shift and Alt keys give the one generic code.
int VirtualKeyOf(const SDL_Keysym& key, bool numLock);

// Whether the key message is a system one (WM_SYSKEYDOWN/UP): Alt itself, a
// key pressed with Alt held, or F10.
bool IsSystemKey(const SDL_Keysym& key);

// The repeats of a held key at Windows' default timing: the first 500 ms
// after the press, then one every 33 ms. Windows repeats a held Ctrl, which
// the game relies on ("while Ctrl is held"); X11 and Wayland keymaps do not
// repeat modifiers, so the backend makes Ctrl's repeats itself.
class HeldKeyRepeat {
 public:
  static constexpr std::uint32_t kFirstMs = 500;
  static constexpr std::uint32_t kEveryMs = 33;

  void Press(std::uint32_t now) {
    held_ = true;
    next_ = now + kFirstMs;
  }
  void Release() { held_ = false; }
  bool held() const { return held_; }
  // True when a repeat falls due at `now` (times wrap); one at most per
  // call, however late it comes.
  bool Due(std::uint32_t now) {
    if (!held_ || static_cast<std::int32_t>(now - next_) < 0) return false;
    next_ = now + kEveryMs;
    return true;
  }

 private:
  bool held_ = false;
  std::uint32_t next_ = 0;
};

}  // namespace plat
