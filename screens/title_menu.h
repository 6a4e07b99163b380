// The screen of mode 1, the game's main menu: new game, load, settings,
// picture gallery, scene replay, music room and quit. The gallery, the replay
// and the music room stay locked until an ending has been seen. Every game
// ends and begins here: entering puts the play state back to that of a fresh
// start, writes the settings and starts the title music from its beginning.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/screen_routines.h"

class TitleMenu {
 public:
  TitleMenu();
  bool Update(HWND window);
  void Init(HWND window);         // state 0
  void HandleInput(HWND window);  // state 2
  void Dispatch(HWND window);     // state 5

  static constexpr int kButtons = 7;
  std::uint8_t endingSum = 0;  // 0: no ending seen
  // 0 enter, 1 fade in, 2 input, 4 fade out, 5 dispatch, 10 after quit.
  std::uint8_t state = 0;
  ScreenTime time;
  std::uint8_t hover = 0, previousHover = 0;  // button 1..7 or 0
  RECT buttonRects[kButtons];
  RECT buttonAreas[kButtons];  // x, y, width, height: what a highlight covers

 private:
  void ShowSelection();
  void Press(HWND window);
};

extern TitleMenu* TheTitleMenu;

// The eight bytes from ConfigData::endingSeen (the flags and the byte after
// them) added as a byte; 0 when no ending has been seen.
std::uint8_t EndingSum();
// The title picture for that sum (the intro ends on the same one).
const char* TitlePicture(std::uint8_t endingSum);
