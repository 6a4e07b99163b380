/*
 * Runs the scene selection as a state machine that Update steps once per frame. Build fills image
 * entries 0 to 4 and starts the fade in; Main then turns the mouse into a hover, a new state or a
 * new mode. A chosen scene fades out through state 3 and ends in StartScene, which gives its
 * script to the engine. Hover drawing takes its background from the clean page in entry 3, so what
 * belongs to the page under a cell must be drawn there too.
 */
#include "screens/scene_replay.h"

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "screens/extras_routines.h"
#include "script/script_engine.h"

SceneReplay* TheSceneReplay = nullptr;

// Indexed by the cell number. Eleven names match kCells; the remaining five entries are null and
// must not be passed on as scripts.
const char* const SceneReplayTable[16] = {"0100.s", "0300.s", "0510.s", "0520.s", "0610.s", "0620.s",
                                          "0810.s", "0820.s", "1010.s", "1020.s", "1030.s"};

namespace {

// Image entries.
constexpr int kBefore = 0;  // the screen it was opened from; black when a scene starts
constexpr int kPage = 1;    // the page; the screen as it stood when a scene was chosen
constexpr int kParts = 2;   // system\scene_p.bmp
constexpr int kClean = 3;   // the page without hover or buttons, the source of every restore
constexpr int kThumbs = 4;  // the eleven thumbnails, 4 columns of 152 x 114

constexpr int kFadeMs = 500;
constexpr int kColumns = 4;

enum Button : std::uint8_t { kGallery = 1, kThisScreen, kMusicRoom, kBack };

// A thumbnail of 152 x 114 with 4 pixels more on each side gives 160 x 122, hence the -4 offsets
// wherever the frame is drawn or removed.
constexpr PartsPiece kHoverFrame{255, 0, 160, 122};
constexpr PartsPiece kThisScreenPiece{0, 22, 126, 22};
constexpr PartsPiece kBackPressed{0, 66, 62, 29};
// In the order of Button, less one. The second look is empty because Main never lets this screen's
// own button become the hovered one.
constexpr PartsPiece kButtonLooks[4] = {{98, 0, 98, 22}, {0, 0, 0, 0}, {122, 44, 122, 22}, kBackPressed};

// The hover frame's area around a cell.
void RestoreFrameArea(const RECT& cell) {
  Image::Copy(BackBuffer(), cell.left - 4, cell.top - 4, ImageTable[kClean], cell.left - 4, cell.top - 4, kHoverFrame.w,
              kHoverFrame.h);
}

// Draws the thumbnail and blends its caption strip below. Cell 6 is column 2, row 1: the thumbnail
// comes from (304, 114) and goes to (414, 231), while the caption comes from (415, 72), as
// captions lie two to a row in the parts picture.
void DrawCell(Image* target, int cell) {
  const int c = cell % kColumns, r = cell / kColumns;
  Image::Copy(target, 54 + 180 * c, 80 + 151 * r, ImageTable[kThumbs], 152 * c, 114 * r, 152, 114);
  Image::BlendAlpha(target, 50 + 180 * c, 198 + 151 * r, ImageTable[kParts], 415 + 160 * (cell % 2), 24 * (cell / 2),
                    160, 24);
}

// This screen names its sounds without their folder, which it sets first.
void PlaySound(const char* name) {
  SetBaseDir(ResourceDir(ResourceSe));
  PlayMenuSound(name);
}

}  // namespace

// The range is tested before the array is read, so a number outside the cells simply counts as
// locked.
bool ReplayUnlocked(int cell) { return cell >= 0 && cell < SceneReplay::kCells && gConfig.replayUnlocked[cell] != 0; }

bool SceneReplay::Update(HWND window) {
  switch (replayState) {
    case 0: Build(window); break;
    case 1:
      if (Crossfade(time, ImageTable[kBefore], ImageTable[kPage], kFadeMs)) replayState = 2;
      break;
    case 2: Main(window); break;
    case 3:
      if (Crossfade(time, ImageTable[kPage], ImageTable[kBefore], kFadeMs)) StartScene();
      break;
    case 4:
      replayState = 0;
      // Entry 0 is outside the deleted range, so the image it holds outlives this screen.
      LeaveScreen(1, 6, ModeTitle);
      break;
    case 5:
      if (!StepBackGlow(time, buttonRects[kBack - 1].left, buttonRects[kBack - 1].top, ImageTable[kParts], kBackPressed,
                        ImageTable[kClean]))
        replayState = 4;
      break;
    default: break;
  }
  return true;
}

