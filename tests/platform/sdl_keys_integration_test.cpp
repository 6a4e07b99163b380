// SDL keys as the virtual-key codes the game tests: the numeric pad follows
// Num Lock, both Ctrl/Shift/Alt keys give the generic code, Alt makes system
// keys; a held key repeats at Windows' timing.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"
#include "platform/window.h"

using namespace plat;

namespace {

SDL_Keysym Key(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.scancode = code;
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(SdlKeys, NumericPadFollowsNumLock) {
  struct Case {
    SDL_Scancode code;
    int on, off;
  };
  const Case cases[] = {
      {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT},    {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN},
      {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT},      {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR},
      {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT},     {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP},
      {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR},     {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
      {SDL_SCANCODE_KP_ENTER, VK_RETURN, VK_RETURN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyOf(Key(c.code, SDLK_UNKNOWN), true), c.on) << c.code;
    EXPECT_EQ(VirtualKeyOf(Key(c.code, SDLK_UNKNOWN), false), c.off) << c.code;
  }
}

TEST(SdlKeys, MainKeysMapToTheirWindowsCodes) {
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_A, SDLK_a), false), 'A');
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_7, SDLK_7), false), '7');
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_F2, SDLK_F2), false), VK_F2);
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), false), VK_PRIOR);
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL), false), VK_CONTROL);
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL), false), VK_CONTROL);
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_RALT, SDLK_RALT), false), VK_MENU);
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_RETURN, SDLK_RETURN), false), VK_RETURN);
  EXPECT_EQ(VirtualKeyOf(Key(SDL_SCANCODE_APPLICATION, SDLK_APPLICATION), false), 0);
}

TEST(SdlKeys, AltMakesSystemKeys) {
  EXPECT_TRUE(IsSystemKey(Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)));
  EXPECT_TRUE(IsSystemKey(Key(SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT)));
  EXPECT_TRUE(IsSystemKey(Key(SDL_SCANCODE_LALT, SDLK_LALT)));  // Alt's own release
  EXPECT_TRUE(IsSystemKey(Key(SDL_SCANCODE_F10, SDLK_F10)));
  EXPECT_FALSE(IsSystemKey(Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL)));
}

TEST(SdlKeys, AHeldKeyRepeatsAfter500MsThenEvery33) {
  HeldKeyRepeat r;
  EXPECT_FALSE(r.Due(0));                  // nothing held
  const std::uint32_t down = 0xFFFFFF00u;  // the clock wraps on the way
  r.Press(down);
  EXPECT_FALSE(r.Due(down + 499));
  EXPECT_TRUE(r.Due(down + 500));
  EXPECT_FALSE(r.Due(down + 500));
  EXPECT_FALSE(r.Due(down + 532));
  EXPECT_TRUE(r.Due(down + 533));
  // A late pump gets one repeat, not the ones it missed.
  EXPECT_TRUE(r.Due(down + 2000));
  EXPECT_FALSE(r.Due(down + 2001));
  r.Release();
  EXPECT_FALSE(r.Due(down + 5000));
  r.Press(down + 6000);  // a new press waits the first delay again
  EXPECT_FALSE(r.Due(down + 6100));
}

}  // namespace
