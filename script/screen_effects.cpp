// Timed screen effects (op 21): the picture shaken in steps, colour flashes,
// the bouncing message window, raster waves and the layer filters.
#include <algorithm>
#include <cstdint>

#include "data/config_data.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/layer_filter.h"
#include "script/play_steps.h"
#include "script/script_engine.h"

using namespace play;

void ApplyLayerFilter(std::uint8_t filter, Image* target, Image* source) {
  if (filter == kFilterNegative) Image::CopyInverted(target, 0, 0, source, 0, 0, kScreenW, kScreenH);
  if (filter == kFilterSecond) CopyScreen(target, source);
}

namespace {

constexpr int kScratchLayer = 31;  // the filtered copy of layer 1

// One copy from layer 0 onto the back buffer: to (x, y) from (sx, sy).
struct Shift {
  int x, y, sx, sy, w, h;
};
constexpr Shift kWhole{0, 0, 0, 0, kScreenW, kScreenH};
// Kinds 0 to 2 by phase: both ways, sideways, up and down.
constexpr Shift kShakeSteps[3][4] = {
    {{0, 0, 16, 16, 784, 584}, {16, 16, 0, 0, 784, 584}, {16, 0, 0, 16, 784, 584}, {0, 16, 16, 0, 784, 584}},
    {{0, 0, 16, 0, 784, 600}, kWhole, {16, 0, 0, 0, 784, 600}, kWhole},
    {{0, 0, 0, 16, 800, 584}, kWhole, {0, 16, 0, 0, 800, 584}, kWhole},
};

// Kinds 6, 14 and 15: the strip restored under the window, and where the
// window is blended in each phase.
struct Bounce {
  int restoreY;
  bool windowWidth;  // the restore is the window's width wide, else 800
  int extraHeight;   // added to the window's height, or the whole height without it
  bool addsWindowHeight;
  POINT at[4];
};
constexpr Bounce kBounce6{428, true, 172, false, {{0, 428}, {0, 436}, {0, 444}, {0, 436}}};
constexpr Bounce kBounce14{436, false, 0, true, {{-8, 436}, {0, 436}, {8, 436}, {0, 436}}};
constexpr Bounce kBounce15{428, false, 8, true, {{-8, 428}, {8, 444}, {8, 428}, {-8, 444}}};

const Bounce* BounceOf(int kind) {
  switch (kind) {
    case 6: return &kBounce6;
    case 14: return &kBounce14;
    case 15: return &kBounce15;
    default: return nullptr;
  }
}

std::uint32_t FlashColour(int kind) {
  switch (kind) {
    case 3: return 0xFFFFFF;
    case 4: return 0xAE0000;
    default: return 0x00C0FF;
  }
}

// The step period of the kinds that change phase on the clock; 0 for the
// others.
std::uint32_t StepPeriod(int kind) {
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 14:
    case 15: return 96;
    case 3:
    case 4:
    case 5:
    case 10:
    case 12: return 120;
    default: return 0;
  }
}

bool KeepsLayer1(int kind) { return kind == 11 || kind == 13; }

void BlendWindow(int x, int y) {
  if (WindowImage)
    Image::BlendAlpha(BackBuffer(), x, y, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height());
}

// The typed text is wiped from the window while it bounces.
void ResetWindowComposite(int dirtyTop) {
  if (gScene) gScene->dirtyRect = RECT{0, dirtyTop, kScreenW, kScreenH};
  if (WindowImage && WindowComposite)
    Image::Copy(WindowComposite, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height());
}

void Prepare(ScriptEngine& e, int kind) {
  if (KeepsLayer1(kind)) {
    const std::uint8_t filter = kind == 11 ? kFilterNegative : kFilterSecond;
    ApplyLayerFilter(filter, NewLayer(kScratchLayer, 0), Layer(1));
    e.layerFilter = filter;
    return;
  }
  Image* working = NewLayer(1, 0);
  switch (kind) {
    case 0:
    case 1:
    case 2: CopyScreen(working, Layer(0)); return;
    case 3:
    case 4:
    case 5:
      working->FillRect(0, 0, kScreenW, kScreenH, FlashColour(kind));
      CopyScreen(BackBuffer(), ImageTable[65]);
      return;
    case 6:
    case 15: ResetWindowComposite(428); return;
    case 14: ResetWindowComposite(436); return;
    case 7:
    case 8:
    case 9: CopyScreen(BackBuffer(), Layer(0)); return;
    case 10: ApplyLayerFilter(kFilterNegative, working, Layer(0)); return;
    case 12: ApplyLayerFilter(kFilterSecond, working, Layer(0)); return;
    default: return;
  }
}

