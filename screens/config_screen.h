// The screen of mode 9, the settings: seven sliders, six pairs of radio
// boxes and two voice tests over the settings bytes of ConfigData, edited in
// place while the player works, with Defaults, OK and Cancel. Cancel and the
// right click put back what the screen found (all but the display, which
// switched at once); OK keeps the edits and, over play, rebuilds the message
// window or page with them. The volumes reach the playing channels when the
// screen is left, and while a slider is dragged over music or a looping
// sound that play started. Nothing is written to Config.dat here: the block
// is saved at the title and at the end.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/screen_routines.h"

// The settings bytes that Cancel puts back, as the screen found them.
struct SavedSettings {
  std::uint8_t head[8];          // ConfigData +0x00..+0x07 (+0x00 is never restored)
  std::uint8_t voiceVolume[15];  // the first 15 of the 18
  std::uint8_t flags[7];         // +0x1b..+0x21
  std::uint8_t tail[5];          // +0x22..+0x26
};
void TakeSettings(SavedSettings& saved);
void RestoreSettings(const SavedSettings& saved);
// Every setting the Defaults button resets, the display and +0x1a left alone.
void ApplyDefaultSettings();

class ConfigScreen {
 public:
  ConfigScreen();
  bool Update(HWND window);
  // The slider bars from their bytes and each pair's mark on the box its
  // byte selects.
  void PaintValues(Image* target);

  static constexpr int kButtons = 3;
  static constexpr int kItems = 21;
  // 0 enter, 1 fade in, 2 title animation, 3 main, 4 fade out, 5 leave,
  // 8 button press, 9 button action.
  std::uint8_t configState = 0;
  std::uint8_t hoverButton = 0, previousHoverButton = 0;  // 1 Defaults, 2 OK, 3 Cancel
  std::uint8_t hoverItem = 0, previousHoverItem = 0;      // control 1..21
  ScreenTime time;                                        // time.start: the current step's start
  std::uint8_t testVoiceIndex = 0;
  std::uint8_t titlePhase = 0;  // 0 the line grows, 1 the title slides in
  RECT buttonRects[kButtons];
  RECT itemRects[kItems];
  SavedSettings savedSettings{};

 private:
  void Enter(HWND window);  // state 0
  void TitleAnimation();    // state 2
  void Main(HWND window);   // state 3
  void Press();             // state 8
  void Action();            // state 9
  void Leave();             // state 5

  // One frame of the pressed button's glow, rising over its highlight (the
  // press) or fading from the bare button (the action); false once it is over.
  bool GlowFrame(bool rising);
  void ShowButtonHover();
  void ShowItemHover();
  void Drag();
  void ClickControl(HWND window);
  void ChooseRadio(HWND window, int item);
  void TestVoice(int index);
  // The right click: the test voice stopped, the found settings back, the
  // fade to play or to black next.
  void Cancel();
  void PutBackSettings();
  // The picture to fade to: play (rebuilt with the new settings after OK)
  // when the screen was opened over play, else black.
  void FadeOutTo(bool rebuildPlay);
};

extern ConfigScreen* TheConfigScreen;
