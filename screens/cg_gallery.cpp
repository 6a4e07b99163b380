#include "screens/cg_gallery.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/cg_table.h"
#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/window.h"
#include "screens/extras_routines.h"

CgGallery* TheCgGallery = nullptr;

namespace {

// Image entries.
constexpr int kBefore = 0;       // the screen the gallery was opened from
constexpr int kPage = 1;         // the page with its tab, button and thumbnails
constexpr int kParts = 2;        // system\cg_p.bmp
constexpr int kClean = 3;        // the bare page, the source of every restore
constexpr int kThumbs = 4;       // the page's thumbnails, 6 x 4 cells of 115 x 85
constexpr int kPicture = 5;      // the picture in view
constexpr int kView = 6;         // the picture placed on black
constexpr int kViewFrom = 7;     // faded from when a picture opens
constexpr int kGalleryBack = 8;  // faded back to when the view closes

constexpr int kFadeMs = 500;
constexpr int kRowsInUse = 34;
constexpr int kMaxShown = 4;
constexpr int kColumns = 6;

enum Button : std::uint8_t { kThisScreen = 1, kReplay, kMusicRoom, kBack };

constexpr RECT kThumbArea{35, 122, 731, 367};  // x, y, width, height
constexpr PartsPiece kHoverFrame{0, 0, 121, 91};
constexpr PartsPiece kThisScreenPiece{121, 0, 98, 22};
constexpr PartsPiece kBackPressed{121, 66, 62, 29};
constexpr PartsPiece kButtonLooks[4] = {{0, 0, 0, 0}, {247, 22, 126, 22}, {243, 44, 122, 22}, kBackPressed};
constexpr PartsPiece kTabLooks[2] = {{0, 119, 24, 24}, {33, 119, 24, 24}};

int Row(int page, int slot) { return page * CgGallery::kSlots + slot; }

int SeenVariants(int row) {
  int n = 0;
  for (int v = 0; v < kCgVariants; ++v) n += CgVariantSeen(row, v);
  return n;
}

void DrawThumb(Image* target, int slot) {
  const int c = slot % kColumns, r = slot / kColumns;
  Image::Copy(target, 38 + 122 * c, 125 + 92 * r, ImageTable[kThumbs], 115 * c, 85 * r, 115, 85);
}

Image* NewPagePicture(HWND window, const char* pattern, int page) {
  char path[64];
  std::snprintf(path, sizeof path, pattern, page + 1);
  return NewPicture(window, path);
}

}  // namespace

bool CgVariantSeen(int row, int variant) {
  if (row < 0 || row >= kRowsInUse || variant < 0 || variant >= kCgVariants) return false;
  return gConfig.cgSeen[row * kCgVariants + variant] != 0 && CgTable[row][variant] != nullptr;
}

CgGallery::CgGallery() {
  // Only 0 and 1 are ever stored; anything else is a damaged file.
  galleryPage = gConfig.galleryPage == 1 ? 1 : 0;
}

bool CgGallery::Update(HWND window) {
  switch (galleryState) {
    case 0: Build(window); break;
    case 1:
      if (Crossfade(time, ImageTable[kBefore], ImageTable[kPage], kFadeMs)) galleryState = 2;
      break;
    case 2: Main(window); break;
    case 3: RightClickExit(); break;
    case 4:
      galleryState = 0;
      LeaveScreen(1, 10, ModeTitle);
      break;
    case 5:
      if (Crossfade(time, ImageTable[kViewFrom], ImageTable[kView], kFadeMs)) {
        galleryState = 6;
        gMouse->left = 0;
      }
      break;
    case 6: View(window); break;
    case 7:
      if (Crossfade(time, ImageTable[kView], ImageTable[kGalleryBack], kFadeMs)) {
        galleryState = 2;
        gMouse->left = 0;
      }
      break;
    case 8:
      if (!StepBackGlow(time, buttonRects[kBack - 1].left, buttonRects[kBack - 1].top, ImageTable[kParts], kBackPressed,
                        ImageTable[kClean]))
        galleryState = 4;
      break;
    case 9: SwitchPage(window); break;
    default: break;
  }
  return true;
}

void CgGallery::CountUnlocked() {
  for (int i = 0; i < kSlots; ++i) seenCount[i] = static_cast<std::uint8_t>(SeenVariants(Row(galleryPage, i)));
}

