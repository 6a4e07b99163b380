/*
 * Runs the shared slot screen as a set of states: each method does one state's work for a frame
 * and moves `state` on when its step is over. Image entry 20 is the page as it should stand. Hover
 * looks are drawn on the back buffer alone, so copying a piece of entry 20 there erases them,
 * while entry 24, the page without slots, erases things from entry 20. Arrays count slots from 0,
 * but slotHover counts from 1, with 0 for none. Enter must run first, as it fills the image
 * entries used afterwards.
 */
#include "screens/slot_pages.h"

#include <cstring>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "script/message_text.h"
#include "script/script_engine.h"

PreviewBuffer SavePreviewBuffer;
PreviewBuffer LoadPreviewBuffer;

// The position in this list is the cell in s_sam.bmp, six to a row, so the order must match the
// picture. e005a.bmp is at 14: column 2 of row 2, at (200, 150).
const char* const StockThumbnailNames[kStockThumbnails] = {
    "e001a.bmp", "e001b.bmp", "e001c.bmp", "e001d.bmp", "e002a.bmp", "e002b.bmp", "e002c.bmp", "e002d.bmp", "e002e.bmp",
    "e002f.bmp", "e004a.bmp", "e004b.bmp", "e004c.bmp", "e004d.bmp", "e005a.bmp", "e005b.bmp", "e005c.bmp", "e005d.bmp",
    "e005e.bmp", "e005f.bmp", "e007a.bmp", "e007c.bmp", "e007d.bmp", "e007f.bmp", "e009a.bmp", "e009b.bmp", "e009c.bmp",
    "e009d.bmp", "e009e.bmp", "e009f.bmp", "e010a.bmp", "e010b.bmp", "e010d.bmp", "e010e.bmp", "e010f.bmp", "e011a.bmp",
    "e011b.bmp", "e011c.bmp", "e011d.bmp", "e011e.bmp", "e011f.bmp", "e012a.bmp", "e012b.bmp", "e012c.bmp", "e012d.bmp",
    "e012e.bmp", "e012f.bmp", "e013a.bmp", "e013b.bmp", "e013c.bmp", "e013d.bmp", "e013e.bmp", "e013f.bmp", "e014a.bmp",
    "e014b.bmp", "e015a.bmp", "e015c.bmp", "e016a.bmp", "e016b.bmp", "e017a.bmp", "e017b.bmp", "e017c.bmp", "e019a.bmp",
    "e019b.bmp", "e020a.bmp", "e020b.bmp", "e021a.bmp", "e021b.bmp", "e022a.bmp", "e022b.bmp",
};

namespace {

// Image entries.
constexpr int kPage = 20;   // the page as shown
constexpr int kBase = 21;   // the base picture
constexpr int kParts = 22;  // the parts picture
constexpr int kEntry = 23;  // the screen at entry, later what the screen fades from
constexpr int kClean = 24;  // the base over the entry snapshot, without tab or thumbnails
constexpr int kDimDigits = 32;
constexpr int kBrightDigits = 33;
constexpr int kStock = 34;
constexpr int kWorkPixels = 51;  // the stored thumbnail as B, G, R and alpha 0
constexpr int kWorkBytes = 52;   // the stored thumbnail's bytes

constexpr int kFadeMs = 500;
constexpr int kGlowMs = 500;
constexpr int kGlideMs = 200;
constexpr int kDimOpacity = 196;

// Pieces of the window and of the parts picture.
constexpr RECT kStrip{30, 431, 662, 113};     // x, y, width, height: the information strip
constexpr RECT kBack{725, 563, 64, 31};       // the back button, at parts (168, 113)
constexpr RECT kInfo{40, 424, 572, 156};      // what the dimmed information is drawn over
constexpr RECT kSlotsArea{43, 65, 700, 500};  // slots and tabs, on a page change
constexpr int kDateY = 445;
constexpr int kCommentX = 166, kCommentY = 477;
constexpr int kCommentShownBytes = 44;

// Highlights of yes, no and comment in the parts picture: x, y, width, height.
constexpr RECT kPanelHighlights[3] = {{0, 113, 86, 32}, {86, 113, 82, 32}, {232, 113, 72, 22}};

Image* Entry(int entry) { return ImageTable[entry]; }

// Copies a piece at the same place from `src` to `dst`.
void CopyArea(Image* dst, Image* src, const RECT& a) {
  // Right and bottom go in as width and height here. slotRects, tabRects and panelRects hold real
  // edges and would copy too much if passed.
  Image::Copy(dst, a.left, a.top, src, a.left, a.top, a.right, a.bottom);
}

Image* NewCopyOf(HWND window, Image* src) {
  Image* image = new Image();
  image->Create(window, 800, 600, 32);
  Image::Copy(image, 0, 0, src, 0, 0, 800, 600);
  return image;
}

bool OpenedFromPlay() { return gEngine && gEngine->openedFromPlay; }

void ClearClicks() {
  if (gMouse) gMouse->left = gMouse->right = 0;
}

// Needs an unsigned char, since a signed one would be negative in these ranges. Bytes 0xA0 to 0xDF
// count as single characters, as in Shift-JIS.
bool IsCommentLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }

}  // namespace

