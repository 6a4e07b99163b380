// The screen of mode 8, opened by the message window's exit button: over a
// darkened picture of the screen a panel slides in with three buttons, back
// to the title, quit the game and cancel; title and quit ask once more on a
// yes/no panel. The same sequence serves the system menu's quit button under
// that menu's own state numbers (`ExitMenuStates`), where cancel goes back to
// the menu, the panel picture is always the plain one and yes-title always
// leads to the title. No keyboard selection; the cursor glides onto the next
// panel's first button only with the cursor-warp setting on.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/screen_routines.h"

// The state numbers the sequence runs under.
struct ExitMenuStates {
  std::uint8_t enter, darken, panelIn, buttons, press, act, confirm, pressConfirm, decide, glide;
  std::uint8_t cancelled;  // where cancel leads once the screen is restored
  bool inSystemMenu;
};

struct ExitButtonLook;

class ExitMenu {
 public:
  ExitMenu();
  explicit ExitMenu(const ExitMenuStates& states);
  bool Update(HWND window);
  // Each step of the sequence; `Update` calls the one of the current state.
  void Enter(HWND window);          // 0
  void ShowPanel(HWND window);      // 2
  void HandleInput(HWND window);    // 3
  void PressButton(HWND window);    // 4
  void ActOnButton(HWND window);    // 5
  void HandleConfirm(HWND window);  // 10
  void PressConfirm(HWND window);   // 11
  void Confirm(HWND window);        // 12
  void GlideCursor(HWND window);    // 22

  enum Button : std::uint8_t { kTitle = 1, kQuit, kCancel };
  enum Answer : std::uint8_t { kYes = 1, kNo };
  // A state without a step, after the window was asked to close.
  static constexpr std::uint8_t kClosing = 255;

  std::uint8_t state = 0;
  std::uint8_t panelHover = 0, previousPanelHover = 0;    // yes/no or 0
  std::uint8_t buttonHover = 0, previousButtonHover = 0;  // kept after a click
  ScreenTime time;
  CursorGlide glide;
  RECT buttonRects[3];  // title, quit, cancel
  RECT answerRects[2];  // yes, no

 private:
  ExitMenuStates states_;
  // The panel at (sx, sy) of the panel picture slides in from 34 pixels
  // up; true at its end, when it stands at (234, 233) on the dark screen.
  bool SlideIn(int sx, int sy);
  // The panel at (sx, sy) sinks and fades while `button` glows; true at its
  // end, when the dark screen shows.
  bool Sink(int sx, int sy, const ExitButtonLook& button);
  // Moves on to `next`, first gliding the cursor onto `target` with the
  // cursor-warp setting.
  void GlideOrGo(const RECT& target, std::uint8_t next);
  int QuestionY() const;  // the shown question's source y
};

extern ExitMenu* TheExitMenu;
