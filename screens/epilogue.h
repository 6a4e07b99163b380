// The screen of mode 28, the epilogue after an ending. The scene closes into
// a letterbox; 24 narrated lines appear one at a time in the lower bar, each
// held for its voice (or 5 s without one); two event pictures come in along
// the way, the second as a panning window over the darkened first. Then the
// screen fades to white and the credits roll over white among rising sprites,
// before the script goes on with its next command (mode 2). No click moves a
// line on; once the second ending has been seen, a right click or Ctrl cuts
// the whole epilogue short.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/epilogue_particles.h"
#include "screens/screen_routines.h"

inline constexpr int kEpilogueLines = 24;
// The narrated lines (CP932, whole lines without marks) and their voices
// (null: no voice). Tests may put their own lines in.
extern const char* EpilogueTextTable[kEpilogueLines];
extern const char* const EpilogueVoiceTable[kEpilogueLines];

class Epilogue {
 public:
  Epilogue();
  bool Update(HWND window);

  // 0 enter, 11 letterbox, 12 narration, 13 to white, 10 credits set-up,
  // 6 and 7 waits, 1 sprites fade in, 2 credits roll, 3 hold, 4 fade out,
  // 5 cut short.
  std::uint8_t state = 0;
  std::uint8_t textStep = 0;  // drawing one line: 0..3
  // In the narration: 0 voice, 1 line and its wait, 2 next line, 3 to white,
  // 4 first picture, 5 darkened picture, 6 pan.
  std::uint8_t lineStep = 0;
  std::uint8_t lineIndex = 0;  // 0..24
  ScreenTime time;
  std::uint32_t lineEndTime = 0;  // when the current line was drawn
  std::int16_t penX = 0, penY = 0;
  EpilogueParticles particles;

 private:
  void Enter(HWND window);
  void Letterbox(HWND window);
  void Narrate(HWND window);
  void NextLine(HWND window);
  void Pan();
  bool DrawLine();  // true when the line's wait is over
  bool LineWaitOver();
  void ToWhite();
  void SetUpCredits(HWND window);
  void FadeInSprites();
  void Roll(HWND window);
  void Hold();
  void FadeOut(HWND window);
};

extern Epilogue* TheEpilogue;
