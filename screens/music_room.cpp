/*
 * Runs the music page: it fades in, then each frame finds what the cursor is over, redraws what
 * changed and acts on a click. `currentTrack` and `trackPlaying` are the shared state that the row
 * and player looks follow, so every change to them is followed by a redraw. Looks are blended onto
 * the back buffer and taken off again by copying from the clean base picture. Both ways out, the
 * right click and the back button, play a timed effect and then meet in state 4.
 */
#include "screens/music_room.h"

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"

MusicRoom* TheMusicRoom = nullptr;

// Only the first five entries are filled; the rest are null pointers, so a track index must stay
// below five.
const char* const MusicTrackTable[48] = {"bgm01.ogg", "bgm02.ogg", "bgm03.ogg", "bgm04.ogg", "bgm05.ogg"};

namespace {

// Image entries.
constexpr int kBefore = 0;  // the screen before, faded from
constexpr int kPage = 1;    // the page with the music-room button and the first row lit
constexpr int kParts = 2;   // the buttons' looks
constexpr int kClean = 3;   // the base picture, the source of every restore
constexpr int kRows = 4;    // the rows hovered or stopped, 515 x 68 at y 76k
constexpr int kRowsPlaying = 5;

constexpr int kFadeInMs = 500;
constexpr int kExitMs = 500;
constexpr int kGlowMs = 1000;

// Numbered from 1 to match the hover numbers, where 0 means no button; arrays are therefore read
// at the number less 1.
enum Player : std::uint8_t { kPrevious = 1, kPlayStop, kNext };
enum Bottom : std::uint8_t { kGallery = 1, kReplay, kThisRoom, kBack };

// The hovered look of each bottom button in the parts picture (the music
// room's own is drawn on the page); x, y only, the size is its rectangle's.
constexpr POINT kButtonLooks[4] = {{98, 0}, {126, 22}, {0, 44}, {0, 66}};
constexpr POINT kPlayerLooks[3] = {{255, 0}, {378, 0}, {501, 0}};
// The play/stop button has two extra looks for stopped music, hovered and not hovered. Not hovered
// while a track plays, it is simply the base picture.
constexpr POINT kPlayStopHoveredStopped = {624, 0};
constexpr POINT kPlayStopStopped = {624, 39};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void Restore(const RECT& r) {
  Image::Copy(BackBuffer(), r.left, r.top, ImageTable[kClean], r.left, r.top, Width(r), Height(r));
}

// The rectangle sets the size of the piece as well as its place, so resizing a button also changes
// how much is cut from its picture.
void DrawPiece(Image* dst, const RECT& r, int entry, POINT piece) {
  Image::BlendAlpha(dst, r.left, r.top, ImageTable[entry], piece.x, piece.y, Width(r), Height(r));
}

void DrawRow(Image* dst, const RECT& r, int entry, int track) { DrawPiece(dst, r, entry, POINT{0, 76 * track}); }

}  // namespace

MusicRoom::MusicRoom() {
  // Rows are 68 high at a pitch of 76, leaving 8 pixels between them: row 2 runs from 77 + 152 =
  // 229 to 297.
  for (int k = 0; k < kTracks; ++k) rowRects[k] = RECT{143, 77 + 76 * k, 658, 145 + 76 * k};
  buttonRects[0] = RECT{17, 535, 115, 557};
  buttonRects[1] = RECT{133, 535, 259, 557};
  buttonRects[2] = RECT{274, 535, 396, 557};
  buttonRects[3] = RECT{726, 564, 788, 593};
  playerRects[0] = RECT{224, 469, 330, 508};
  playerRects[1] = RECT{347, 469, 453, 508};
  playerRects[2] = RECT{470, 469, 576, 508};
}

bool MusicRoom::Update(HWND window) {
  switch (musicState) {
    case 0: Build(window); break;
    case 1:
      if (Crossfade(time, ImageTable[kBefore], ImageTable[kPage], kFadeInMs)) musicState = 2;
      break;
    case 2: Main(window); break;
    case 3: RightClickExit(); break;
    case 4:
      // Reset before leaving, so that the next `Update` of this object would build the page again.
      musicState = 0;
      LeaveScreen(1, 6, ModeTitle);  // the music goes on: the title replaces it
      break;
    case 5: BackGlow(); break;
    default: break;
  }
  return true;
}

