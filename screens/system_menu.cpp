#include "screens/system_menu.h"

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "platform/clock.h"
#include "script/script_engine.h"

SystemMenu* TheSystemMenu = nullptr;

namespace {

// Image entries.
constexpr int kPage = 20;     // the tinted play screen, later with the whole menu
constexpr int kTint = 21;     // laid over play
constexpr int kStrip = 22;    // the text strip at the left, 140 x 600
constexpr int kPlay = 23;     // the play screen as it was
constexpr int kPicture = 24;  // 276 x 270, at the bottom right
constexpr int kParts = 25;    // per button a highlighted label, a plain one, a glow; the line

constexpr int kTintMs = 300;
constexpr int kSlideMs = 200;
constexpr int kLabelsMs = 300;
constexpr int kLineMs = 100;
constexpr int kHoverMs = 150;
constexpr int kCloseMs = 500;
constexpr int kGlideMs = 150;

constexpr int kRowY[SystemMenu::kButtons] = {195, 233, 271, 309, 347};
constexpr int kLineY[4] = {230, 269, 308, 347};
constexpr int kLabelH = 38;
// The key step puts the cursor 20 pixels inside each button's right edge.
constexpr POINT kKeyPoints[SystemMenu::kButtons] = {{768, 211}, {768, 249}, {768, 287}, {768, 327}, {768, 363}};
constexpr SceneMode kOpens[4] = {ModeSave, ModeLoad, ModeBacklog, ModeConfig};

// The quit panel runs the exit menu's steps under these numbers; cancel
// comes back to the input step.
constexpr ExitMenuStates kQuitStates{10, 11, 12, 13, 14, 15, 20, 21, 22, 30, 4, true};

int LabelY(int button) { return kLabelH * (button - 1); }

void Restore(int x, int y, int w, int h) { Image::Copy(BackBuffer(), x, y, ImageTable[kPage], x, y, w, h); }

void AddGlow(int button, int level) {
  if (GlobalPixelOps)
    GlobalPixelOps->AddBlendAlpha(BackBuffer(), 630, kRowY[button - 1], ImageTable[kParts], 350, LabelY(button), 159,
                                  kLabelH, level);
}

}  // namespace

SystemMenu::SystemMenu()
    : buttonRects{{738, 200, 788, 228},
                  {738, 238, 788, 266},
                  {708, 276, 788, 304},
                  {670, 316, 788, 344},
                  {750, 352, 788, 380}},
      quit(kQuitStates) {}

bool SystemMenu::Update(HWND window) {
  switch (state) {
    case 0: Enter(window); break;
    case 1:
      if (Crossfade(time, ImageTable[kPlay], ImageTable[kPage], kTintMs)) state = 2;
      break;
    case 2: SlideIn(window); break;
    case 3: ShowButtons(window); break;
    case 4: HandleInput(window); break;
    case 5:
      // Back to play as it was when the menu opened.
      if (Crossfade(time, ImageTable[kPage], MenuBackdrop ? MenuBackdrop : ImageTable[kPlay], kCloseMs)) state = 6;
      break;
    case 6: Dispatch(window); break;
    case 10: OpenQuitPanel(window); break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 20:
    case 21:
    case 22: RunQuitPanel(window); break;
    case 30: GlideCursor(window); break;
    default: break;
  }
  return true;
}

void SystemMenu::Enter(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kPage, NewSnapshot(window));
  SetImageEntry(kTint, NewPicture(window, "system\\sys_m_base.bmp"));
  SetImageEntry(kStrip, NewPicture(window, "system\\sys_m_moji.bmp"));
  SetImageEntry(kPlay, NewSnapshot(window));
  SetImageEntry(kPicture, NewPicture(window, "system\\sys_m_p01.bmp"));
  SetImageEntry(kParts, NewPicture(window, "system\\sys_m_p02.bmp"));
  Image::BlendAlpha(ImageTable[kPage], 0, 0, ImageTable[kTint], 0, 0, 800, 600);
  hoverStage = 0;
  gMouse->right = 0;  // the click that opened the menu
  StartStep(time);
  state = 1;
}

void SystemMenu::SlideIn(HWND) {
  const std::uint32_t a = StepProgress(time, kSlideMs, 254);
  if (a < 254 && !CtrlHeld() && !EffectsOff()) {
    // The strip grows out of the left edge; the picture comes 38 pixels up
    // and left as it fades in.
    Restore(0, 0, 134, 600);
    Restore(524, 330, 276, 270);
    const int c = static_cast<int>(a * 134 / 256), b = static_cast<int>(a * 38 / 256);
    Image::BlendAlphaFaded(BackBuffer(), 0, 0, ImageTable[kStrip], 140 - c, 0, c, 600, static_cast<int>(a * a / 256));
    Image::BlendAlphaFaded(BackBuffer(), 562 - b, 368 - b, ImageTable[kPicture], 0, 0, 276, 270, static_cast<int>(a));
    return;
  }
  Image::BlendAlpha(ImageTable[kPage], 0, 0, ImageTable[kStrip], 0, 0, 140, 600);
  Image::BlendAlpha(ImageTable[kPage], 524, 330, ImageTable[kPicture], 0, 0, 276, 270);
  Restore(0, 0, 800, 600);
  StartStep(time);
  lines[0].started = true;
  lines[0].start = time.start;
  state = 3;
}

