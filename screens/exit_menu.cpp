/*
 * Runs the exit panels as a state machine. `Update` compares `state` with the numbers in `states_`
 * and runs one step per call, so the same steps serve two owners with different numbering. `Enter`
 * fills image entries 30 to 32, and the later steps compose the back buffer from them. The steps
 * share `time`, which is restarted when a click or a finished sink hands over to the next one.
 * `buttonHover` outlives its panel: the question step uses it to choose the picture, and `Confirm`
 * to choose what yes does.
 */
#include "screens/exit_menu.h"

#include <algorithm>

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "graphics/sin_table.h"
#include "platform/window.h"
#include "script/script_engine.h"

ExitMenu* TheExitMenu = nullptr;

// A button of a panel: where it is drawn, and its highlighted and glowing
// looks in the panel picture.
struct ExitButtonLook {
  // The size serves the highlighted and the glowing look alike; only their source corners differ.
  int x, y, w, h;
  int litX, litY, glowX, glowY;
};

namespace {

// Image entries.
constexpr int kScreen = 30;  // the screen to return to
constexpr int kPanel = 31;   // the panels and their buttons
constexpr int kDark = 32;    // the screen darkened

constexpr int kFadeMs = 300;
constexpr int kSlideMs = 300;
constexpr int kSinkMs = 500;
constexpr int kGlideMs = 150;
constexpr char kClick[] = "sys_a002.ogg";

// Every panel stands at (234, 233) once in; each is 332 x 181 in the panel
// picture.
constexpr int kPanelX = 234, kPanelY = 233, kPanelW = 332, kPanelH = 181;
constexpr int kButtonPanelX = 332;  // source x of the button panel (y 0)

constexpr ExitButtonLook kButtons[3] = {
    {295, 262, 213, 34, 332, 181, 332, 251},  // title
    {306, 330, 190, 36, 332, 215, 332, 285},  // quit
    {475, 381, 70, 30, 545, 181, 545, 215},   // cancel
};
// The no button glows from two pixels left of its highlight.
constexpr ExitButtonLook kAnswers[2] = {
    {294, 309, 102, 45, 332, 321, 332, 321},  // yes
    {422, 309, 94, 45, 434, 321, 432, 321},   // no
};

// In field order, so confirm is 10, glide 22 and `cancelled` 6. That last number equals `kLeave`,
// which is how a cancel reaches the leaving branch of `Update`.
constexpr ExitMenuStates kOwnStates{0, 1, 2, 3, 4, 5, 10, 11, 12, 22, 6, false};
constexpr std::uint8_t kLeave = 6;

// Source and destination share their coordinates, so a patch of any size lines up with the dark
// screen around it.
void Restore(int x, int y, int w, int h) { Image::Copy(BackBuffer(), x, y, ImageTable[kDark], x, y, w, h); }
void ShowDark() { Restore(0, 0, 800, 600); }
void ShowScreenAgain() { Image::Copy(BackBuffer(), 0, 0, ImageTable[kScreen], 0, 0, 800, 600); }
void DrawPanel(int sx, int sy) {
  Image::BlendAlpha(BackBuffer(), kPanelX, kPanelY, ImageTable[kPanel], sx, sy, kPanelW, kPanelH);
}
void DrawLit(const ExitButtonLook& b) {
  Image::BlendAlpha(BackBuffer(), b.x, b.y, ImageTable[kPanel], b.litX, b.litY, b.w, b.h);
}

// `kClick` carries no folder, so the base directory has to be set before the sound is asked for.
void PlayClick() {
  SetBaseDir(ResourceDir(ResourceSe));
  PlayMenuSound(kClick);
}

// The screen as it is now, every channel at 127/256.
Image* NewDarkened(HWND window) {
  // The black picture is needed only for the blend and is deleted here; the darkened one passes to
  // the caller, which puts it in an image entry.
  Image* dark = NewSnapshot(window);
  Image* black = NewFilled(window, 0);
  Image::StretchCrossFade(dark, 0, 0, 800, 600, black, 0, 0, 0, 800, 600, 128);
  delete black;
  return dark;
}

}  // namespace

ExitMenu::ExitMenu() : ExitMenu(kOwnStates) {}

ExitMenu::ExitMenu(const ExitMenuStates& states)
    : state(states.enter),
      buttonRects{{295, 262, 508, 296}, {306, 330, 496, 366}, {475, 381, 545, 411}},
      answerRects{{294, 309, 396, 354}, {422, 309, 516, 354}},
      states_(states) {}

