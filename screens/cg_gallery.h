// The screen of mode 15, the picture gallery: two pages of 24 thumbnail
// slots, one per row of CgTable (data/cg_table.h). A slot shows and opens
// once a variant of its row has been seen in play; its seen pictures are
// then viewed whole one after the other, and a picture larger than the
// screen is dragged with the mouse instead. Opened from the title, the scene
// replay and the music room; it leaves to the title, or to those two.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/screen_routines.h"

class CgGallery {
 public:
  CgGallery();
  bool Update(HWND window);
  // seenCount for the 24 slots of the page.
  void CountUnlocked();

  static constexpr int kSlots = 24;
  // 0 build, 1 fade in, 2 main, 3 right-click exit, 4 leave, 5 picture fade
  // in, 6 picture view, 7 picture fade out, 8 back-button glow, 9 page switch.
  std::uint8_t galleryState = 0;
  std::uint8_t hoverSlot = 0, previousHoverSlot = 0;      // 1..24, 0 for none
  std::uint8_t hoverTab = 0, previousHoverTab = 0;        // 1, 2
  std::uint8_t hoverButton = 0, previousHoverButton = 0;  // 1..4
  std::uint8_t viewScrollable = 0;                        // the picture in view is larger than the screen
  // The cursor at the last drag step ((0, 0): no drag), and the scroll asked for.
  std::int32_t dragOriginX = 0, dragOriginY = 0, scrollX = 0, scrollY = 0;
  ScreenTime time;
  std::int8_t galleryPage = 0;
  RECT slotRects[kSlots];
  RECT tabRects[2];
  RECT buttonRects[4];
  // Where the picture in view is drawn, which part of it and how much.
  std::int32_t viewDestX = 0, viewDestY = 0, viewSourceX = 0, viewSourceY = 0, viewWidth = 0, viewHeight = 0;
  std::int8_t unlockedCount[kSlots] = {};  // seen variants per slot
  std::int32_t nextVariant = 0, shownCount = 0;
  std::uint8_t seenCount[kSlots] = {};
  std::uint8_t viewSlot = 0;  // the slot (0..23) whose pictures are in view

 private:
  void Build(HWND window);
  void Main(HWND window);
  void View(HWND window);
  void Drag(HWND window);
  void SwitchPage(HWND window);
  void RightClickExit();
  void MakePage(HWND window);
  void ShowSlots();
  void OpenSlot(HWND window);
  bool ShowVariant(HWND window, int from);
  void PlacePicture();
  void CloseView(HWND window);
};

extern CgGallery* TheCgGallery;

// Whether variant `variant` of CgTable row `row` counts as seen: its flag is
// set and the table has a picture there (rows 34 to 47 have none).
bool CgVariantSeen(int row, int variant);
