// The screen of mode 6, opened only over play: a page of four past lines with
// their speakers, rubies and a voice button for each line that had a voice.
// The wheel, four scroll buttons and the Up and Down keys move through the
// history; the close button or a right click fades back to play, which goes
// on in the mode it was left in.
//
// The rows are read from the scene state's backlog tables by index. Their
// count and bytes may come from a save: the count is taken within 0..250, so
// no row outside the tables is read, and every scan of a row stops at its
// 256th byte when it has no NUL.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/screen_routines.h"

class BacklogScreen {
 public:
  BacklogScreen();
  bool Update(HWND window);

  // Draws speaker and text of rows first..first+3 onto `target`.
  bool DrawPage(Image* target, int first);
  // Copies the page background (slot 11) whole onto `target`.
  void RedrawBase(Image* target);
  // The voice icon of every row of the page at firstEntry that has a voice.
  void DrawVoiceButtons(Image* target);
  // A wheel notch while the page shows: toward the user one row newer, away
  // from the user one row older; the page is redrawn on the back buffer.
  void ScrollByWheel(bool towardUser);

  static constexpr int kItems = 9;
  std::int32_t firstEntry = 0;      // row in the page's top place
  std::int32_t lastFirstEntry = 0;  // the largest firstEntry: count - 5
  std::int32_t lastEntry = 0;       // count - 1; the scroll items work from 4 on
  std::int32_t wheelLastEntry = 0;  // count - 1; the wheel works above 4
  // 0 open, 1 fade in, 2 main, 3 fade out, 4 close.
  std::uint8_t backlogState = 0;
  HWND backlogHwnd = nullptr;
  std::uint8_t hoverItem = 0, previousHoverItem = 0;  // item 1..9 or 0
  ScreenTime time;
  // The ruby being drawn: where its base began and ended on the line.
  std::int16_t rubyStartX = 0, rubyEndX = 0, rubyY = 0;
  std::uint8_t rubyOpen = 0;
  RECT itemRects[kItems];
  RECT voiceIconPos[4];

 private:
  void Open(HWND window);  // state 0
  void FadeIn();           // state 1
  void Main();             // state 2
  void FadeOut();          // state 3
  void Close();            // state 4
  void KeyStep();
  bool ShowHover();  // false when the frame's input ends here
  void Click();
  void StartFadeOut();
  // Slot 11, the page and the voice icons onto the back buffer.
  void RedrawAll();
  // Rows outside the tables count as empty.
  bool HasVoice(int row) const;
  void ReplayVoice(int row) const;
  void DrawRow(Image* target, int row, int place);
  void DrawText(Image* target, const char* text, int y);
  // Draws the reading that begins after the second `<` at `at` over the base
  // between rubyStartX and rubyEndX; returns the position after its `>`.
  int DrawBacklogRuby(Image* target, const char* text, int at);
};

extern BacklogScreen* TheBacklogScreen;

// The position after the text command at the `#` at `at` of the
// NUL-terminated `text`; only a font height (#s) takes effect. A command
// that is not closed ends the text.
int ParseBacklogMarkup(const char* text, int at);