// Entries 1, 3 and 4 for the current page: the base picture with the
// thumbnails of the slots that have a seen variant, the current tab and this
// screen's button.
void CgGallery::MakePage(HWND window) {
  SetImageEntry(kPage, NewPagePicture(window, "system\\cg_base%02d.bmp", galleryPage));
  SetImageEntry(kClean, NewCopy(window, ImageTable[kPage]));
  SetImageEntry(kThumbs, NewPagePicture(window, "system\\sam_cg%02d.bmp", galleryPage));
  Image* page = ImageTable[kPage];
  for (int i = 0; i < kSlots; ++i) {
    unlockedCount[i] = static_cast<std::int8_t>(SeenVariants(Row(galleryPage, i)));
    if (unlockedCount[i] > 0) DrawThumb(page, i);
  }
  const RECT& tab = tabRects[galleryPage];
  Image::BlendAlpha(page, tab.left, tab.top, ImageTable[kParts], 33 * galleryPage, 95, 24, 24);
  const RECT& own = buttonRects[kThisScreen - 1];
  Image::BlendAlpha(page, own.left, own.top, ImageTable[kParts], kThisScreenPiece.x, kThisScreenPiece.y,
                    kThisScreenPiece.w, kThisScreenPiece.h);
}

void CgGallery::Build(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kBefore, NewSnapshot(window));
  for (int i = 0; i < kSlots; ++i) {
    const int c = i % kColumns, r = i / kColumns;
    slotRects[i] = RECT{38 + 122 * c, 125 + 92 * r, 153 + 122 * c, 210 + 92 * r};
  }
  tabRects[0] = RECT{686, 67, 710, 91};
  tabRects[1] = RECT{719, 67, 743, 91};
  buttonRects[0] = RECT{18, 535, 116, 557};
  buttonRects[1] = RECT{133, 535, 259, 557};
  buttonRects[2] = RECT{274, 535, 396, 557};
  buttonRects[3] = RECT{726, 564, 788, 593};
  SetImageEntry(kParts, NewPicture(window, "system\\cg_p.bmp"));
  MakePage(window);
  CountUnlocked();
  EnterExtrasMusic(window);
  StartStep(time);
  galleryState = 1;
}

void CgGallery::ShowSlots() {
  Image::Copy(BackBuffer(), kThumbArea.left, kThumbArea.top, ImageTable[kClean], kThumbArea.left, kThumbArea.top,
              kThumbArea.right, kThumbArea.bottom);
  for (int i = 0; i < kSlots; ++i) {
    const int c = i % kColumns, r = i / kColumns;
    if (hoverSlot == i + 1)
      Image::BlendAlpha(BackBuffer(), 35 + 122 * c, 122 + 92 * r, ImageTable[kParts], kHoverFrame.x, kHoverFrame.y,
                        kHoverFrame.w, kHoverFrame.h);
    if (unlockedCount[i] > 0) DrawThumb(BackBuffer(), i);
  }
}

void CgGallery::Main(HWND window) {
  previousHoverSlot = hoverSlot;
  previousHoverTab = hoverTab;
  previousHoverButton = hoverButton;
  // Locked slots, the current page's tab and this screen's button never
  // light or react.
  hoverSlot = HoveredButton(slotRects, kSlots);
  if (hoverSlot != 0 && unlockedCount[hoverSlot - 1] <= 0) hoverSlot = 0;
  hoverTab = HoveredButton(tabRects, 2);
  if (hoverTab == galleryPage + 1) hoverTab = 0;
  hoverButton = HoveredButton(buttonRects, 4);
  if (hoverButton == kThisScreen) hoverButton = 0;
  if (hoverSlot != previousHoverSlot) {
    ShowSlots();
    CountUnlocked();
  }
  if (hoverTab != previousHoverTab)
    ShowButtonHover(tabRects, kTabLooks, previousHoverTab, hoverTab, ImageTable[kParts], ImageTable[kClean]);
  if (hoverButton != previousHoverButton)
    ShowButtonHover(buttonRects, kButtonLooks, previousHoverButton, hoverButton, ImageTable[kParts],
                    ImageTable[kClean]);
  if (gMouse->left) {
    gMouse->left = 0;
    if (hoverTab != 0) {
      PlayMenuSound("se\\sys_a002.ogg");
      StartStep(time);
      galleryState = 9;
      return;
    }
    if (hoverSlot != 0) {
      OpenSlot(window);
    } else if (hoverButton == kReplay || hoverButton == kMusicRoom) {
      PlayMenuSound("se\\sys_a002.ogg");
      gScene->mode = hoverButton == kReplay ? ModeSceneReplay : ModeMusicRoom;
    } else if (hoverButton == kBack) {
      PlayMenuSound("se\\sys_010.ogg");
      StartStep(time);
      galleryState = 8;
    }
  }
  if (gMouse->right) {
    gMouse->right = 0;
    galleryState = 3;
  }
}

