// The screen of mode 0, where the program starts: the logo and then the
// notice, each faded in from the screen before it, held and faded out to
// white, then a fade from white to the title picture, where the title menu
// takes over without a seam. No sound, no clicks; Ctrl and the effects-off
// setting cut each step short.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/screen_routines.h"

class IntroSequence {
 public:
  IntroSequence();
  bool Update(HWND window);

  std::uint8_t endingSum = 0;  // chooses the title picture, as the title menu does
  // 0 load, 1 logo, 2 notice, 3 to the title picture, 4 and 6 leave.
  std::uint8_t state = 0;
  std::uint8_t substep = 0;  // in states 1 and 2: 0 fade in, 1 hold, 2 fade out
  ScreenTime time;

 private:
  void Load(HWND window);
  // States 1 and 2: `picture` comes in from `before`, stays and goes to white.
  void Show(int before, int picture, std::uint8_t nextState);
};

extern IntroSequence* TheIntroSequence;