int StockThumbnailIndex(const char* layerName) {
  // The limit bounds the scan if the name has no terminator. Comparing lengths keeps a longer name
  // that merely begins like an entry from matching.
  const std::size_t length = strnlen(layerName, 128);
  for (int d = 0; d < kStockThumbnails; ++d)
    if (std::strlen(StockThumbnailNames[d]) == length && strncasecmp(layerName, StockThumbnailNames[d], length) == 0)
      return d;
  return -1;
}

// preview points into the global buffer of its kind, so the records outlive this object and
// objects of one kind share them.
SlotPages::SlotPages(Kind kind) : kind_(kind), preview(kind == Kind::kSave ? SavePreviewBuffer : LoadPreviewBuffer) {
  const std::uint8_t stored = kind == Kind::kSave ? gConfig.savePage : gConfig.loadPage;
  // A stored page beyond the last (Config.dat is outside input) is the first.
  page = stored < kSavePages ? stored : 0;
  // Six columns by four rows, kept as edges for hit tests. Slot 7 is column 1 of row 1: left 150,
  // top 180, right 254, bottom 260.
  for (int i = 0; i < kSlotsPerPage; ++i) {
    const int c = i % 6, r = i / 6;
    slotRects[i] = RECT{44 + 106 * c, 100 + 80 * r, 148 + 106 * c, 180 + 80 * r};
  }
  for (int k = 0; k < kSavePages; ++k) tabRects[k] = RECT{587 + 33 * k, 67, 611 + 33 * k, 91};
  tabRects[5] = RECT{725, 563, 789, 594};
  panelRects[0] = RECT{494, 507, 580, 539};
  panelRects[1] = RECT{595, 507, 677, 539};
  panelRects[2] = RECT{69, 509, 141, 531};
}

void SlotPages::Enter(HWND window) {
  const bool saving = kind_ == Kind::kSave;
  RepaintWholeWindow();
  SetImageEntry(kPage, NewSnapshot(window));
  SetImageEntry(kBase, NewPicture(window, saving ? "system\\save_base.bmp" : "system\\load_base.bmp"));
  SetImageEntry(kParts, NewPicture(window, saving ? "system\\save_parts.bmp" : "system\\load_parts.bmp"));
  // Copied before the base is blended in, so it keeps the bare screen that FadeIn starts from and
  // ShowDimInfo builds on.
  SetImageEntry(kEntry, NewCopyOf(window, Entry(kPage)));
  Image::BlendAlpha(Entry(kPage), 0, 0, Entry(kBase), 0, 0, 800, 600);
  // Copied after the base but before DrawPage, so it can later wipe tabs, thumbnails and the strip
  // from kPage.
  SetImageEntry(kClean, NewCopyOf(window, Entry(kPage)));
  SetImageEntry(kDimDigits, NewPicture(window, "system\\number01.bmp"));
  SetImageEntry(kBrightDigits, NewPicture(window, "system\\number.bmp"));
  SetImageEntry(kStock, NewPicture(window, "system\\s_sam.bmp"));
  // The size is taken from the buffer type, because preview is a pointer and its own size is only
  // a few bytes.
  std::memset(preview, 0, sizeof(PreviewBuffer));
  if (TheFontRenderer) TheFontRenderer->SetFont(18, 0);
  DrawPage(window);
  if (saving) ClearSaveComment();
  StartStep(time);
  state = 1;
}