void DrawBounce(const Bounce& b, int phase) {
  const int w = b.windowWidth ? (WindowImage ? WindowImage->Width() : 0) : kScreenW;
  const int h = b.extraHeight + (b.addsWindowHeight && WindowImage ? WindowImage->Height() : 0);
  Image::Copy(BackBuffer(), 0, b.restoreY, Layer(0), 0, b.restoreY, w, h);
  BlendWindow(b.at[phase].x, b.at[phase].y);
}

// Row `sy` of layer 0 to row `y` of the back buffer, moved right by d (or
// left, cut at the left edge, when d is negative).
void ShiftRow(int y, int sy, int d) {
  if (d > 0) {
    Image::Copy(BackBuffer(), d, y, Layer(0), 0, sy, kScreenW, 1);
  } else {
    Image::Copy(BackBuffer(), 0, y, Layer(0), -d, sy, kScreenW + d, 1);
  }
}

int Swing(double degrees, int amplitude) { return static_cast<int>(Sine(degrees) * amplitude); }

// Kinds 7 to 9. The swing grows over the first fifth of the effect; the wave
// moves by frames, not by time.
void DrawWave(ScriptEngine& e, int kind) {
  const std::int64_t elapsed = ElapsedSince(e.modeStart), divisor = e.runTime / 5 + 1;
  const int a = static_cast<int>(std::min<std::int64_t>(elapsed * 32 / divisor, 32));
  const int b = static_cast<int>(std::min<std::int64_t>(elapsed * 24 / divisor, 24));
  const double c = e.effectTime;
  for (int y = 0; y < kScreenH; ++y) {
    const int d = Swing(c + y, a);
    if (kind == 7) {
      ShiftRow(y, y, d);
      continue;
    }
    const int s = kind == 8 ? y + d : y + Swing(c - y + 600, b);
    if (s <= 0 || s >= kScreenH) continue;  // rows from outside keep what the back buffer held
    ShiftRow(y, s, kind == 8 ? 0 : d);
  }
  e.effectTime += kind == 8 ? 3 : 2;
}

void DrawFrame(ScriptEngine& e, int kind) {
  const std::uint32_t period = StepPeriod(kind);
  if (period && ElapsedSince(e.panTime) > period) {
    ++e.effectTime;
    e.panTime = Stamp(Now());
  }
  const int phase = e.effectTime & 3;
  switch (kind) {
    case 0:
    case 1:
    case 2: {
      const Shift& s = kShakeSteps[kind][phase];
      Image::Copy(BackBuffer(), s.x, s.y, Layer(0), s.sx, s.sy, s.w, s.h);
      return;
    }
    case 3:
    case 4:
    case 5:
    case 10:
    case 12: CopyScreen(BackBuffer(), Layer((phase & 1) ? 0 : 1)); return;
    case 6:
    case 14:
    case 15: DrawBounce(*BounceOf(kind), phase); return;
    case 7:
    case 8:
    case 9: DrawWave(e, kind); return;
    case 11:
    case 13:
      CopyScreen(Layer(1), Layer(kScratchLayer));
      e.subState = 2;
      return;
    default: return;
  }
}

void Finish(int kind) {
  switch (kind) {
    case 0:
    case 1:
    case 2:
      CopyScreen(BackBuffer(), Layer(1));
      RepaintAll();
      return;
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12: CopyScreen(BackBuffer(), Layer(0)); return;
    case 6:
    case 14:
    case 15:
      Image::Copy(BackBuffer(), 0, 428, Layer(0), 0, 428, kScreenW, 172);
      BlendWindow(0, 436);
      return;
    case 11:
    case 13: CopyScreen(Layer(1), Layer(kScratchLayer)); return;
    default: return;
  }
}

}  // namespace

void ScriptEngine::RunScreenEffect(int kind, int time) {
  switch (subState) {
    case 0:
      RepaintAll();
      runKind = static_cast<std::uint8_t>(kind);
      runTime = time;
      Prepare(*this, runKind);
      modeStart = Stamp(Now());
      panTime = modeStart;  // the step clock
      effectTime = 0;       // the step counter
      subState = 1;
      windowShown = 0;
      return;
    case 1:
      // A duration of 0 or less counts as elapsed.
      if (CtrlHeld() || gConfig.effectsOff || skipMode || runTime <= 0 ||
          ElapsedSince(modeStart) > static_cast<std::uint32_t>(runTime)) {
        subState = 2;
        return;
      }
      DrawFrame(*this, runKind);
      return;
    default:
      Finish(runKind);
      if (!KeepsLayer1(runKind)) DeleteLayer(1);
      ReturnToScript(subState);
      return;
  }
}
