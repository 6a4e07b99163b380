// Waiting while the effect slots move (op 69, mode 38) and the idle command
// (op 75, mode 40).
#include <algorithm>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/effect_slots.h"
#include "script/script_engine.h"

using namespace effect_slots;
using E = ScriptEngine;

namespace {

RECT DestinationOf(const ScriptEngine& e, int s) {
  const SlotValues v = CurrentValues(e, s);
  return RECT{v.x, v.y, v.x + v.w, v.y + v.h};
}

// Every slot with a picture jumps to its targets and stops moving and
// turning; its alpha sine goes on. The screen under the slots is restored
// from layer 0 first, from the first slot with a picture over every active
// one.
void FinishSlotMotions(ScriptEngine& e) {
  int b = 0;
  while (b < kSlots && !EffectImages[b]) ++b;
  if (b < kSlots) {
    RECT u = DestinationOf(e, b);
    for (int s = 0; s < kSlots; ++s) {
      if (!EffectImages[s] || !e.slotActive[s]) continue;
      const RECT r = DestinationOf(e, s);
      u = RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
               std::max(u.bottom, r.bottom)};
    }
    u = RECT{std::max(u.left, 0), std::max(u.top, 0), std::min(u.right, kScreenW), std::min(u.bottom, kScreenH)};
    e.particleArea = DestinationOf(e, b);
    if (u.right > u.left && u.bottom > u.top)
      Image::Copy(BackBuffer(), u.left, u.top, ImageTable[0], u.left, u.top, u.right - u.left, u.bottom - u.top);
    for (int s = 0; s < kSlots; ++s) {
      if (!EffectImages[s]) continue;
      for (int k = 0; k < 8; ++k) e.slotCurrent[k][s] = e.slotTarget[k][s];
      e.slotDuration[s] = 0;
    }
  }
  if (gScene) gScene->dirtyRect = RECT{0, 0, kScreenW, kScreenH};
}

}  // namespace

std::uint32_t E::OpWaitSlots(ScriptCommand& c) {
  const std::int32_t ms = c.I32(4);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  slotWaitTime = ms;
  if (gScene) gScene->mode = ModeSlotMotion;
  return next;
}

void ScriptEngine::WaitSlotMotion() {
  if (subState == 1) {
    subState = 0;
    if (gScene) gScene->mode = ModeScript;
    return;
  }
  if (subState != 0) return;
  // The time-out leaves the motions running in the modes that follow.
  if (Now() - slotWaitStart >= static_cast<std::uint32_t>(slotWaitTime)) subState = 1;
  if ((gMouse && gMouse->ctrl) || gConfig.reduceMotion) {
    FinishSlotMotions(*this);
    subState = 1;
  }
  if (gMouse && gMouse->left) {
    FinishSlotMotions(*this);
    subState = 1;
    gMouse->left = 0;
  }
}

std::uint32_t E::OpSlotIdle(ScriptCommand& c) {
  const std::int32_t ms = c.I32(4);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  effectKind = c.B3();
  effectTime = ms;
  if (gScene) gScene->mode = ModeIdle;
  return next;
}

// Waits the stored time from its first frame, or less while Ctrl, skip or
// effects off hurry play along; then back to the script.
void ScriptEngine::RunIdle() {
  const std::uint32_t now = Now();
  if (subState == 0) {
    modeStart = static_cast<std::int32_t>(now);
    subState = 1;
  }
  const bool hurried = (gMouse && gMouse->ctrl) || skipMode || effectsOff;
  const bool over =
      effectTime <= 0 || now - static_cast<std::uint32_t>(modeStart) >= static_cast<std::uint32_t>(effectTime);
  if (hurried || over) {
    subState = 0;
    if (gScene) gScene->mode = ModeScript;
  }
}
