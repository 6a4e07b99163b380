#include "screens/load_screen.h"

#include <memory>

#include "frame/scene_state.h"
#include "graphics/image.h"

LoadScreen* TheLoadScreen = nullptr;

namespace {
constexpr int kFadeToGameMs = 800;
}  // namespace

bool LoadScreen::Update(HWND window) {
  switch (pages.state) {
    case 0: pages.Enter(window); break;
    case 1: pages.FadeIn(); break;
    case 3:
      if (pages.HandleInput(window) == SlotPages::Answer::kYes) {
        PlayMenuSound("se\\sys_a002.ogg");
        Image::Copy(BackBuffer(), 494, 507, ImageTable[20], 494, 507, 85, 40);
        pages.state = 10;
      }
      break;
    case 4: pages.FadeBack(); break;
    case 5: pages.Leave(); break;
    case 10: LoadSelected(window); break;
    case 11: pages.AnimateBackButton(); break;
    case 12: FadeToGame(); break;
    case 13: Resume(); break;
    case 14: pages.GlideCursor(window); break;
    default: break;
  }
  return true;
}

void LoadScreen::LoadSelected(HWND window) {
  // Read and checked apart from the record, so that a file gone since the
  // panel opened, a short one or a refused one tears nothing down: the panel
  // closes and the screen stays.
  auto bytes = std::make_unique<std::uint8_t[]>(kSaveRecordSize);
  const std::int64_t got = ReadSaveFileBytes(pages.SelectedFile(), bytes.get());
  const bool whole = got == static_cast<std::int64_t>(kSaveRecordSize);
  if (!whole || !LoadSaveRecord(bytes.get(), kSaveRecordSize, window, &resumeMode).empty()) {
    pages.ClosePanel();
    pages.state = 3;
    return;
  }
  SetImageEntry(23, NewSnapshot(window));
  StartStep(pages.time);
  pages.state = 12;
}

void LoadScreen::FadeToGame() {
  if (!Crossfade(pages.time, ImageTable[23], ImageTable[1], kFadeToGameMs)) return;
  DeleteImageEntries(26, 27);
  StartStep(pages.time);
  pages.state = 13;
}

// The play font was set by the restore; the screen's own pictures stay.
void LoadScreen::Resume() { gScene->mode = resumeMode; }
