// The text-card sequence (ModeTextCardSequence): three backgrounds cross
// white, the last one with a text picture over it.
#include <algorithm>

#include "data/config_data.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "script/play_steps.h"
#include "script/script_engine.h"

using namespace play;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// White to the first card and back (step 8), white to the second card, its
// overlay, back to white with the text, a hold, the held picture to white.
constexpr TimelineStep kTimeline[9] = {{0, 1},    {4500, 8, 0, 1}, {4500, 3, 0, 2}, {2000, 4},      {3000, 5},
                                       {4500, 6}, {4500, 7, 1, 0}, {0, 7},          {4500, 2, 1, 0}};

void DrawText(int opacity) { Image::BlendAlphaFaded(BackBuffer(), 140, 56, Layer(4), 0, 0, 510, 484, opacity); }

void Overlay(Image* target, int opacity) {
  Image::BlendAlphaFaded(target, 0, 0, Layer(3), 0, 0, kScreenW, kScreenH, opacity);
}

// Steps 3 to 5, one frame; `f.ends` draws the step's end instead.
void DrawTextStep(int step, const StepFrame& f) {
  Image* back = BackBuffer();
  switch (step) {
    case 3:  // the second picture over the second background, up to 254
      if (f.ends) {
        Overlay(Layer(2), 254);
      } else {
        CopyScreen(back, Layer(2));
        Overlay(back, static_cast<int>(f.elapsed * 254 / 2000));
      }
      return;
    case 4: {  // back to white, the text coming in meanwhile
      const int e = static_cast<int>(std::min<std::int64_t>(f.elapsed * 512 / 3000, 255));
      if (f.ends || e >= 255) {
        CopyScreen(back, Layer(0));
      } else {
        RunTransition(39, back, Layer(0), Layer(2), 0, 0, 0, 0, kScreenW, kScreenH, e, 0);
      }
      DrawText(f.ends ? 254 : static_cast<int>(2 * (f.elapsed * 127 / 3000)));
      return;
    }
    default:  // a hold; the picture shown becomes the next step's start
      if (f.ends) NewLayerCopy(1, back);
      return;
  }
}

}  // namespace

void ScriptEngine::RunTextCardSequence() {
  if (subState == 0) {
    NewLayer(0, kWhite);
    LoadLayer(1, "system\\ann_base.bmp");
    LoadLayer(2, "system\\ann_base02.bmp");
    LoadLayer(3, "system\\ann_base03.bmp");
    LoadLayer(4, "system\\ann_moji.bmp");
    panTime = Stamp(Now());
    subState = 1;
    return;
  }
  if (subState == 7 || subState > 8) {
    DeleteLayers(1, 4);
    gConfig.scriptMark = 2;
    ReturnToScript(subState);
    return;
  }
  const bool skip = CtrlHeld() || effectsOff;
  const int step = subState;
  if (!RunTimelineStep(kTimeline[step], panTime, skip, progressLevel,
                       [step](const StepFrame& f) { DrawTextStep(step, f); }))
    return;
  subState = static_cast<std::uint8_t>(kTimeline[step].next);
  panTime = Stamp(Now());
}
