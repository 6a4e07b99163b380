/*
 * Runs the backlog screen as a state machine: Update carries out one step a call, from opening
 * through the fade-in, the interactive step and the fade-out to closing, which resets the state so
 * that the next call opens it afresh. Once the fade-in is done, pages are drawn straight into the
 * back buffer. Keys, wheel and clicks scroll by changing firstEntry, the row at the top of the
 * page, and redrawing. A frame draws its hover marks only when hoverItem differs from
 * previousHoverItem, so code that scrolls sets these fields to steer the next comparison.
 */
#include "screens/backlog_screen.h"

#include <algorithm>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "script/channel_slots.h"
#include "script/script_engine.h"

BacklogScreen* TheBacklogScreen = nullptr;

namespace {

// Image entries; 10 to 47 are freed at the close.
constexpr int kScreen = 10;  // the screen as the fades show it
constexpr int kBase = 11;    // the page background without text
constexpr int kParts = 12;   // voice icons and control highlights
constexpr int kBaseLoad = 13;

constexpr int kFadeInMs = 1000;
constexpr int kFadeOutMs = 500;
constexpr int kFadeInEffect = 4;
constexpr char kClick[] = "se\\sys_a002.ogg";

// An item's number is its index in itemRects plus one: 0 is no item, 1 to 4 are the voice buttons
// of the four places, 5 to 9 the controls. kHighlights is indexed by item - kOlder, so its order
// must follow this one.
enum Item : std::uint8_t { kOlder = 5, kNewer, kPageOlder, kPageNewer, kCloseItem };

// A source rectangle in the parts picture, then a screen position. The voice icons leave x and y
// at 0 because voiceIconPos places them.
struct Piece {
  int sx, sy, w, h, x, y;
};
constexpr Piece kVoiceIcon{30, 34, 37, 30, 0, 0};
constexpr Piece kVoiceIconLit{30, 64, 37, 30, 0, 0};
// The highlights of items 5 to 9.
constexpr Piece kHighlights[5] = {
    {0, 34, 30, 28, 748, 400}, {0, 62, 30, 28, 748, 441}, {0, 0, 30, 34, 748, 346},
    {0, 90, 30, 34, 748, 489}, {30, 0, 46, 30, 746, 565},
};
// The control column, given back from the page background when a highlight moves.
constexpr int kColumnX = 738;
constexpr int kColumnWidth = 70;

void Blend(Image* target, int x, int y, const Piece& p) {
  Image::BlendAlpha(target, x, y, ImageTable[kParts], p.sx, p.sy, p.w, p.h);
}

Image* NewCopyOf(HWND window, Image* source) {
  Image* image = new Image();
  image->Create(window, 800, 600, 32);
  Image::Copy(image, 0, 0, source, 0, 0, 800, 600);
  return image;
}

// The rows kept, whatever a restored count says.
int RowCount() { return gScene ? std::clamp(gScene->backlogCount, 0, kBacklogCapacity) : 0; }

void CopyWhole(Image* target, Image* source) { Image::Copy(target, 0, 0, source, 0, 0, 800, 600); }

}  // namespace

BacklogScreen::BacklogScreen() {
  for (int k = 0; k < 4; ++k) {
    itemRects[k] = RECT{128, 8 + 150 * k, 165, 38 + 150 * k};
    voiceIconPos[k] = itemRects[k];
  }
  itemRects[4] = RECT{748, 400, 778, 428};
  itemRects[5] = RECT{748, 441, 778, 469};
  itemRects[6] = RECT{748, 346, 778, 380};
  itemRects[7] = RECT{748, 489, 778, 523};
  itemRects[8] = RECT{746, 565, 792, 589};
}

bool BacklogScreen::Update(HWND window) {
  backlogHwnd = window;
  switch (backlogState) {
    case 0: Open(window); break;
    case 1: FadeIn(); break;
    case 2: Main(); break;
    case 3: FadeOut(); break;
    case 4: Close(); break;
    default: break;
  }
  return true;
}

