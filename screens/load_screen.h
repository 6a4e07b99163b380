// The screen of mode 11, opened from play or from the title: the player's 120
// save slots on five pages; yes in a slot's panel reads the file back,
// restores the game from it and resumes play where it was saved.
#pragma once
#include <cstdint>

#include "screens/slot_pages.h"

class LoadScreen {
 public:
  LoadScreen() : pages(SlotPages::Kind::kLoad) {}
  bool Update(HWND window);
  void LoadSelected(HWND window);  // state 10
  void FadeToGame();               // state 12
  void Resume();                   // state 13

  SlotPages pages;
  std::uint8_t resumeMode = 0;  // the mode play resumes in
};

extern LoadScreen* TheLoadScreen;