void CgGallery::OpenSlot(HWND window) {
  PlayMenuSound("se\\sys_g004.ogg");
  viewSlot = static_cast<std::uint8_t>(hoverSlot - 1);
  shownCount = 0;
  SetImageEntry(kGalleryBack, NewSnapshot(window));
  ShowVariant(window, 0);
}

// The first seen variant of the slot in view from `from` on, placed on black
// to fade in from the screen as it stands; false when none follows.
bool CgGallery::ShowVariant(HWND window, int from) {
  const int row = Row(galleryPage, viewSlot);
  int v = std::max(from, 0);
  while (v < kCgVariants && !CgVariantSeen(row, v)) ++v;
  if (v >= kCgVariants) return false;
  const std::string path = std::string("bmp\\") + CgTable[row][v];
  SetImageEntry(kPicture, NewPicture(window, path.c_str()));
  SetImageEntry(kViewFrom, NewSnapshot(window));
  SetImageEntry(kView, NewFilled(window, 0));
  PlacePicture();
  nextVariant = v + 1;
  ++shownCount;
  StartStep(time);
  galleryState = 5;
  return true;
}

// A picture up to the screen's size is centred; a larger one is shown from
// its top-left corner, 800 x 600 of it at a time, and is dragged.
void CgGallery::PlacePicture() {
  Image* picture = ImageTable[kPicture];
  const int w = picture->Width(), h = picture->Height();
  // Set afresh for each picture: a small one after a large one steps its
  // variants again.
  viewScrollable = w > 800 || h > 600 ? 1 : 0;
  viewDestX = w > 800 ? 0 : 400 - w / 2;
  viewWidth = std::min(w, 800);
  viewDestY = h > 600 ? 0 : 300 - h / 2;
  viewHeight = std::min(h, 600);
  viewSourceX = viewSourceY = 0;
  dragOriginX = dragOriginY = scrollX = scrollY = 0;
  Image::Copy(ImageTable[kView], viewDestX, viewDestY, picture, 0, 0, viewWidth, viewHeight);
}

void CgGallery::View(HWND window) {
  if (shownCount > seenCount[viewSlot]) {
    CloseView(window);
    return;
  }
  if (viewScrollable) {
    Drag(window);
    return;
  }
  if (gMouse->left) {
    gMouse->left = 0;
    if (shownCount >= kMaxShown || !ShowVariant(window, nextVariant)) CloseView(window);
  } else if (gMouse->right) {
    gMouse->right = 0;
    CloseView(window);
  }
}

// While the left button is held the picture follows the cursor, which may
// leave the window (the mouse is captured meanwhile); the scroll is limited
// to the picture only when it is drawn, and once the button is up.
void CgGallery::Drag(HWND window) {
  const bool held = gMouse->left != 0;
  if (held) {
    if (dragOriginX == 0 && dragOriginY == 0) {
      dragOriginX = gMouse->x;
      dragOriginY = gMouse->y;
      if (!plat::GetCapture()) plat::SetCapture(window);
    }
    scrollX += dragOriginX - gMouse->x;
    scrollY += dragOriginY - gMouse->y;
    dragOriginX = gMouse->x;
    dragOriginY = gMouse->y;
  } else {
    scrollX = viewSourceX;
    scrollY = viewSourceY;
    dragOriginX = dragOriginY = 0;
    if (plat::GetCapture()) plat::ReleaseCapture();
  }
  Image* picture = ImageTable[kPicture];
  viewSourceX = std::max(std::min(scrollX, picture->Width() - 800), 0);
  viewSourceY = std::max(std::min(scrollY, picture->Height() - 600), 0);
  Image::Copy(BackBuffer(), viewDestX, viewDestY, picture, viewSourceX, viewSourceY, viewWidth, viewHeight);
  if (!held && gMouse->right) {
    gMouse->right = 0;
    CloseView(window);
  }
}

void CgGallery::CloseView(HWND window) {
  SetImageEntry(kView, NewSnapshot(window));
  StartStep(time);
  galleryState = 7;
}

void CgGallery::SwitchPage(HWND window) {
  galleryPage = static_cast<std::int8_t>(hoverTab - 1);
  MakePage(window);
  Image::Copy(BackBuffer(), 0, 0, ImageTable[kPage], 0, 0, 800, 600);
  CountUnlocked();
  hoverTab = previousHoverTab = 0;
  galleryState = 2;
}

// Only this way out keeps the page for the next visit.
void CgGallery::RightClickExit() {
  Image::Copy(BackBuffer(), 0, 0, ImageTable[kPage], 0, 0, 800, 600);
  std::uint32_t progress = 0;
  if (GlowRunning(time, kFadeMs, 255, &progress)) return;
  gConfig.galleryPage = static_cast<std::uint8_t>(galleryPage);
  galleryState = 4;
}
