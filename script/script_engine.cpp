#include "script/script_engine.h"

#include <cstring>
#include <type_traits>

#include "graphics/image.h"

ScriptEngine* gEngine = nullptr;
Image* MenuBackdrop = nullptr;

static_assert(std::is_trivially_copyable_v<ScriptEngine>, "Init clears the object bytewise");

ScriptEngine* ScriptEngine::Init(HWND window) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  hwnd = window;
  return this;
}

void ScriptEngine::Release() {
  delete[] message;
  message = nullptr;
  delete MenuBackdrop;
  MenuBackdrop = nullptr;
}

void ScriptEngine::Step() {}
void ScriptEngine::ShowMessageWindow(char*) {}
void ScriptEngine::ShowMessageFullScreen(char*) {}
void ScriptEngine::ShowMessageLetterbox(char*) {}
void ScriptEngine::RunSceneTransition(int, int) {}
void ScriptEngine::RunScreenEffect(int, int) {}
void ScriptEngine::RunChoice() {}
void ScriptEngine::RunTimedWait() {}
void ScriptEngine::RunEyeCatch() {}
void ScriptEngine::PlayPendingVoice() {}
void ScriptEngine::RunPan() {}
void ScriptEngine::RunCutscene() {}
void ScriptEngine::RunColourFade() {}
void ScriptEngine::PassMessage(char*) {}
void ScriptEngine::RunWindowStyleFade() {}
void ScriptEngine::WaitSlotMotion() {}
void ScriptEngine::RunFaceCrossfade() {}
void ScriptEngine::RunIdle() {}
void ScriptEngine::RunWindowFade() {}
void ScriptEngine::RunDayLogo() {}
void ScriptEngine::RunNumberedEyeCatch() {}
void ScriptEngine::RunTextCardSequence() {}
void ScriptEngine::WaitForClick() {}
void ScriptEngine::WaitSoundEnd() {}
void ScriptEngine::StopSound() {}
void ScriptEngine::WaitPageEnd() {}

bool ScriptEngine::PressWindowButton(std::uint8_t, int) { return false; }
void ScriptEngine::ComposeFrame() {}
void ScriptEngine::DrawWindowOverlay() {}

std::int16_t ScriptEngine::ShakeOffset(int) { return 0; }