void MusicRoom::Build(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kBefore, NewSnapshot(window));
  SetImageEntry(kPage, NewPicture(window, "system\\music_base.bmp"));
  SetImageEntry(kParts, NewPicture(window, "system\\music_p.bmp"));
  SetImageEntry(kClean, NewFilled(window, 0));
  // Copied before anything is drawn on the page. If the lit button and row were already there,
  // every restore would bring them back.
  Image::Copy(ImageTable[kClean], 0, 0, ImageTable[kPage], 0, 0, 800, 600);
  SetImageEntry(kRows, NewPicture(window, "system\\music_p2.bmp"));
  SetImageEntry(kRowsPlaying, NewPicture(window, "system\\music_p3.bmp"));
  DrawPiece(ImageTable[kPage], buttonRects[kThisRoom - 1], kParts, kButtonLooks[kThisRoom - 1]);
  EnterExtrasMusic(window);
  // Drawn into the page rather than onto the screen, so the lit row fades in along with it.
  DrawRow(ImageTable[kPage], rowRects[currentTrack], kRowsPlaying, currentTrack);
  trackPlaying = 1;
  StartStep(time);
  musicState = 1;
}

void MusicRoom::Main(HWND window) {
  previousHoverRow = hoverRow;
  previousHoverButton = hoverButton;
  previousHoverPlayer = hoverPlayer;
  hoverRow = HoveredButton(rowRects, kTracks);
  hoverButton = HoveredButton(buttonRects, 4);
  // This room's own button counts as no hover. It is lit on the page but not in the clean picture,
  // so a restore on leaving it would put its light out.
  if (hoverButton == kThisRoom) hoverButton = 0;
  hoverPlayer = HoveredButton(playerRects, 3);
  ShowHover();
  // Each branch clears the click it takes, so the tests below see no button down and one click has
  // one effect.
  if (gMouse->left && hoverButton != 0) {
    gMouse->left = 0;
    ClickButton();
  }
  if (gMouse->left && hoverPlayer != 0) {
    gMouse->left = 0;
    ClickPlayer(window);
  }
  if (gMouse->left && hoverRow != 0) {
    gMouse->left = 0;  // no click sound: the music is the answer
    const int track = hoverRow - 1;
    PlayTrack(window, track);
    currentTrack = static_cast<std::int8_t>(track);
    trackPlaying = 1;
    RedrawRows();
  }
  if (gMouse->right) {
    gMouse->right = 0;
    musicState = 3;
    StartStep(time);
  }
}

void MusicRoom::ShowHover() {
  Image* screen = BackBuffer();
  if (hoverRow != previousHoverRow) {
    // The current row keeps its own look and is skipped both ways. With track 0 current, moving
    // from row 1 to row 3 leaves the first row alone and draws only the third.
    if (previousHoverRow != 0 && previousHoverRow - 1 != currentTrack) Restore(rowRects[previousHoverRow - 1]);
    if (hoverRow != 0 && hoverRow - 1 != currentTrack) DrawRow(screen, rowRects[hoverRow - 1], kRows, hoverRow - 1);
  }
  if (hoverButton != previousHoverButton) {
    if (hoverButton != 0) DrawPiece(screen, buttonRects[hoverButton - 1], kParts, kButtonLooks[hoverButton - 1]);
    if (previousHoverButton != 0) Restore(buttonRects[previousHoverButton - 1]);
  }
  if (hoverPlayer != previousHoverPlayer) {
    if (hoverPlayer != 0) {
      const RECT& r = playerRects[hoverPlayer - 1];
      // Cleared first because the stopped look may be lying there, and the hovered one is blended
      // over whatever it finds.
      Restore(r);
      const bool stoppedLook = hoverPlayer == kPlayStop && !trackPlaying;
      DrawPiece(screen, r, kParts, stoppedLook ? kPlayStopHoveredStopped : kPlayerLooks[hoverPlayer - 1]);
    }
    if (previousHoverPlayer != 0) {
      const RECT& r = playerRects[previousHoverPlayer - 1];
      Restore(r);
      // The clean picture shows this button as playing, so the stopped look has to be put back
      // after the restore.
      if (previousHoverPlayer == kPlayStop && !trackPlaying) DrawPiece(screen, r, kParts, kPlayStopStopped);
    }
  }
}