// Only adds to kPage: the selected tab and the slots that have a file. The area must be clean
// beforehand, because an empty slot draws nothing and would leave the previous page's thumbnail in
// view.
void SlotPages::DrawPage(HWND window) {
  const RECT& tab = tabRects[page];
  Image::BlendAlpha(Entry(kPage), tab.left, tab.top, Entry(kParts), 33 * page, 145, 24, 24);
  for (int i = 0; i < kSlotsPerPage; ++i) {
    if (ReadSlot(i))
      DrawSlot(window, Entry(kPage), i);
    else
      std::memset(&preview[i], 0, sizeof preview[i]);
  }
}

void SlotPages::FadeIn() {
  if (Crossfade(time, Entry(kEntry), Entry(kPage), kFadeMs)) state = 3;
}

bool SlotPages::ReadSlot(int slot) {
  exists_[slot] = ReadSaveFile(SaveFileNumber(slot, page), &preview[slot]);
  return exists_[slot];
}

bool SlotPages::ReadSelected() { return slotHover != 0 && ReadSlot(slotHover - 1); }

// While the panel is open SlotInput does not run, which holds slotHover on the chosen slot until
// the panel closes. SelectedFile and the panel code depend on that.
SlotPages::Answer SlotPages::HandleInput(HWND window) {
  if (!panelOpen) {
    SlotInput(window);
    return Answer::kNone;
  }
  return PanelInput(window);
}

void SlotPages::SlotInput(HWND window) {
  const std::uint8_t oldSlot = slotHover, oldTab = tabHover;
  tabHover = 0;
  // The current page's tab is passed over, so it is neither highlighted nor reloaded. page is at
  // most 4, so index 5, the back button, is tested on every page.
  for (int k = 0; k < 6 && gMouse; ++k)
    if (k != page && HitButton(&tabRects[k], 1, gMouse->x, gMouse->y)) {
      tabHover = static_cast<std::uint8_t>(k + 1);
      break;
    }
  slotHover = HoveredButton(slotRects, kSlotsPerPage);
  if (slotHover != oldSlot) ShowSlotHover(oldSlot);
  if (tabHover != oldTab) ShowTabHover(oldTab);
  if (!gMouse) return;
  if (gMouse->left && slotHover != 0) {
    // Used up at once so that the panel does not take the same click. The file is read before the
    // kind is tested, so saving too gives OpenPanel a fresh exists flag.
    gMouse->left = 0;
    // Loading needs a file; saving takes any slot.
    if (ReadSelected() || kind_ == Kind::kSave) OpenPanel(window);
  } else if (gMouse->left && tabHover >= 1 && tabHover <= kSavePages) {
    gMouse->left = 0;
    ChangePage(window, tabHover - 1);
  } else if (gMouse->left && tabHover == 6) {
    PlayMenuSound("se\\sys_a002.ogg");
    ClearClicks();
    StartStep(time);
    state = 11;
  } else if (gMouse->right) {
    PlayMenuSound("se\\sys_a002.ogg");
    ClearClicks();
    // kEntry takes the window's picture as the start of FadeBack. The entry snapshot is gone after
    // this, so ShowDimInfo has lost its background.
    Entry(kEntry)->CopyKeyedEx(BackBuffer(), 0, 0, nullptr, nullptr, nullptr);
    StartStep(time);
    state = OpenedFromPlay() ? 4 : 5;
  }
}

void SlotPages::ShowSlotHover(std::uint8_t old) {
  Image* back = BackBuffer();
  if (old != 0) {
    const RECT& r = slotRects[old - 1];
    // One pixel wider on each side than the slot, so neighbouring pieces meet without overlapping:
    // slot 0 covers x 43 to 148 and slot 1 begins at 149.
    Image::Copy(back, r.left - 1, r.top, Entry(kPage), r.left - 1, r.top, 106, 80);
  }
  CopyArea(Entry(kPage), Entry(kClean), kStrip);
  CopyArea(back, Entry(kPage), kStrip);
  if (slotHover == 0) return;
  const RECT& r = slotRects[slotHover - 1];
  Image::Copy(back, r.left - 1, r.top, Entry(kPage), r.left - 1, r.top, 106, 80);
  Image::BlendAlpha(back, r.left - 1, r.top, Entry(kParts), 556, 113, 106, 80);
  // What is shown is always what the file on disk holds now.
  if (ReadSelected()) ShowDimInfo();
}

