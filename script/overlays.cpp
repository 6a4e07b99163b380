// The moving overlays laid over the composed scene (op 82 starts the noise
// or the cloud band, op 83 stops it), the bytes that travel with saves (ops
// 51, 52, 63, 73), and the message window drawn over the composed frame.
#include "script/overlays.h"

#include "platform/clock.h"
#include "script/scene_images.h"
#include "script/script_engine.h"

namespace {

// Noise: 18 cells of 400x300, 3 to a row, stretched over the screen's middle.
constexpr int kNoiseCells = 18, kNoiseColumns = 3, kNoiseCellWidth = 400, kNoiseCellHeight = 300;
constexpr int kNoiseTop = 75, kNoiseHeight = 450;
constexpr std::uint32_t kNoiseStepMs = 66;
// Clouds: picture rows 75 to 454 scroll right through the screen's band from
// y 110, one pixel a step, wrapping at 800.
constexpr int kCloudSourceTop = 75, kCloudTop = 110, kCloudHeight = 380;
constexpr std::uint32_t kCloudStepMs = 166;

constexpr int kWindowTop = 436;

// True once more than `stepMs` have passed since the overlay's last step;
// the step's time becomes now.
bool OverlayStepDue(std::int32_t& lastStep, std::uint32_t stepMs) {
  const std::uint32_t now = plat::timeGetTime();
  if (plat::Elapsed(static_cast<std::uint32_t>(lastStep), now) <= stepMs) return false;
  lastStep = static_cast<std::int32_t>(now);
  return true;
}

// A command that stores its b3 (a negative one too, unless `keepNegative`).
std::uint32_t StoreB3(ScriptCommand& c, std::uint8_t& field, bool keepNegative = false) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (!keepNegative || static_cast<std::int8_t>(c.B3()) >= 0) field = c.B3();
  return next;
}

}  // namespace

using E = ScriptEngine;

// A negative day keeps the one shown.
std::uint32_t E::OpSetDay(ScriptCommand& c) { return StoreB3(c, day, true); }
std::uint32_t E::OpSetWeather(ScriptCommand& c) { return StoreB3(c, weather); }
std::uint32_t E::OpSetParticles(ScriptCommand& c) { return StoreB3(c, particleKind); }
std::uint32_t E::OpParticleByte(ScriptCommand& c) { return StoreB3(c, auxSwitch); }

std::uint32_t E::OpOverlayStart(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  overlayKind = c.B2();
  overlayFrame = 0;
  overlayTime = 0;
  // Other kinds keep whatever picture there is. The names are relative to the
  // current directory.
  if (overlayKind == kNoise) LoadPicture(MovingOverlayImage, "bmp\\noise.bmp");
  if (overlayKind == kClouds) LoadPicture(MovingOverlayImage, "bmp\\cloud.bmp");
  overlayTime = static_cast<std::int32_t>(plat::timeGetTime());
  return next;
}

std::uint32_t E::OpOverlayStop(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  overlayKind = kNoOverlay;
  overlayFrame = 0;
  overlayTime = 0;
  DeleteImage(MovingOverlayImage);
  return next;
}

void DrawCloudBand(ScriptEngine& e, bool restoreBand) {
  Image* clouds = MovingOverlayImage;
  if (!clouds) return;
  const int o = e.overlayFrame;
  Image* screen = BackBuffer();
  if (restoreBand) Image::Copy(screen, 0, kCloudTop, ImageTable[0], 0, kCloudTop, kScreenWidth, kCloudHeight);
  // The picture's right part enters at the left edge, its left part follows.
  Image::StretchBlendAlphaFaded(screen, 0, kCloudTop, o, kCloudHeight, clouds, kScreenWidth - o, kCloudSourceTop, o,
                                kCloudHeight, 255);
  Image::StretchBlendAlphaFaded(screen, o, kCloudTop, kScreenWidth - o, kCloudHeight, clouds, 0, kCloudSourceTop,
                                kScreenWidth - o, kCloudHeight, 255);
  if (OverlayStepDue(e.overlayTime, kCloudStepMs)) e.overlayFrame = (o + 1) % kScreenWidth;
}

bool ScriptEngine::DrawCloudOverlay() {
  DrawCloudBand(*this, true);
  return true;
}

void DrawNoiseOverlay(ScriptEngine& e) {
  Image* noise = MovingOverlayImage;
  if (!noise) return;
  const int cell = e.overlayFrame;
  Image::StretchBlendAlphaFaded(BackBuffer(), 0, kNoiseTop, kScreenWidth, kNoiseHeight, noise,
                                cell % kNoiseColumns * kNoiseCellWidth, cell / kNoiseColumns * kNoiseCellHeight,
                                kNoiseCellWidth, kNoiseCellHeight, 255);
  if (OverlayStepDue(e.overlayTime, kNoiseStepMs)) e.overlayFrame = (cell + 1) % kNoiseCells;
}

void ScriptEngine::DrawWindowOverlay() {
  const SceneMode mode = gScene ? gScene->mode : ModeScript;
  if ((mode != ModeMessage && mode != ModePageEnd) || !windowShown) return;
  if (windowStyle == 2) {
    BackBuffer()->FillRect(740, 544, 60, 56, 0);
    DrawClickWaitIcon(740, 552);
    return;
  }
  if (windowStyle == 1) {
    if (windowHidden) return;
    DrawWindowButtonPressed(hoveredButton, 0);
    if (mode == ModeMessage) {
      DrawClickWaitIcon(penX + 20, penY + 8);
    } else {
      DrawClickWaitIcon(penX - 22, penY + 8);
    }
    if (buttonPressed) DoWindowButtonAction();
    return;
  }
  if (WindowComposite)
    Image::BlendAlpha(BackBuffer(), 0, kWindowTop, WindowComposite, 0, 0, WindowComposite->Width(),
                      WindowComposite->Height());
  if (WindowButtonsImage)
    Image::BlendAlpha(BackBuffer(), 0, kWindowTop, WindowButtonsImage, 0, 0, WindowButtonsImage->Width(),
                      WindowButtonsImage->Height());
  DrawWindowButtonPressed(hoveredButton, 0);
  if (buttonPressed) DoWindowButtonAction();
  DrawClickWaitIcon(735, 560);
}