// The state numbers are members known only at run time, so they can't be switch labels. A number
// that matches no branch, such as `kClosing`, makes the call do nothing.
bool ExitMenu::Update(HWND window) {
  const ExitMenuStates& s = states_;
  if (state == s.enter) {
    Enter(window);
  } else if (state == s.darken) {
    if (Crossfade(time, ImageTable[kScreen], ImageTable[kDark], kFadeMs)) state = s.panelIn;
  } else if (state == s.panelIn) {
    ShowPanel(window);
  } else if (state == s.buttons) {
    HandleInput(window);
  } else if (state == s.press) {
    PressButton(window);
  } else if (state == s.act) {
    ActOnButton(window);
  } else if (state == s.confirm) {
    HandleConfirm(window);
  } else if (state == s.pressConfirm) {
    PressConfirm(window);
  } else if (state == s.decide) {
    Confirm(window);
  } else if (state == s.glide) {
    GlideCursor(window);
  } else if (!s.inSystemMenu && state == kLeave) {
    // Tested only outside the system menu, because 6 is this screen's own number and `states_`
    // doesn't reserve it for the other owner.
    ShowScreenAgain();
    LeaveScreen(kScreen, 34, gScene->previousMode);
  }
  return true;
}

void ExitMenu::Enter(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kScreen, NewSnapshot(window));
  // `Confirm` makes the same test to choose between the scene replay and the title, so the two
  // should change together.
  const bool replay = !states_.inSystemMenu && gEngine->replayMode;
  SetImageEntry(kPanel, NewPicture(window, replay ? "system\\EXIT_P01.bmp" : "system\\EXIT_P.bmp"));
  SetImageEntry(kDark, NewDarkened(window));
  StartStep(time);
  state = states_.darken;
}

// Called each frame until it returns true. Position follows the progress b and opacity its square,
// so the panel moves ahead of its brightness: at b = 128 it stands at 199 + 17 = 216 with opacity
// 64.
bool ExitMenu::SlideIn(int sx, int sy) {
  const std::uint32_t b = StepProgress(time, kSlideMs, 255);
  if (b < 255 && !CtrlHeld() && !EffectsOff()) {
    // The strip is 215 high, the panel's 181 plus the 34 pixels of travel, so no earlier position
    // leaves a trace.
    Restore(kPanelX, 199, kPanelW, 215);
    Image::BlendAlphaFaded(BackBuffer(), kPanelX, 199 + static_cast<int>(b * 34 / 256), ImageTable[kPanel], sx, sy,
                           kPanelW, kPanelH, static_cast<int>(b * b / 256));
    return false;
  }
  // Also reached early through Ctrl or the effects-off setting, so the end position is drawn in
  // full here.
  ShowDark();
  DrawPanel(sx, sy);
  return true;
}

void ExitMenu::ShowPanel(HWND) {
  if (!SlideIn(kButtonPanelX, 0)) return;
  // A panel comes in with nothing lit, so the first hover draws its button.
  buttonHover = previousButtonHover = 0;
  GlideOrGo(buttonRects[kTitle - 1], states_.buttons);
}

void ExitMenu::HandleInput(HWND) {
  previousButtonHover = buttonHover;
  buttonHover = HoveredButton(buttonRects, 3);
  // Drawing happens only on a change. The whole panel is rebuilt from the dark screen first, since
  // the highlight is blended on and would otherwise stay under the next one.
  if (buttonHover != previousButtonHover) {
    Restore(kPanelX, kPanelY, kPanelW, kPanelH);
    DrawPanel(kButtonPanelX, 0);
    if (buttonHover != 0) DrawLit(kButtons[buttonHover - 1]);
  }
  if (buttonHover != 0 && gMouse->left) {
    gMouse->left = 0;
  } else if (gMouse->right) {
    gMouse->right = 0;
    // A right click means cancel wherever the cursor is, and `PressButton` then glows that button.
    buttonHover = kCancel;
  } else {
    return;
  }
  PlayClick();
  StartStep(time);
  state = states_.press;
}

