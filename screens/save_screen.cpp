#include "screens/save_screen.h"

#include <cstring>

#include "data/config_data.h"
#include "frame/scene_state.h"
#include "graphics/image.h"

SaveScreen* TheSaveScreen = nullptr;

bool SaveScreen::Update(HWND window) {
  switch (pages.state) {
    case 0: pages.Enter(window); break;
    case 1: pages.FadeIn(); break;
    case 3:
      switch (pages.HandleInput(window)) {
        case SlotPages::Answer::kYes: WriteSelected(window); break;
        case SlotPages::Answer::kComment: EnterComment(window); break;
        case SlotPages::Answer::kNone: break;
      }
      break;
    case 4: pages.FadeBack(); break;
    case 5: pages.Leave(); break;
    case 11: pages.AnimateBackButton(); break;
    case 14: pages.GlideCursor(window); break;
    default: break;
  }
  return true;
}

void SaveScreen::WriteSelected(HWND window) {
  PlayMenuSound("se\\sys_a002.ogg");
  StampAndCaptureSaveRecord();
  if (SaveCommentText[0] != '\0') {
    std::memset(SaveRecord.comment, 0, sizeof SaveRecord.comment);
    std::memcpy(SaveRecord.comment, SaveCommentText, strnlen(SaveCommentText, kCommentBytes - 1));
  }
  // No message either way: a failed write leaves the old file, and the slot
  // is drawn from what the disk holds.
  WriteSaveFile(pages.SelectedFile(), SaveRecord);
  ClearSaveComment();
  pages.RestoreStripWithPanel();
  const int slot = pages.slotHover - 1;
  if (pages.ReadSelected()) {
    pages.DrawSlotInfo(ImageTable[20], slot, SlotPages::Look::kDim);
    pages.DrawSlot(window, ImageTable[20], slot);
  }
  Image::Copy(BackBuffer(), 40, 94, ImageTable[20], 40, 94, 652, 450);
  pages.panelOpen = 0;
  pages.panelHover = 0;
  if (gConfig.cursorWarp) pages.StartSlotGlide();
}

void SaveScreen::EnterComment(HWND window) {
  const plat::INT_PTR result = RunCommentDialog(gScene ? gScene->hinstance : nullptr, window);
  // A comment beginning with a blank is not shown, but still written.
  if (result != plat::IDOK || SaveCommentText[0] == ' ') return;
  const int slot = pages.slotHover - 1;
  SaveRecordData& record = pages.Preview(slot);
  std::memset(record.comment, 0, sizeof record.comment);
  std::memcpy(record.comment, SaveCommentText, strnlen(SaveCommentText, kCommentBytes - 1));
  pages.RestoreStripWithPanel();
  // The comment shows even over an empty slot; a date needs the file.
  if (pages.Exists(slot)) pages.DrawSlotDate(ImageTable[20], slot);
  SlotPages::DrawComment(ImageTable[20], SaveCommentText, 0xFFFFFF);
  Image::Copy(BackBuffer(), 30, 431, ImageTable[20], 30, 431, 662, 113);
  // The copy took the button's highlight off; the next frame shows it again.
  pages.panelHover = 0;
}
