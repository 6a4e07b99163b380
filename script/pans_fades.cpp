// A view panned across a picture (op 24) and the scene faded toward a colour
// (op 68). Both draw straight onto the back buffer and consume their layer.
#include "data/config_data.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "script/pan_easing.h"
#include "script/play_steps.h"
#include "script/script_engine.h"

using E = ScriptEngine;
using namespace play;

std::uint32_t E::OpPan(ScriptCommand& c) {
  std::uint8_t alpha = c.U8(4);
  std::int16_t fromX = c.I16(8), fromY = c.I16(0xA), toX = c.I16(0xC), toY = c.I16(0xE);
  std::int32_t ms = c.I32(0x10);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  slotIndex = c.B2();
  effectKind = c.B3();
  panAlphaKind = alpha;
  panFromX = fromX, panFromY = fromY, panToX = toX, panToY = toY;
  panTime = ms;
  StoreMode(ModePan);
  return next;
}

std::uint32_t E::OpColourFade(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t opacity = c.U8(8), red = c.U8(9), green = c.U8(10), blue = c.U8(11);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  slotIndex = c.B2();
  effectTime = ms;
  fadeColour = static_cast<std::int32_t>(opacity << 24 | red << 16 | green << 8 | blue);
  StoreMode(ModeColourFade);
  return next;
}

namespace {

// The back buffer is never panned, and entries past the table do not exist.
bool IsPanSource(int layer) { return layer >= 0 && layer < kImageTableSize && layer != kBackBufferEntry; }

// A view that leaves its picture draws nothing: the crossfades would read
// outside it.
bool ViewInside(Image* source, int x, int y) {
  return source && x >= 0 && y >= 0 && std::int64_t{x} + kScreenW <= source->Width() &&
         std::int64_t{y} + kScreenH <= source->Height();
}

void DrawView(int alphaKind, Image* source, int x, int y, int level) {
  if (!ViewInside(source, x, y)) return;
  Image* back = BackBuffer();
  switch (alphaKind) {
    case 0: Image::Copy(back, 0, 0, source, x, y, kScreenW, kScreenH); return;
    case 1: RunTransition(68, back, source, Layer(0), 0, 0, x, y, kScreenW, kScreenH, level, 0); return;
    case 2: RunTransition(68, back, source, Layer(0), 0, 0, x, y, kScreenW, kScreenH, 255 - level, 0); return;
    case 3: RunTransition(68, back, source, nullptr, 0, 0, x, y, kScreenW, kScreenH, 255 - level, 0); return;
    default: return;
  }
}

// The last view: alpha kind 2 returns to the scene, 3 keeps what it blended,
// the others end on the view at the to corner (through the back buffer, as
// the source may be layer 0 itself).
void FinishPan(int alphaKind, Image* source, int toX, int toY) {
  if (alphaKind == 2) {
    CopyScreen(BackBuffer(), Layer(0));
  } else if (alphaKind == 3) {
    CopyScreen(Layer(0), BackBuffer());
  } else if (ViewInside(source, toX, toY)) {
    Image::Copy(BackBuffer(), 0, 0, source, toX, toY, kScreenW, kScreenH);
    CopyScreen(Layer(0), BackBuffer());
  }
}

}  // namespace

void ScriptEngine::RunPan() {
  if (!IsPanSource(slotIndex)) {
    ReturnToScript(subState);
    return;
  }
  Image* source = Layer(slotIndex);
  switch (subState) {
    case 0:
      windowShown = 0;
      RepaintAll();
      modeStart = Stamp(Now());
      subState = 1;
      [[fallthrough]];
    case 1: {
      const TimedLevel t = LevelSince(modeStart, panTime);
      progressLevel = static_cast<std::int16_t>(t.level);
      if (t.done || CtrlHeld() || effectsOff) {
        progressLevel = 255;
        subState = 2;
        return;
      }
      const PanPath path{panFromX, panFromY, panToX, panToY, panTime};
      if (auto at = PanCornerAt(effectKind, path, ElapsedSince(modeStart)))
        DrawView(panAlphaKind, source, at->x, at->y, t.level);
      return;
    }
    case 2:
      FinishPan(panAlphaKind, source, panToX, panToY);
      DeleteLayer(slotIndex);
      subState = 3;
      return;
    default: ReturnToScript(subState); return;
  }
}

void ScriptEngine::RunColourFade() {
  switch (subState) {
    case 0: {
      windowShown = 0;
      RepaintAll();
      Image* tinted = NewLayerCopy(1, Layer(0));
      Image colour;
      colour.Create(nullptr, kScreenW, kScreenH, 32);
      colour.FillRect(0, 0, kScreenW, kScreenH, static_cast<std::uint32_t>(fadeColour));
      const int opacity = static_cast<int>(static_cast<std::uint32_t>(fadeColour) >> 24);
      Image::StretchCrossFade(tinted, 0, 0, kScreenW, kScreenH, &colour, 0, 0, 0, kScreenW, kScreenH, opacity);
      progressLevel = 0;
      modeStart = Stamp(Now());
      subState = 1;
      return;
    }
    case 1: {
      // A duration of 0 or less counts as elapsed.
      const TimedLevel t = LevelSince(modeStart, effectTime);
      progressLevel = static_cast<std::int16_t>(t.done ? 255 : t.level);
      if (StepCrossfade(BackBuffer(), Layer(1), Layer(0), static_cast<std::uint32_t>(modeStart), Now(), effectTime,
                        CtrlHeld() || effectsOff))
        subState = 2;
      return;
    }
    case 2:
      // The tinted scene is now also the clean background sprites are
      // cleared from.
      CopyScreen(Layer(0), Layer(1));
      CopyScreen(ImageTable[65], Layer(1));
      DeleteLayer(1);
      subState = 3;
      return;
    default: ReturnToScript(subState); return;
  }
}
