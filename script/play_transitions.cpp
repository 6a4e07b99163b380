// Holding the script while the picture changes: the screen transition from
// the shown scene (layer 0) to the working scene (layer 1), the timed wait
// and the wait for a click (ops 20, 14 and 84), and the entry of the screen
// effects (op 21).
#include <cstdio>

#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "script/play_steps.h"
#include "script/script_engine.h"

using E = ScriptEngine;
using namespace play;

std::uint32_t E::OpTimedWait(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  effectTime = ms;
  RepaintAll();
  StoreMode(ModeTimedWait);
  return next;
}

namespace {

// Ops 20 and 21: the kind in b2, the duration in ms at +4.
std::uint32_t TimedEffect(ScriptEngine& e, ScriptCommand& c, SceneMode mode) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  e.effectTime = ms;
  e.effectKind = c.B2();
  StoreMode(mode);
  return next;
}

}  // namespace

std::uint32_t E::OpTransition(ScriptCommand& c) { return TimedEffect(*this, c, ModeTransition); }
std::uint32_t E::OpScreenEffect(ScriptCommand& c) { return TimedEffect(*this, c, ModeScreenEffect); }

std::uint32_t E::OpWaitClick(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreMode(ModeWaitClick);
  return next;
}

namespace {

bool IsMaskTransition(int kind) { return (kind >= 40 && kind <= 59) || kind == 69 || kind == 70; }

// Kinds 40 to 59 use mask01 to mask20, kinds 69 and 70 mask30 and mask31.
void LoadRuleMask(int kind) {
  char path[32];
  std::snprintf(path, sizeof path, "bmp\\mask%02d.bmp", kind - 39);
  delete TransitionMask;
  TransitionMask = nullptr;
  TransitionMask = new Image();
  TransitionMask->Load(nullptr, path);
}

// Effects 2 and 34 leave their result on the back buffer, which then becomes
// the scene: cut short before any step, that would keep the old scene while
// the new one is deleted, so they draw one nearly finished step first.
bool KeepsItsLastStep(int kind) { return kind == 2 || kind == 34; }

void DrawTransitionStep(int kind, int level) {
  RunTransition(kind, BackBuffer(), Layer(1), Layer(0), 0, 0, 0, 0, kScreenW, kScreenH, level, 0);
}

}  // namespace

void ScriptEngine::RunSceneTransition(int kind, int time) {
  switch (subState) {
    case 0:
      windowShown = 0;
      runTime = time;
      runKind = static_cast<std::uint8_t>(kind);
      RepaintAll();
      CopyScreen(BackBuffer(), Layer(0));
      if (IsMaskTransition(runKind)) LoadRuleMask(runKind);
      if (windowStyle == 2 && Layer(1)) {
        Layer(1)->FillRect(0, 0, kScreenW, 110, 0);
        Layer(1)->FillRect(0, 490, kScreenW, 110, 0);
      }
      modeStart = Stamp(Now());
      subState = 1;
      [[fallthrough]];
    case 1: {
      const TimedLevel t = LevelSince(modeStart, runTime);
      progressLevel = static_cast<std::int16_t>(t.level);
      const bool cut = CtrlHeld() || effectsOff || skipMode;
      if (!t.done && !cut) {
        DrawTransitionStep(runKind, t.level);
        return;
      }
      if (!t.done && KeepsItsLastStep(runKind)) DrawTransitionStep(runKind, 254);
      progressLevel = 255;
      subState = 2;
      return;
    }
    case 2:
      if (KeepsItsLastStep(runKind)) {
        CopyScreen(Layer(0), BackBuffer());
      } else if (runKind != 3) {
        delete TransitionMask;
        TransitionMask = nullptr;
        CopyScreen(Layer(0), Layer(1));
        CopyScreen(BackBuffer(), Layer(1));
      }
      DeleteLayer(1);
      subState = 3;
      return;
    default: ReturnToScript(subState); return;
  }
}

void ScriptEngine::RunTimedWait() {
  switch (subState) {
    case 0:
      subState = 1;
      modeStart = Stamp(Now());
      runTime = effectTime;
      windowShown = 0;
      return;
    case 1:
      if (LevelSince(modeStart, runTime).done || CtrlHeld() || effectsOff || skipMode) subState = 2;
      return;
    default: ReturnToScript(subState); return;
  }
}

void ScriptEngine::WaitForClick() {
  switch (subState) {
    case 0:
      // A click already down when the wait begins is not taken.
      subState = 1;
      return;
    case 1:
      if (LeftHeld()) {
        gMouse->left = 0;
        subState = 2;
      }
      return;
    default: ReturnToScript(subState); return;
  }
}