void SlotPages::ShowDimInfo() {
  Image* back = BackBuffer();
  // The entry snapshot covers the old text before the base is blended over it, so repeated calls
  // give the same background. kPage is not touched and can still wipe the strip.
  CopyArea(back, Entry(kEntry), kInfo);
  Image::BlendAlpha(back, kInfo.left, kInfo.top, Entry(kBase), kInfo.left, kInfo.top, kInfo.right, kInfo.bottom);
  if (slotHover != 0) DrawSlotInfo(back, slotHover - 1, Look::kDim);
}

void SlotPages::ShowTabHover(std::uint8_t old) {
  Image* back = BackBuffer();
  // From the page as shown, which holds the selected look of a tab just
  // chosen; the clean page would take it off the window.
  if (old >= 1 && old <= kSavePages) {
    const RECT& t = tabRects[old - 1];
    Image::Copy(back, t.left, t.top, Entry(kPage), t.left, t.top, 24, 24);
  } else if (old == 6) {
    CopyArea(back, Entry(kPage), kBack);
  }
  if (tabHover >= 1 && tabHover <= kSavePages) {
    const RECT& t = tabRects[tabHover - 1];
    Image::BlendAlpha(back, t.left, t.top, Entry(kParts), 33 * (tabHover - 1), 169, 24, 24);
  } else if (tabHover == 6) {
    Image::BlendAlpha(back, kBack.left, kBack.top, Entry(kParts), 168, 113, kBack.right, kBack.bottom);
  }
}

void SlotPages::OpenPanel(HWND window) {
  const bool exists = exists_[slotHover - 1];
  PlayMenuSound("se\\sys_a002.ogg");
  // Panel and bright information go into kPage, not just onto the window, because ShowPanelHover
  // restores the buttons from there.
  RestoreStripWithPanel();
  if (exists) DrawSlotInfo(Entry(kPage), slotHover - 1, Look::kBright);
  CopyArea(BackBuffer(), Entry(kPage), kStrip);
  panelOpen = 1;
  panelHover = 0;
  if (gConfig.cursorWarp) {
    StartGlide(glide, time, panelRects[0], 3);
    state = 14;
  }
}

void SlotPages::RestoreStripWithPanel() {
  CopyArea(Entry(kPage), Entry(kClean), kStrip);
  Image::BlendAlpha(Entry(kPage), kStrip.left, kStrip.top, Entry(kParts), 0, 0, kStrip.right, kStrip.bottom);
}

void SlotPages::ChangePage(HWND window, int next) {
  PlayMenuSound("se\\sys_f003.ogg");
  const RECT& old = tabRects[page];
  Image::Copy(Entry(kPage), old.left, old.top, Entry(kClean), old.left, old.top, 24, 24);
  SetStoredPage(next);
  // DrawPage cannot remove anything, so the old page is wiped first. The area runs from x 43 to
  // 743 and includes the tabs.
  CopyArea(Entry(kPage), Entry(kClean), kSlotsArea);
  DrawPage(window);
  CopyArea(BackBuffer(), Entry(kPage), kSlotsArea);
}

void SlotPages::SetStoredPage(int next) {
  page = static_cast<std::uint8_t>(next);
  (kind_ == Kind::kSave ? gConfig.savePage : gConfig.loadPage) = page;
}

