/*
 * Steps through the start-up pictures, one piece of work per `Update`. State 0 loads every
 * picture, `Show` then runs the logo and the notice through the same three substeps of 3000 ms,
 * and a last fade brings up the title picture. Leaving drops the images and hands the scene to the
 * title mode.
 */
#include "screens/intro_sequence.h"

#include "frame/scene_state.h"
#include "graphics/image.h"
#include "screens/title_menu.h"

IntroSequence* TheIntroSequence = nullptr;

namespace {

// Image entries.
constexpr int kStartScreen = 0;  // the black window after start-up
constexpr int kLogo = 1;
constexpr int kWhite = 2;
constexpr int kNotice = 3;
constexpr int kTitlePicture = 6;

constexpr int kStepMs = 3000;
constexpr int kToTitleMs = 800;

// A hold ends on its time, Ctrl or the effects-off setting, with its picture
// on the back buffer.
bool Hold(ScreenTime& time, int picture, int duration) {
  // Returns false while the time runs, so the caller repeats the substep on the next frame.
  if (StepProgress(time, duration, 255) < 255 && !CtrlHeld() && !EffectsOff()) return false;
  Image::Copy(BackBuffer(), 0, 0, ImageTable[picture], 0, 0, 800, 600);
  StartStep(time);
  return true;
}

}  // namespace

IntroSequence::IntroSequence() { RepaintWholeWindow(); }

bool IntroSequence::Update(HWND window) {
  switch (state) {
    case 0: Load(window); break;
    case 1: Show(kStartScreen, kLogo, 2); break;
    case 2: Show(kWhite, kNotice, 3); break;
    case 3:
      if (Crossfade(time, ImageTable[kWhite], ImageTable[kTitlePicture], kToTitleMs)) state = 4;
      break;
    case 4: state = 6; break;
    case 6:
      DeleteImageEntries(kLogo, kTitlePicture);
      // Back to loading, so running the sequence again would build the deleted pictures anew.
      state = 0;
      if (gScene) gScene->mode = ModeTitle;
      break;
    default: break;
  }
  return true;
}

void IntroSequence::Load(HWND window) {
  SetImageEntry(kStartScreen, NewSnapshot(window));
  // Made at the screen's size first, then the logo takes its own.
  SetImageEntry(kLogo, NewFilled(window, 0));
  ImageTable[kLogo]->Load(window, "system\\logo_01.bmp");
  SetImageEntry(kWhite, NewFilled(window, 0x00FFFFFF));
  SetImageEntry(kNotice, NewPicture(window, "system\\warning.bmp"));
  // Read before the next line, which chooses the picture by it.
  endingSum = EndingSum();
  SetImageEntry(kTitlePicture, NewPicture(window, TitlePicture(endingSum)));
  StartStep(time);
  state = 1;
  substep = 0;
}

void IntroSequence::Show(int before, int picture, std::uint8_t nextState) {
  switch (substep) {
    case 0:
      if (Crossfade(time, ImageTable[before], ImageTable[picture], kStepMs)) substep = 1;
      break;
    case 1:
      if (Hold(time, picture, kStepMs)) substep = 2;
      break;
    case 2:
      // Both pictures end on white, which is why the notice can fade in from `kWhite` in state 2.
      if (Crossfade(time, ImageTable[picture], ImageTable[kWhite], kStepMs)) {
        state = nextState;
        // Reset together with the state, or the next picture would start at its fade-out.
        substep = 0;
      }
      break;
    default: break;
  }
}
