/*
 * Runs the mode machine one frame at a time. Tick makes the current mode's screen if it is
 * missing, runs the handler, destroys the screens of other modes and leaves the closing draws,
 * sleep and repaint request to EndFrame. A handler moves the program on by writing `mode`: the
 * clean-up and closing steps of that same frame already go by the new value, while the new handler
 * first runs in the next.
 */
#include "frame/scene_state.h"

#include "data/config_data.h"
#include "frame/engine_calls.h"
#include "frame/input_state.h"
#include "frame/mode_table.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "script/script_engine.h"

SceneState* gScene = nullptr;

SceneState::SceneState(HWND window, HINSTANCE instance) : hwnd(window), hinstance(instance) {
  plat::timeBeginPeriod(1);
}

SceneState::~SceneState() {
  // The scene ends the engine although OnCreate makes it. Whoever wants to replace the scene and
  // keep the engine must set gEngine to null before the delete.
  if (gEngine) {
    gEngine->Release();
    delete gEngine;
    gEngine = nullptr;
  }
  plat::timeEndPeriod(1);
  LeaveAllModes();
}

bool SceneState::Tick() {
  EnterMode();
  // Looked up once, so a mode written by the handler cannot run a second handler in this frame.
  ModeHandler h = HandlerOf(mode);
  if (h.screen) {
    if (h.screen->exists()) h.screen->update(hwnd);
  } else if (h.engine && gEngine) {
    h.engine(*gEngine);
  }
  // A handler that destroyed the window leaves the rest to the tear-down,
  // which runs once this frame has returned.
  if (!plat::IsDestroyPending(hwnd)) {
    // A screen that moved the program on is destroyed here, after its update has returned, never
    // from inside its own method.
    LeaveOtherModes();
    EndFrame();
  }
  return true;
}

void SceneState::EnterMode() {
  ModeHandler h = HandlerOf(mode);
  if (h.screen && !h.screen->exists()) h.screen->make(hwnd, hinstance);
}

void SceneState::LeaveOtherModes() {
  for (const ScreenSlot* s : ScreenSlots())
    if (s->mode != mode && s->exists()) s->destroy();
}

void SceneState::LeaveAllModes() {
  for (const ScreenSlot* s : ScreenSlots())
    if (s->exists()) s->destroy();
}

namespace {

enum class Steps { kNone, kPress, kPressCompose, kPressComposeWindow };

struct Closing {
  Steps steps;
  int sleep;  // ms; -1 for the message modes' conditional 8 ms
};

Closing ClosingOf(SceneMode mode) {
  switch (mode) {
    case ModeScript:
    case ModeTransition:
    case ModePan:
    case ModeFaceCrossfade:
    case ModeIdle: return {Steps::kPress, 0};
    case ModeMessage:
    case ModePageEnd: return {Steps::kPressComposeWindow, -1};
    case ModeTimedWait:
    case ModeSlotMotion: return {Steps::kPressCompose, 0};
    case ModePassMessage: return {Steps::kNone, 0};
    case ModeOpeningMovie:
    case ModeEndingMovie: return {Steps::kNone, 1};
    default: return {Steps::kNone, 8};
  }
}

// Text goes by without pauses while Ctrl is held, or while skip runs over a
// scene already read (a scene id outside the marks counts as unread).
bool MessageRushes(const ScriptEngine& e) {
  if (gMouse && gMouse->ctrl) return true;
  return e.skipMode && IsSceneRead(e.sceneId);
}

}  // namespace

bool SceneState::EndFrame() {
  if (!gEngine) return true;
  ScriptEngine& e = *gEngine;
  const FrameEngineCalls& calls = EngineCalls();
  // Goes by the mode the handler left behind: a frame that begins in ModeScript and ends in
  // ModeMessage is composed, overlaid and paced as a message frame.
  Closing c = ClosingOf(mode);
  if (c.steps != Steps::kNone) calls.pressWindowButton(e, e.hoveredButton, 0);
  if (c.steps == Steps::kPressCompose || c.steps == Steps::kPressComposeWindow) calls.composeFrame(e);
  if (c.steps == Steps::kPressComposeWindow) calls.drawWindowOverlay(e);
  int sleep = c.sleep < 0 ? (MessageRushes(e) ? 0 : 8) : c.sleep;
  if (sleep > 0) plat::Sleep(static_cast<std::uint32_t>(sleep));
  // This only marks the area; the copy to the window comes with a later WM_PAINT. The 0 leaves the
  // background unerased, which would flicker.
  if (!plat::IsRectEmpty(dirtyRect)) plat::InvalidateRect(hwnd, &dirtyRect, 0);
  return true;
}

void RunFrame() {
  if (!gScene) return;
  // Without this, a handler that closes the window would have OnDestroy delete gScene while Tick
  // is still running on it.
  plat::DestroyDeferral hold(gScene->hwnd);
  gScene->Tick();
}