void SystemMenu::DrawLabelsSliding(std::uint32_t a) {
  const int x = 656 - static_cast<int>(a * 26 / 256);
  for (int k = 1; k <= kButtons; ++k)
    Image::BlendAlphaFaded(BackBuffer(), x, kRowY[k - 1], ImageTable[kParts], 190, LabelY(k), 160, kLabelH,
                           static_cast<int>(a));
}

void SystemMenu::DrawLines(std::uint32_t a) {
  // Each line slides 200 pixels to the left in 100 ms; the next one starts
  // when it is past half way.
  for (int k = 0; k < 4; ++k) {
    Line& line = lines[k];
    if (!line.started) continue;
    // c = elapsed x 255 / 100, taken up to twice that so that passing 255 shows.
    ScreenTime since{line.start};
    const std::uint32_t c = StepProgress(since, 2 * kLineMs, 2 * 255);
    line.length = c > 255 ? 200 : static_cast<int>(c * 200 / 256);
    if (line.length > 127 && k < 3 && !lines[k + 1].started) {
      lines[k + 1].started = true;
      lines[k + 1].start = plat::timeGetTime();
    }
    Image::BlendAlphaFaded(BackBuffer(), 640 - line.length, kLineY[k], ImageTable[kParts], 150, 224, 360, 4,
                           static_cast<int>(a));
  }
}

void SystemMenu::ShowButtons(HWND) {
  const std::uint32_t a = StepProgress(time, kLabelsMs, 255);
  if (a < 255 && !CtrlHeld() && !EffectsOff()) {
    Restore(0, 0, 800, 600);
    DrawLabelsSliding(a);
    DrawLines(a);
    return;
  }
  for (int y : kLineY) Image::BlendAlpha(ImageTable[kPage], 440, y, ImageTable[kParts], 150, 224, 360, 4);
  for (int k = 1; k <= kButtons; ++k)
    Image::BlendAlpha(ImageTable[kPage], 630, kRowY[k - 1], ImageTable[kParts], 190, LabelY(k), 160, kLabelH);
  Restore(0, 0, 800, 600);
  gMouse->right = 0;
  hover = previousHover = 0;
  if (gConfig.cursorWarp) {
    StartGlide(glide, time, buttonRects[kSave - 1], 4);
    state = 30;
  } else {
    StartStep(time);
    state = 4;
  }
}

void SystemMenu::ShowHover() {
  if (hoverStage == 0 || hover == 0) return;
  const int y = kRowY[hover - 1];
  if (hoverStage == 1) {
    // The label slides 12 pixels to the left as it and its glow come up.
    const std::uint32_t l = StepProgress(hoverTime, kHoverMs, 12);
    if (l < 12) {
      const int h = static_cast<int>(StepProgress(hoverTime, kHoverMs, 254));
      Restore(440, y, 359, kLabelH);
      Image::BlendAlphaFaded(BackBuffer(), 452 - static_cast<int>(l), y, ImageTable[kParts], 0, LabelY(hover), 190,
                             kLabelH, h);
      AddGlow(hover, h);
      return;
    }
    hoverStage = 2;
  }
  Restore(440, y, 359, kLabelH);
  Image::BlendAlpha(BackBuffer(), 440, y, ImageTable[kParts], 0, LabelY(hover), 190, kLabelH);
  AddGlow(hover, 254);
}

void SystemMenu::HandleInput(HWND window) {
  previousHover = hover;
  hover = HoveredButton(buttonRects, kButtons);
  hover = KeyStep(window, hover, kButtons, kKeyPoints);
  if (hover != previousHover) {
    Restore(440, 195, 359, 190);
    hoverStage = hover != 0 ? 1 : 0;
    StartStep(hoverTime);
  }
  ShowHover();
  if (hover != 0 && gMouse->left) {
    PlayMenuSound("se\\sys_010.ogg");
    gMouse->left = 0;
    StartStep(time);
    state = 6;
  } else if (gMouse->right) {
    gMouse->right = 0;
    StartStep(time);
    state = 5;
    hover = 0;
  }
}

void SystemMenu::Dispatch(HWND) {
  if (hover == kQuit) {
    state = 10;  // the menu's pictures stay under the panel
    return;
  }
  state = 0;
  DeleteImageEntries(kPage, kPicture);
  // The opener's previous mode stays, so that these screens close straight
  // back into play.
  if (hover >= kSave && hover <= kSettings) {
    gEngine->openedFromPlay = 1;
    gScene->mode = kOpens[hover - 1];
  } else {
    gScene->mode = gScene->previousMode;
  }
}

void SystemMenu::OpenQuitPanel(HWND window) {
  hoverStage = 0;
  RepaintWholeWindow();
  quit.panelHover = quit.previousPanelHover = 0;
  quit.buttonHover = quit.previousButtonHover = 0;
  quitShown = true;
  RunQuitPanel(window);
}

void SystemMenu::RunQuitPanel(HWND window) {
  quit.state = state;
  quit.Update(window);
  state = quit.state;
  if (state == 4) quitShown = false;  // cancelled: the menu as it was
  if (gScene->mode != ModeSystemMenu) state = 0;
}

void SystemMenu::GlideCursor(HWND window) {
  if (quitShown) {
    RunQuitPanel(window);
  } else if (StepGlide(glide, time, window, kGlideMs)) {
    state = glide.nextState;
  }
}