void BacklogScreen::Open(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kScreen, NewCopyOf(window, ImageTable[0]));
  SetImageEntry(kBaseLoad, NewPicture(window, "system\\backlog_base.bmp"));
  Image::BlendAlpha(ImageTable[kScreen], 0, 0, ImageTable[kBaseLoad], 0, 0, 800, 600);
  // Copied after the background is blended in but before any text is drawn, so that RedrawBase can
  // wipe a page with it.
  SetImageEntry(kBase, NewCopyOf(window, ImageTable[kScreen]));
  SetImageEntry(kParts, NewPicture(window, "system\\backlog_p.bmp"));
  // With 20 rows, lastEntry is 19, lastFirstEntry 15, and the page opens on rows 15 to 18. With 3
  // rows lastFirstEntry is -2 while firstEntry is held at 0, so scrolling code checks the row
  // count first.
  const int count = RowCount();
  lastEntry = wheelLastEntry = count - 1;
  // DrawPage uses the current font, so the size is set before it.
  if (TheFontRenderer) TheFontRenderer->SetFont(24, 0);
  lastFirstEntry = count - 5;
  firstEntry = std::max(count - 5, 0);
  DrawPage(ImageTable[kScreen], firstEntry);
  DrawVoiceButtons(ImageTable[kScreen]);
  StartStep(time);
  backlogState = 1;
}

// Held Ctrl or switched-off effects end the fade at once; Ctrl's flag is cleared so that this
// press is used up here.
void BacklogScreen::FadeIn() {
  const bool ctrl = CtrlHeld();
  if (ctrl) gMouse->ctrl = 0;
  time.level = static_cast<std::uint16_t>(StepProgress(time, kFadeInMs, 255));
  if (time.level < 255 && !ctrl && !EffectsOff()) {
    RunTransition(kFadeInEffect, BackBuffer(), ImageTable[kScreen], MenuBackdrop, 0, 0, 0, 0, 800, 600, time.level, 0);
    return;
  }
  // The last step drawn may lie short of the end; the page shows whole.
  CopyWhole(BackBuffer(), ImageTable[kScreen]);
  backlogState = 2;
}

void BacklogScreen::Main() {
  // Saved before KeyStep, which may set it to 0 after a scroll so that a button under the pointer
  // counts as newly hovered.
  previousHoverItem = hoverItem;
  KeyStep();
  hoverItem = HoveredButton(itemRects, kItems);
  if (hoverItem != previousHoverItem && !ShowHover()) return;
  if (!gMouse) return;
  if (gMouse->left && hoverItem != 0) Click();
  if (gMouse->right) {
    EmptyVoiceSlot(0);
    StartFadeOut();
    gMouse->right = 0;
  }
}

void BacklogScreen::KeyStep() {
  // Keys act from six rows up: five give lastFirstEntry 0, fewer give lastEntry below 4. They also
  // rest while the pointer is on a control.
  if (!gKeyboard || lastFirstEntry == 0 || lastEntry < 4 || hoverItem > 4) return;
  // Past the first or last button the page scrolls, one row a frame while
  // the key is held (its flag stays set); otherwise the cursor moves to the
  // next button's centre.
  auto step = [this](std::uint8_t& flag, std::uint8_t edge, int scrolled, std::uint8_t fromNone, int by) {
    if (hoverItem == edge) {
      const int next = std::clamp(scrolled, 0, std::max(lastFirstEntry, 0));
      if (next != firstEntry) {
        firstEntry = next;
        RedrawAll();
      }
      hoverItem = 1;
      previousHoverItem = 0;
      return;
    }
    hoverItem = static_cast<std::uint8_t>(hoverItem == 0 ? fromNone : hoverItem + by);
    // Centre of the voice button: item 3 spans y 308 to 338, and 23 + 150 * 2 is 323.
    MoveCursorInWindow(backlogHwnd, 146, 23 + 150 * (hoverItem - 1));
    flag = 0;
  };
  if (gKeyboard->up) step(gKeyboard->up, 1, firstEntry - 1, 4, -1);
  if (gKeyboard->down) step(gKeyboard->down, 4, firstEntry + 1, 1, 1);
}

