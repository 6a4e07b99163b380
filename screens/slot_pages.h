// What the save and load screens share: five pages of 24 slots, each drawn
// from its save file (thumbnail, date, comment), page tabs, a back button and
// the yes/no panel of the selected slot. Each screen holds one SlotPages and
// adds its own answer to yes (write or load) and, for saving, the comment.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/save_files.h"
#include "screens/screen_routines.h"

class Image;

// The records of the current page as last read, one per slot.
using PreviewBuffer = SaveRecordData[kSlotsPerPage];
extern PreviewBuffer SavePreviewBuffer;
extern PreviewBuffer LoadPreviewBuffer;

// The 70 layer-1 pictures whose saves show a stock thumbnail of s_sam.bmp.
inline constexpr int kStockThumbnails = 70;
extern const char* const StockThumbnailNames[kStockThumbnails];
// The stock cell of `layerName` (ASCII case ignored), or -1 for none.
int StockThumbnailIndex(const char* layerName);

class SlotPages {
 public:
  enum class Kind : std::uint8_t { kSave, kLoad };
  // What a frame of input in the open panel asks of the screen.
  enum class Answer : std::uint8_t { kNone, kYes, kComment };
  enum class Look : std::uint8_t { kBright, kDim };

  explicit SlotPages(Kind kind);

  void Enter(HWND window);          // state 0
  void FadeIn();                    // state 1
  Answer HandleInput(HWND window);  // state 3
  void AnimateBackButton();         // state 11
  void FadeBack();                  // state 4
  void Leave();                     // state 5
  void GlideCursor(HWND window);    // state 14

  // One slot's picture from its preview record onto `target`.
  void DrawSlot(HWND window, Image* target, int slot);
  // The slot's date and comment; DrawSlotDate the bright date alone.
  void DrawSlotInfo(Image* target, int slot, Look look);
  void DrawSlotDate(Image* target, int slot);
  // The comment `text` from (166, 477), at most its first 44 bytes shown.
  static void DrawComment(Image* target, const char* text, std::uint32_t colour);

  // The selected slot's file read again into its record; true when it exists.
  bool ReadSelected();
  int SelectedFile() const { return SaveFileNumber(slotHover - 1, page); }
  // The slot's file opened when it was last read.
  bool Exists(int slot) const { return exists_[slot]; }
  SaveRecordData& Preview(int slot) { return preview[slot]; }
  // Strip of entry 20 from the clean page, with the panel picture over it.
  void RestoreStripWithPanel();
  // The panel closes as on No: the strip is clean again, on entry 20 and
  // on the window.
  void ClosePanel();
  void StartSlotGlide();

  // 0 enter, 1 fade in, 3 input, 4 fade back, 5 leave, 10 load the slot,
  // 11 back-button glow, 12 fade to the game, 13 resume, 14 cursor glide.
  std::uint8_t state = 0;
  std::uint8_t slotHover = 0;   // 1..24, 0 none
  std::uint8_t tabHover = 0;    // 1..5 a tab not of this page, 6 back, 0 none
  std::uint8_t panelHover = 0;  // 1 yes, 2 no, 3 comment, 0 none
  std::uint8_t page = 0;        // 0..4
  std::uint8_t panelOpen = 0;
  ScreenTime time;
  CursorGlide glide;
  RECT slotRects[kSlotsPerPage];
  RECT tabRects[6];    // five page tabs and the back button
  RECT panelRects[3];  // yes, no, comment (saving only)

 private:
  Answer PanelInput(HWND window);
  void SlotInput(HWND window);
  void ShowSlotHover(std::uint8_t old);
  void ShowTabHover(std::uint8_t old);
  void ShowPanelHover(std::uint8_t old);
  void OpenPanel(HWND window);
  void ChangePage(HWND window, int next);
  void DrawPage(HWND window);
  void SetStoredPage(int next);
  bool ReadSlot(int slot);
  void ShowDimInfo();
  void DrawDate(Image* target, const std::uint16_t (&date)[5], Look look);

  Kind kind_;
  SaveRecordData* preview;
  bool exists_[kSlotsPerPage] = {};
};
