// The calendar day logo (ModeDayLogo): the day's number and month name fade
// in over the card, then the card fades to black.
#include <algorithm>
#include <cstdio>

#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/play_steps.h"
#include "script/script_engine.h"

using namespace play;

namespace {

constexpr int kDaySteps = 8;
// Black to the base, the base to the card, the number and the month drawn
// in, a hold, the card to black.
constexpr TimelineStep kTimeline[kDaySteps + 1] = {{0, 1},   {500, 2, 0, 1}, {500, 3, 1, 2}, {500, 4},       {1000, 5},
                                                   {500, 6}, {1000, 7},      {1000, 8},      {1000, 9, 2, 1}};
constexpr int kNumberY = 240, kMonthY = 282, kLogoY = 320;

void LoadDayPictures(int day) {
  const char* const patterns[] = {"system\\day_base_b.bmp", "system\\day_base.bmp",     "system\\02%02d.bmp",
                                  "system\\02%02db.bmp",    "system\\february%02d.bmp", "system\\february%02db.bmp",
                                  "system\\day_logo.bmp",   "system\\day_logo_b.bmp"};
  for (int layer = 1; layer <= 8; ++layer) {
    char path[64];
    std::snprintf(path, sizeof path, patterns[layer - 1], day);
    LoadLayer(layer, path);
  }
}

// Pictures are centred on x 400 and on the given y.
void BlendCentred(Image* target, int layer, int y, int opacity) {
  Image* picture = Layer(layer);
  if (!picture) return;
  const int w = picture->Width(), h = picture->Height();
  Image::BlendAlphaFaded(target, 400 - w / 2, y - h / 2, picture, 0, 0, w, h, opacity);
}

void Restore() { Image::Copy(BackBuffer(), 200, 200, Layer(2), 200, 200, 400, 200); }

// The strength of a picture coming in at twice the step's pace.
int Doubled(int level) { return std::min(2 * level, 255); }

// Steps 3 to 7, one frame; `f.ends` draws the step's end instead.
void DrawCardStep(int step, const StepFrame& f) {
  Image* back = BackBuffer();
  const int level = f.level;
  if (step != 7) Restore();
  switch (step) {
    case 3: BlendCentred(back, 4, kNumberY, f.ends ? 255 : level); return;
    case 4:
      if (!f.ends) BlendCentred(back, 4, kNumberY, 255 - level);
      BlendCentred(back, 3, kNumberY, f.ends ? 255 : Doubled(level));
      if (f.ends) BlendCentred(Layer(2), 3, kNumberY, 255);
      return;
    case 5:
      BlendCentred(back, 6, kMonthY, f.ends ? 255 : level);
      BlendCentred(back, 8, kLogoY, f.ends ? 255 : level);
      return;
    case 6:
      if (!f.ends) {
        BlendCentred(back, 6, kMonthY, 255 - level);
        BlendCentred(back, 8, kLogoY, 255 - level);
      }
      BlendCentred(back, 5, kMonthY, f.ends ? 255 : Doubled(level));
      BlendCentred(back, 7, kLogoY, f.ends ? 255 : Doubled(level));
      return;
    default:
      if (!f.ends) return;  // a hold
      // The finished card; its number goes in a second time.
      BlendCentred(Layer(2), 3, kNumberY, 255);
      BlendCentred(Layer(2), 5, kMonthY, 255);
      BlendCentred(Layer(2), 7, kLogoY, 255);
      NewLayer(1, 0);
      return;
  }
}

}  // namespace

void ScriptEngine::RunDayLogo() {
  if (subState == 0) {
    windowShown = 0;
    RepaintAll();
    NewLayerCopy(0, BackBuffer());
    LoadDayPictures(day);
    progressLevel = 0;
    modeStart = Stamp(Now());
    subState = 1;
    return;
  }
  if (subState > kDaySteps) {
    DeleteLayers(1, 8);
    ReturnToScript(subState);
    return;
  }
  const bool skip = CtrlHeld() || effectsOff;
  const int step = subState;
  if (!RunTimelineStep(kTimeline[step], modeStart, skip, progressLevel,
                       [step](const StepFrame& f) { DrawCardStep(step, f); }))
    return;
  subState = static_cast<std::uint8_t>(kTimeline[step].next);
  modeStart = Stamp(Now());
}