void MusicRoom::ClickButton() {
  switch (hoverButton) {
    case kGallery:
      PlayMenuSound("se\\sys_a002.ogg");
      gScene->mode = ModeCgGallery;
      break;
    case kReplay:
      PlayMenuSound("se\\sys_a002.ogg");
      gScene->mode = ModeSceneReplay;
      break;
    case kBack:
      PlayMenuSound("se\\sys_010.ogg");
      // Back doesn't leave at once: state 5 plays the glow from here and then goes on to state 4.
      StartStep(time);
      musicState = 5;
      break;
    default: break;
  }
}

void MusicRoom::ClickPlayer(HWND window) {
  if (hoverPlayer == kPlayStop) {
    PlayMenuSound("se\\sys_a002.ogg");
    if (trackPlaying) {
      StopMusic();
      // Clears the name the engine holds along with the music, so it doesn't go on naming a
      // stopped track.
      gEngine->bgmName.reset();
      trackPlaying = 0;
    } else {
      trackPlaying = 1;
      PlayTrack(window, currentTrack);
    }
  } else {
    // Adding `kTracks - 1` is one step back around the ring. From track 0 it gives the last track,
    // where adding -1 would give a negative index, as % keeps the sign in C++.
    const int step = hoverPlayer == kNext ? 1 : kTracks - 1;
    currentTrack = static_cast<std::int8_t>((currentTrack + step) % kTracks);
    // While a track plays the new one answers the click; stopped, only the sound does.
    if (trackPlaying) {
      PlayTrack(window, currentTrack);
    } else {
      PlayMenuSound("se\\sys_a002.ogg");
    }
  }
  RedrawRows();
  Restore(playerRects[hoverPlayer - 1]);
  const RECT& playStop = playerRects[kPlayStop - 1];
  DrawPiece(BackBuffer(), playStop, kParts, trackPlaying ? kPlayerLooks[kPlayStop - 1] : kPlayStopHoveredStopped);
}

// With the music off the selection changes and nothing plays.
void MusicRoom::PlayTrack(HWND window, int track) {
  // Returns before the stop as well, so whatever is sounding is left as it is; the callers still
  // update the selection and the row looks.
  if (gConfig.bgmOff) return;
  StopMusic();
  StartMusicChannel(window, MusicTrackTable[track], true);
  SetMusicName(MusicTrackTable[track]);
}

void MusicRoom::RedrawRows() {
  // One copy wipes all the rows, 380 pixels being five at a pitch of 76. The previous track's look
  // goes with it, so the caller needn't remember which row that was.
  Image::Copy(BackBuffer(), 143, 77, ImageTable[kClean], 143, 77, 515, 380);
  DrawRow(BackBuffer(), rowRects[currentTrack], trackPlaying ? kRowsPlaying : kRows, currentTrack);
}

void MusicRoom::RightClickExit() {
  const std::uint32_t level = StepProgress(time, kExitMs, 255);
  // The page is laid down afresh each frame because the parts picture is blended over it with
  // falling opacity; without this the earlier, stronger frames would show through. On the last
  // frame the bare page remains.
  Image::Copy(BackBuffer(), 0, 0, ImageTable[kPage], 0, 0, 800, 600);
  if (level < 255 && !CtrlHeld() && !EffectsOff()) {
    Image* parts = ImageTable[kParts];
    // The size is read through this pointer, so an empty entry has to be skipped.
    if (parts)
      Image::BlendAlphaFaded(BackBuffer(), 190, 198, parts, 0, 0, parts->Width(), parts->Height(),
                             static_cast<int>(255 - level));
    return;
  }
  musicState = 4;
}

void MusicRoom::BackGlow() {
  std::uint32_t a = 0;
  // `a` climbs to 180 over 1000 ms and is the angle of the half sine, so at 500 ms it reaches 90
  // and the restoring below begins.
  if (!GlowRunning(time, kGlowMs, 180, &a)) {
    musicState = 4;
    return;
  }
  const RECT& back = buttonRects[kBack - 1];
  // The glow builds up on itself over the first half, then falls on the clean button.
  if (a >= 90) Restore(back);
  PixelOps().AddBlendAlpha(BackBuffer(), back.left, back.top, ImageTable[kParts], kButtonLooks[kBack - 1].x,
                           kButtonLooks[kBack - 1].y, Width(back), Height(back), SineLevel(static_cast<int>(a), 180));
}
