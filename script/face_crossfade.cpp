// The crossfade after a sprite was drawn with a face (op 74): the shown scene,
// layer 0, fades into a snapshot of the working scene, layer 1, which then
// becomes the shown scene.
#include "frame/input_state.h"
#include "graphics/transition.h"
#include "platform/clock.h"
#include "script/scene_images.h"
#include "script/script_engine.h"

namespace {

constexpr int kCrossfadeEffect = 39;
constexpr int kWindowTop = 436;

}  // namespace

void ScriptEngine::RunFaceCrossfade() {
  if (subState == 0) {
    windowShown = 0;
    if (gScene) gScene->dirtyRect = RECT{0, 0, kScreenWidth, kScreenHeight};
    Image* snapshot = CopyOfScreen(PageImage, ImageTable[1]);
    // The message window goes at once; the rest of the scene fades.
    if (WindowImage)
      Image::Copy(BackBuffer(), 0, kWindowTop, snapshot, 0, kWindowTop, WindowImage->Width(), WindowImage->Height());
    modeStart = static_cast<std::int32_t>(plat::timeGetTime());
    subState = 1;
  }
  if (subState == 1) {
    const bool cut = (gMouse && gMouse->ctrl) || effectsOff;
    const TimedLevel t = ComputeTimedLevel(static_cast<std::uint32_t>(modeStart), plat::timeGetTime(), effectTime);
    if (!cut && !t.done) {
      progressLevel = static_cast<std::int16_t>(t.level);
      RunTransition(kCrossfadeEffect, BackBuffer(), PageImage, ImageTable[0], 0, 0, 0, 0, kScreenWidth, kScreenHeight,
                    t.level, 0);
      return;
    }
    progressLevel = 255;
    subState = 2;
    return;
  }
  if (subState == 2) {
    Image::Copy(ImageTable[0], 0, 0, ImageTable[1], 0, 0, kScreenWidth, kScreenHeight);
    Image::Copy(BackBuffer(), 0, 0, PageImage, 0, 0, kScreenWidth, kScreenHeight);
    subState = 3;
    return;
  }
  StoreSceneMode(ModeScript);
  subState = 0;
}
