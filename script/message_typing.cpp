// Typing a message: all at once while skipping or on a click, one character
// at a time at the text speed otherwise, the whole line at once in the
// letterbox; the stops for an in-text voice (mode 23, played here too) and
// for the page style's page-end mark (mode 55).
#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "platform/clock.h"
#include "script/channel_slots.h"
#include "script/message_mode.h"
#include "script/script_engine.h"

namespace {

// Read as a signed byte: 0..99 wait between characters, 100 types at once,
// anything else types a character a frame.
int TextSpeed() { return static_cast<std::int8_t>(gConfig.textSpeed); }

std::int32_t Now() { return static_cast<std::int32_t>(plat::timeGetTime()); }

}  // namespace

void MessageMode::Type() {
  enum class Way { kSkip, kAtOnce, kStep, kLetterbox };
  const MouseState* mouse = gMouse;
  Way way = Way::kStep;
  if (style_ == kLetterbox) {
    way = Way::kLetterbox;
  } else if (CtrlSkipping(e_) || SkipOver(e_)) {
    way = Way::kSkip;
  } else if ((mouse && mouse->left && !e_.buttonPressed) || TextSpeed() == 100) {
    way = Way::kAtOnce;
  }
  const TextLayout layout = LiveLayout();
  LayoutCursor c = CursorFromEngine();
  const LayoutStop stop =
      LayOutText(e_, layout, text_, c, way == Way::kStep ? LayoutPace::kOneCharacter : LayoutPace::kAll);
  StoreCursor(c);
  if (style_ == kWindow && (way == Way::kAtOnce || way == Way::kStep))
    e_.lineCount = static_cast<std::uint8_t>(e_.lineCount + c.breaks);
  switch (stop) {
    case LayoutStop::kPause:
      // Mode 23 plays the voice, then typing goes on from here.
      e_.textPause = 0;
      return;
    case LayoutStop::kPageEnd: StopAtPageEnd(); return;
    case LayoutStop::kCharacter:
      if (c.index < MessageText::Of(text_).length) {
        if (TextSpeed() >= 0 && TextSpeed() < 100) {
          e_.charTime = Now();
          e_.subState = 4;
        }
        return;
      }
      break;
    case LayoutStop::kEnd: break;
  }
  EndTyping(way != Way::kSkip, way != Way::kStep);
}

void MessageMode::EndTyping(bool setDoneTime, bool clearClick) {
  if (setDoneTime) e_.textDoneTime = Now();
  if (clearClick && gMouse) gMouse->left = 0;
  RestartClickWaitIcon(e_);
  e_.subState = 3;
  if (style_ == kPage) {
    e_.penX = static_cast<std::int16_t>(e_.penX - 42);
    RepaintAll();
  }
}

void MessageMode::StopAtPageEnd() {
  RestartClickWaitIcon(e_);
  LoadClickWaitImage(e_, "system\\click_wait02.bmp");
  if (gMouse) gMouse->left = gMouse->ctrl = 0;
  e_.subState = 3;
  gScene->mode = ModePageEnd;
}

void MessageMode::Delay() {
  const MouseState* mouse = gMouse;
  const auto wait = static_cast<std::uint32_t>(100 - TextSpeed());
  if (plat::Elapsed(static_cast<std::uint32_t>(e_.charTime), plat::timeGetTime()) > wait ||
      (mouse && (mouse->left || mouse->ctrl)))
    e_.subState = 2;
}

// The voice of #v: it waits for the line's voice to end (or a click, or the
// auto delay when none plays), plays the new one and returns to the typing.
void ScriptEngine::PlayPendingVoice() {
  if (!gScene) return;
  MouseState* mouse = gMouse;
  switch (subState) {
    case 0:
      if (mouse && mouse->left) {
        mouse->left = 0;
        EmptyVoiceSlot(0);
        subState = 1;
      } else if (VoiceSlots[0]) {
        if (!VoiceSlots[0]->IsStopped()) break;
        EmptyVoiceSlot(0);
        if (mouse) mouse->left = 0;
        subState = 1;
      } else {
        // From auto speed 3 on the delay is below zero: it has passed.
        const long wait = 5000L - 2000L * gConfig.autoSpeed;
        const std::uint32_t waited = plat::Elapsed(static_cast<std::uint32_t>(textDoneTime), plat::timeGetTime());
        if (wait < 0 || waited > static_cast<std::uint32_t>(wait)) subState = 1;
      }
      break;
    case 1: {
      EmptyVoiceSlot(0);
      auto* voice = new VoiceChannel();
      VoiceSlots[0] = voice;
      // The voice directory and the name, one separator between them, so an
      // archived voice is found too.
      if (voice->OpenByName(pendingVoice)) voice->Play(false);
      subState = 2;
      break;
    }
    case 2:
      if (mouse) mouse->left = 0;
      gScene->mode = ModeMessage;
      break;
    default: break;
  }
}