// Returns false when Main must stop for this frame, leaving the mouse flags set for the next one.
bool BacklogScreen::ShowHover() {
  Image* back = BackBuffer();
  const std::uint8_t item = hoverItem;
  if (item >= 1 && item <= 4) {
    RedrawAll();
    if (HasVoice(firstEntry + item - 1))
      Blend(back, voiceIconPos[item - 1].left, voiceIconPos[item - 1].top, kVoiceIconLit);
    return false;  // a click on it waits for the next frame
  }
  if (item >= kOlder) {
    if (item != kCloseItem && lastEntry < 4) return true;
    if (previousHoverItem >= kOlder) Image::Copy(back, kColumnX, 0, ImageTable[kBase], kColumnX, 0, kColumnWidth, 600);
    const Piece& p = kHighlights[item - kOlder];
    Blend(back, p.x, p.y, p);
    // Puts the plain icons over a lit one the pointer has just left, and supplies those that Click
    // left out of its redraw.
    if (item != kCloseItem) DrawVoiceButtons(back);
    return true;
  }
  if (previousHoverItem != 0) RedrawAll();
  return true;
}

void BacklogScreen::Click() {
  gMouse->left = 0;
  const std::uint8_t item = hoverItem;
  if (item >= 1 && item <= 4) {
    ReplayVoice(firstEntry + item - 1);
    return;
  }
  if (item == kCloseItem) {
    PlayMenuSound(kClick);
    StartFadeOut();
    return;
  }
  if (lastEntry < 4) return;
  const bool older = item == kOlder || item == kPageOlder;
  // At either end of the backlog the click makes no sound and draws nothing.
  if (older ? firstEntry <= 0 : firstEntry >= lastFirstEntry) return;
  const int rows = item == kOlder || item == kNewer ? 1 : 4;
  PlayMenuSound(kClick);
  // A page step stops at the ends: from row 2, older gives max(2 - 4, 0) = 0.
  firstEntry = older ? std::max(firstEntry - rows, 0) : std::min(firstEntry + rows, lastFirstEntry);
  // The next frame's hover step lights the item and draws the voice icons.
  RedrawBase(BackBuffer());
  DrawPage(BackBuffer(), firstEntry);
  hoverItem = 0;
}

void BacklogScreen::ScrollByWheel(bool towardUser) {
  // Beyond this check there are at least six rows, so lastFirstEntry is 1 or more and min cannot
  // make firstEntry negative.
  if (backlogState != 2 || wheelLastEntry <= 4) return;
  firstEntry = towardUser ? std::min(firstEntry + 1, lastFirstEntry) : std::max(firstEntry - 1, 0);
  RedrawAll();
  hoverItem = 1;
  previousHoverItem = 0;
}

void BacklogScreen::StartFadeOut() {
  // The page may have scrolled since Open, so the fade starts from what the back buffer shows now.
  CopyWhole(ImageTable[kScreen], BackBuffer());
  backlogState = 3;
  StartStep(time);
}

void BacklogScreen::FadeOut() {
  if (Crossfade(time, ImageTable[kScreen], MenuBackdrop, kFadeOutMs)) backlogState = 4;
}

void BacklogScreen::Close() {
  backlogState = 0;
  // The play font of the window style.
  const std::uint8_t style = gEngine ? gEngine->windowStyle : 0;
  // Style 1 gives SetFont(22, 1), style 2 gives (22, 0), and other styles give (26, 0); this
  // replaces the backlog's 24.
  if (TheFontRenderer) TheFontRenderer->SetFont(style == 1 || style == 2 ? 22 : 26, style == 1 ? 1 : 0);
  LeaveScreen(10, 47, gScene ? gScene->previousMode : ModeTitle);
}

void BacklogScreen::RedrawBase(Image* target) { CopyWhole(target, ImageTable[kBase]); }

void BacklogScreen::DrawVoiceButtons(Image* target) {
  for (int k = 0; k < 4; ++k)
    if (HasVoice(firstEntry + k)) Blend(target, voiceIconPos[k].left, voiceIconPos[k].top, kVoiceIcon);
}

void BacklogScreen::RedrawAll() {
  RedrawBase(BackBuffer());
  DrawPage(BackBuffer(), firstEntry);
  DrawVoiceButtons(BackBuffer());
}