void SceneReplay::Build(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kBefore, NewSnapshot(window));
  SetImageEntry(kPage, NewPicture(window, "system\\scene_base.bmp"));
  SetImageEntry(kParts, NewPicture(window, "system\\scene_p.bmp"));
  // Copied before the cells are drawn, so each unlocked cell must be drawn into both images.
  // Without the second drawing, removing a hover frame would wipe the thumbnail. This screen's lit
  // button goes onto the page only.
  SetImageEntry(kClean, NewCopy(window, ImageTable[kPage]));
  SetImageEntry(kThumbs, NewPicture(window, "system\\sam_scene01.bmp"));
  for (int i = 0; i < kCells; ++i) {
    const int c = i % kColumns, r = i / kColumns;
    if (ReplayUnlocked(i)) {
      DrawCell(ImageTable[kPage], i);
      DrawCell(ImageTable[kClean], i);
    }
    // Locked cells get a rectangle as well, keeping hit numbers equal to cell + 1; Main filters
    // them out.
    cellRects[i] = RECT{54 + 180 * c, 80 + 151 * r, 206 + 180 * c, 194 + 151 * r};
  }
  PrepareReplayPlay(window);
  Image::BlendAlpha(ImageTable[kPage], 133, 535, ImageTable[kParts], kThisScreenPiece.x, kThisScreenPiece.y,
                    kThisScreenPiece.w, kThisScreenPiece.h);
  buttonRects[0] = RECT{17, 535, 115, 557};
  buttonRects[1] = RECT{133, 535, 259, 557};
  buttonRects[2] = RECT{274, 535, 396, 557};
  buttonRects[3] = RECT{726, 564, 788, 593};
  EnterExtrasMusic(window);
  // Started after all the loading, so that the time spent on it does not eat into the fade.
  StartStep(time);
  replayState = 1;
}

void SceneReplay::ShowCellHover() {
  if (previousHoverCell != 0) RestoreFrameArea(cellRects[previousHoverCell - 1]);
  if (hoverCell != 0) {
    const RECT& cell = cellRects[hoverCell - 1];
    // The frame is blended, so it needs the clean picture beneath it.
    RestoreFrameArea(cell);
    Image::BlendAlpha(BackBuffer(), cell.left - 4, cell.top - 4, ImageTable[kParts], kHoverFrame.x, kHoverFrame.y,
                      kHoverFrame.w, kHoverFrame.h);
  }
}

void SceneReplay::Main(HWND window) {
  previousHoverCell = hoverCell;
  previousHoverButton = hoverButton;
  // Locked cells and this screen's button never light or react.
  hoverCell = HoveredButton(cellRects, kCells);
  if (hoverCell != 0 && !ReplayUnlocked(hoverCell - 1)) hoverCell = 0;
  hoverButton = HoveredButton(buttonRects, 4);
  if (hoverButton == kThisScreen) hoverButton = 0;
  if (hoverCell != previousHoverCell) ShowCellHover();
  if (hoverButton != previousHoverButton)
    ShowButtonHover(buttonRects, kButtonLooks, previousHoverButton, hoverButton, ImageTable[kParts],
                    ImageTable[kClean]);
  if (gMouse->left && hoverCell != 0) {
    gMouse->left = 0;
    PlaySound("sys_g004.ogg");
    chosenCell = static_cast<std::uint8_t>(hoverCell - 1);
    // State 3 fades from entry 1 to entry 0, so entry 0 turns black and entry 1 takes the screen
    // as it stands, hover frame included.
    SetImageEntry(kBefore, NewFilled(window, 0));
    SetImageEntry(kPage, NewSnapshot(window));
    StartStep(time);
    replayState = 3;
  } else if (gMouse->left && hoverButton != 0) {
    gMouse->left = 0;
    if (hoverButton == kBack) {
      PlaySound("sys_010.ogg");
      StartStep(time);
      replayState = 5;
    } else {
      PlaySound("sys_a002.ogg");
      // The other two extras are entered by the mode alone: no glow runs and no entry is deleted
      // here.
      gScene->mode = hoverButton == kGallery ? ModeCgGallery : ModeMusicRoom;
    }
  }
  // Tested last, so a right click in the same frame as a left one replaces state 3 or 5 and leaves
  // at once.
  if (gMouse->right) {
    gMouse->right = 0;
    replayState = 4;
  }
}

// The scene starts silent, on black; the screen's entries stay as they are
// (entry 0, the play scene layer, is the black one).
void SceneReplay::StartScene() {
  StopMusic();
  // EnterExtrasMusic takes a null name as different music, so it would start its track anew
  // instead of assuming it still plays.
  gEngine->bgmName.reset();
  replayState = 0;
  gEngine->LoadScript(SceneReplayTable[chosenCell]);
  gScene->mode = ModeScript;
}
