// The screen of mode 10, opened from play: the player's 120 save slots on
// five pages; yes in a slot's panel writes the current game there, with the
// comment typed in the comment dialog or else the current message's text.
#pragma once
#include "screens/slot_pages.h"

class SaveScreen {
 public:
  SaveScreen() : pages(SlotPages::Kind::kSave) {}
  bool Update(HWND window);
  // Yes in the open panel: the write, then the slot drawn from the disk.
  void WriteSelected(HWND window);
  // The comment button: the dialog, then the typed comment shown.
  void EnterComment(HWND window);

  SlotPages pages;
};

extern SaveScreen* TheSaveScreen;
