// The screen of mode 54, the menu that a right click or Esc opens over play:
// over a tinted picture of the play screen a text strip grows in from the
// left, a picture drifts in at the bottom right and five labels slide in
// from the right: save, load, backlog, settings and quit. The first four
// open their screens at once, marked as opened from play so that they close
// back into it; quit runs the exit menu's panels inside this screen; a right
// click fades back to play.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/exit_menu.h"
#include "screens/screen_routines.h"

class SystemMenu {
 public:
  SystemMenu();
  bool Update(HWND window);
  void Enter(HWND window);          // 0
  void SlideIn(HWND window);        // 2
  void ShowButtons(HWND window);    // 3
  void HandleInput(HWND window);    // 4
  void Dispatch(HWND window);       // 6
  void OpenQuitPanel(HWND window);  // 10
  void RunQuitPanel(HWND window);   // 11 to 15, 20 to 22, and 30 while it shows
  void GlideCursor(HWND window);    // 30

  static constexpr int kButtons = 5;
  enum Button : std::uint8_t { kSave = 1, kLoad, kBacklog, kSettings, kQuit };

  // 0 enter, 1 tint, 2 strip and picture in, 3 labels in, 4 input, 5 close,
  // 6 dispatch, 10 the quit panel (its steps as the exit menu's: 11 darken,
  // 12 panel in, 13 buttons, 14 press, 15 act, 20 yes or no, 21 press,
  // 22 confirm), 30 cursor glide.
  std::uint8_t state = 0;
  std::uint8_t hover = 0, previousHover = 0;  // button 1..5 or 0
  ScreenTime time;
  CursorGlide glide;
  // The selected label: 0 none, 1 sliding in, 2 steady; since when.
  std::uint8_t hoverStage = 0;
  ScreenTime hoverTime;
  struct Line {
    int length = 0;  // 0..200 pixels
    std::uint32_t start = 0;
    bool started = false;
  };
  Line lines[4];
  RECT buttonRects[kButtons];
  ExitMenu quit;           // the quit panel
  bool quitShown = false;  // from its opening until cancel

 private:
  void DrawLabelsSliding(std::uint32_t a);
  void DrawLines(std::uint32_t a);
  void ShowHover();
};

extern SystemMenu* TheSystemMenu;