SlotPages::Answer SlotPages::PanelInput(HWND window) {
  const std::uint8_t old = panelHover;
  // The load screen tests only the first two buttons, so it never answers kComment.
  panelHover = HoveredButton(panelRects, kind_ == Kind::kSave ? 3 : 2);
  if (panelHover != old) ShowPanelHover(old);
  if (!gMouse) return Answer::kNone;
  Answer answer = Answer::kNone;
  if (gMouse->left && panelHover == 1) {
    answer = Answer::kYes;
  } else if (gMouse->left && panelHover == 3) {
    answer = Answer::kComment;
  } else if (gMouse->left && panelHover == 2) {
    PlayMenuSound("se\\sys_a002.ogg");
    ClosePanel();
    if (gConfig.cursorWarp) {
      // These steps read slotHover, so they must come before it is zeroed below.
      if (slotHover != 0 && exists_[slotHover - 1]) ShowDimInfo();
      StartSlotGlide();
    }
    // The slot under the cursor is highlighted again on the next frame.
    if (kind_ == Kind::kSave) slotHover = 0;
  } else if (gMouse->right) {
    PlayMenuSound("se\\sys_a002.ogg");
    ClosePanel();
    if (gConfig.cursorWarp) {
      if (ReadSelected()) ShowDimInfo();
      StartSlotGlide();
    }
  } else {
    return Answer::kNone;
  }
  ClearClicks();
  return answer;
}

void SlotPages::ShowPanelHover(std::uint8_t old) {
  Image* back = BackBuffer();
  if (old != 0) {
    const RECT& r = panelRects[old - 1];
    const RECT& h = kPanelHighlights[old - 1];
    // h gives width and height, equal to the button's own: yes is 580 - 494 = 86 wide and 539 -
    // 507 = 32 high.
    Image::Copy(back, r.left, r.top, Entry(kPage), r.left, r.top, h.right, h.bottom);
  }
  if (panelHover != 0) {
    const RECT& r = panelRects[panelHover - 1];
    const RECT& h = kPanelHighlights[panelHover - 1];
    Image::BlendAlpha(back, r.left, r.top, Entry(kParts), h.left, h.top, h.right, h.bottom);
  }
}

void SlotPages::ClosePanel() {
  panelOpen = 0;
  panelHover = 0;
  CopyArea(Entry(kPage), Entry(kClean), kStrip);
  CopyArea(BackBuffer(), Entry(kPage), kStrip);
}

void SlotPages::StartSlotGlide() {
  if (slotHover == 0) return;
  StartGlide(glide, time, slotRects[slotHover - 1], 3);
  state = 14;
}

void SlotPages::AnimateBackButton() {
  std::uint32_t c = 0;
  // c rises towards 180 during the glow. Below 90 the button is not restored, so the added light
  // piles up from frame to frame; from 90 on each frame starts at the plain button and SineLevel
  // alone sets the strength.
  if (GlowRunning(time, kGlowMs, 180, &c)) {
    // The first half adds onto the previous frame; the second fades.
    if (c >= 90) CopyArea(BackBuffer(), Entry(kPage), kBack);
    if (GlobalPixelOps)
      GlobalPixelOps->AddBlendAlpha(BackBuffer(), kBack.left, kBack.top, Entry(kParts), 168, 113, kBack.right,
                                    kBack.bottom, SineLevel(static_cast<int>(c), 180));
    return;
  }
  Entry(kEntry)->CopyKeyedEx(BackBuffer(), 0, 0, nullptr, nullptr, nullptr);
  StartStep(time);
  state = OpenedFromPlay() ? 4 : 5;
}

void SlotPages::FadeBack() {
  if (Crossfade(time, Entry(kEntry), MenuBackdrop, kFadeMs)) state = 5;
}

void SlotPages::Leave() {
  if (!OpenedFromPlay()) {
    LeaveScreen(20, 63, ModeTitle);
    return;
  }
  // Enter set font 18 for the slots, so the font for play is put back by window style.
  // OpenedFromPlay has already ruled out a null gEngine.
  if (TheFontRenderer) TheFontRenderer->SetFont(gEngine->windowStyle == 1 ? 22 : 26, gEngine->windowStyle == 1 ? 1 : 0);
  LeaveScreen(20, 63, gScene->previousMode);
}

void SlotPages::GlideCursor(HWND window) {
  if (StepGlide(glide, time, window, kGlideMs)) state = glide.nextState;
}

