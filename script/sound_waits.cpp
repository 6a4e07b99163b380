// The two play modes after a voice command: waiting for a voice to end
// (mode 52), then clearing every voice slot, and stopping one voice (mode 53).
// A slot number outside 0..19 counts as an empty slot.
#include "frame/input_state.h"
#include "script/script_engine.h"
#include "script/sound_slots.h"

using namespace script_sound;

namespace {

VoiceChannel* WaitedVoice(std::uint8_t slot) { return slot < kVoiceSlots ? VoiceSlots[slot] : nullptr; }

void BackToScript(ScriptEngine& e) {
  StoreScriptMode();
  e.subState = 0;
  e.waitVoiceSlot = 0;
}

}  // namespace

void ScriptEngine::WaitSoundEnd() {
  switch (subState) {
    case 0: subState = 1; break;
    case 1: {
      VoiceChannel* voice = WaitedVoice(waitVoiceSlot);
      bool over = (gMouse && gMouse->ctrl) || skipMode || effectsOff || !voice || voice->IsStopped();
      if (over) subState = 2;
      break;
    }
    case 2:
      for (int n = 0; n < kVoiceSlots; ++n) EmptySlot(VoiceSlots[n], VoiceId(n));
      BackToScript(*this);
      break;
    default: break;
  }
}

void ScriptEngine::StopSound() {
  if (subState == 0) {
    subState = 2;
  } else if (subState == 2) {
    if (waitVoiceSlot < kVoiceSlots) EmptySlot(VoiceSlots[waitVoiceSlot], VoiceId(waitVoiceSlot));
    BackToScript(*this);
  }
}