bool ExitMenu::Sink(int sx, int sy, const ExitButtonLook& glow) {
  std::uint32_t p = 0;
  if (GlowRunning(time, kSinkMs, 255, &p)) {
    const int a = time.elapsed;  // under 500 while it runs
    // The glow is a half sine over the first 150 ms: at 75 ms the angle is 90 and the level peaks
    // at 128. From 150 ms on the angle is held at 180, which keeps the level from going negative.
    const int level = static_cast<int>(SinDeg(std::min(a * 180 / 150, 180)) * 128);
    // The angle reaches only about 75 degrees by the end. At 300 ms it is 45, a drop of 24 pixels;
    // the drop stays below 34, so the 215-pixel restore covers it.
    const int drop = static_cast<int>(SinDeg(a * 90 / 300 / 2) * 34);
    Restore(kPanelX, kPanelY, kPanelW, 215);
    Image::BlendAlphaFaded(BackBuffer(), kPanelX, kPanelY + drop, ImageTable[kPanel], sx, sy, kPanelW, kPanelH,
                           255 - static_cast<int>(p));
    if (GlobalPixelOps)
      GlobalPixelOps->AddBlendAlpha(BackBuffer(), glow.x, glow.y + drop, ImageTable[kPanel], glow.glowX, glow.glowY,
                                    glow.w, glow.h, level);
    return false;
  }
  ShowDark();
  StartStep(time);
  return true;
}

void ExitMenu::PressButton(HWND) {
  // The number indexes `kButtons` after subtracting 1, so anything outside 1 to 3 becomes cancel.
  if (buttonHover < kTitle || buttonHover > kCancel) buttonHover = kCancel;
  if (Sink(kButtonPanelX, 0, kButtons[buttonHover - 1])) state = states_.act;
}

void ExitMenu::ActOnButton(HWND) {
  if (buttonHover == kCancel) {
    if (!Crossfade(time, ImageTable[kDark], ImageTable[kScreen], kFadeMs)) return;
    RepaintWholeWindow();
    ShowScreenAgain();
    // The system menu goes on under its own pictures; this screen leaves
    // on the next frame.
    if (states_.inSystemMenu) DeleteImageEntries(kScreen, 34);
    state = states_.cancelled;
    return;
  }
  if (!SlideIn(0, QuestionY())) return;
  panelHover = previousPanelHover = 0;
  GlideOrGo(answerRects[kYes - 1], states_.confirm);
}

void ExitMenu::HandleConfirm(HWND) {
  previousPanelHover = panelHover;
  panelHover = HoveredButton(answerRects, 2);
  if (panelHover != previousPanelHover) {
    // The source offset (55, 70) is the patch corner (289, 303) less the panel corner (234, 233).
    // The patch spans both answers, so a single blend puts back whichever was lit.
    Image::BlendAlpha(BackBuffer(), 289, 303, ImageTable[kPanel], 55, QuestionY() + 70, 235, 55);
    if (panelHover != 0) DrawLit(kAnswers[panelHover - 1]);
  }
  if (panelHover != 0 && gMouse->left) {
    gMouse->left = 0;
  } else if (gMouse->right) {
    gMouse->right = 0;
    panelHover = kNo;
  } else {
    return;
  }
  PlayClick();
  StartStep(time);
  state = states_.pressConfirm;
}

void ExitMenu::PressConfirm(HWND) {
  if (panelHover != kYes) panelHover = kNo;
  if (Sink(0, QuestionY(), kAnswers[panelHover - 1])) state = states_.decide;
}

void ExitMenu::Confirm(HWND window) {
  // No slides the button panel in again, and `ShowPanel` then clears the kept `buttonHover`.
  if (panelHover != kYes) {
    ShowDark();
    StartStep(time);
    state = states_.panelIn;
    return;
  }
  if (buttonHover == kQuit) {
    // Set before the window is asked to close, so further calls of `Update` find no step to run.
    state = kClosing;
    // Held back until this frame has returned; the tear-down follows.
    plat::DestroyWindow(window);
    return;
  }
  state = states_.enter;
  DeleteImageEntries(kScreen, 46);
  // The openers have stopped the script's sound effect as a rule; whatever
  // still plays there stops here.
  StopSeSlot(1);
  gScene->loopSeName[0] = '\0';
  gScene->mode = !states_.inSystemMenu && gEngine->replayMode ? ModeSceneReplay : ModeTitle;
}

void ExitMenu::GlideCursor(HWND window) {
  if (StepGlide(glide, time, window, kGlideMs)) state = glide.nextState;
}

void ExitMenu::GlideOrGo(const RECT& target, std::uint8_t next) {
  if (gConfig.cursorWarp) {
    StartGlide(glide, time, target, next);
    state = states_.glide;
  } else {
    StartStep(time);
    state = next;
  }
}

// The two questions lie one above the other in the panel picture, title at 0 and quit at 181. This
// relies on `buttonHover` staying unchanged from the click until the answer is decided.
int ExitMenu::QuestionY() const { return buttonHover == kQuit ? 181 : 0; }