void SlotPages::DrawSlot(HWND window, Image* target, int slot) {
  const SaveRecordData& record = preview[slot];
  const int x = 46 + 106 * (slot % 6), y = 103 + 80 * (slot / 6);
  const int d = StockThumbnailIndex(record.layerNames[1]);
  if (d >= 0) {
    Image::Copy(target, x, y, Entry(kStock), 100 * (d % 6), 75 * (d / 6), 100, 74);
    return;
  }
  Image* pixels = new Image();
  Image* bytes = new Image();
  pixels->Create(window, 100, 75, 32);
  bytes->Create(window, 100, 75, 32);
  SetImageEntry(kWorkPixels, pixels);
  SetImageEntry(kWorkBytes, bytes);
  // The record holds 75 rows of 100 pixels at 4 bytes, so 400 a row. Asking for each row's address
  // avoids assuming how far apart rows lie in the image.
  for (int r = 0; r < 75; ++r) {
    std::uint8_t* row = bytes->PixelAddress(0, r);
    std::uint8_t* out = pixels->PixelAddress(0, r);
    if (!row || !out) break;
    std::memcpy(row, &record.thumbnail[400 * r], 400);
    for (int c = 0; c < 100; ++c) {
      std::memcpy(out + 4 * c, row + 4 * c, 3);
      out[4 * c + 3] = 0;
    }
  }
  Image::Copy(target, x, y, pixels, 0, 0, 100, 74);
  // The work images serve one drawing only, so pixels and bytes must not be used after this.
  DeleteImageEntries(kWorkPixels, kWorkBytes);
}

void SlotPages::DrawSlotDate(Image* target, int slot) {
  std::uint16_t date[5];
  std::memcpy(date, preview[slot].saveDate, sizeof date);
  DrawDate(target, date, Look::kBright);
}

void SlotPages::DrawSlotInfo(Image* target, int slot, Look look) {
  std::uint16_t date[5];
  std::memcpy(date, preview[slot].saveDate, sizeof date);
  DrawDate(target, date, look);
  DrawComment(target, preview[slot].comment, look == Look::kBright ? 0xFFFFFF : 0x808080);
}

void SlotPages::DrawDate(Image* target, const std::uint16_t (&date)[5], Look look) {
  Image* digits = Entry(look == Look::kBright ? kBrightDigits : kDimDigits);
  const bool faded = look == Look::kDim && kind_ == Kind::kLoad;
  // The load screen's dimmed digits are faded to 196, the save screen's not.
  auto put = [&](int x, int sx) {
    if (faded)
      Image::BlendAlphaFaded(target, x, kDateY, digits, sx, 0, 18, 18, kDimOpacity);
    else
      Image::BlendAlpha(target, x, kDateY, digits, sx, 0, 18, 18);
  };
  // Draws the last two decimal digits with a leading zero: 5 gives 05, and 123 would give 23.
  auto two = [&](int x, int value) {
    put(x, 18 * (value / 10 % 10));
    put(x + 18, 18 * (value % 10));
  };
  const int year = date[0];
  // Year 2005 puts 2 at x 180, 0 at 198, then 0 and 5 at 216 and 234. Below 1000 the first place
  // stays blank.
  if (year >= 1000) put(180, 18 * (year / 1000 % 10));
  put(198, 18 * (year / 100 % 10));
  two(216, year % 100);
  // The ten digits take offsets 0 to 179. 180 and 196 are the marks between fields, 196 standing
  // before the last one.
  put(252, 180);
  two(270, date[1]);
  put(306, 180);
  two(324, date[2]);
  put(360, 180);
  two(378, date[3]);
  put(414, 196);
  two(432, date[4]);
}

void SlotPages::DrawComment(Image* target, const char* text, std::uint32_t colour) {
  if (!TheFontRenderer) return;
  int x = kCommentX;
  // Characters that begin at bytes 0 to 43; the text is read no further.
  for (int i = 0; i < kCommentShownBytes && text[i] != '\0';) {
    const bool lead = IsCommentLead(static_cast<unsigned char>(text[i]));
    if (lead && (IsLineBreakMark(text + i) || IsClickWaitMark(text + i))) {
      i += 2;
      continue;
    }
    const char one[3] = {text[i], lead ? text[i + 1] : '\0', '\0'};
    x += TheFontRenderer->DrawChar(target, x, kCommentY, one, colour);
    // A lead byte right before the terminator counts as one byte, so the loop meets the terminator
    // instead of stepping past it.
    i += lead && text[i + 1] != '\0' ? 2 : 1;
  }
}
