// The replace pattern of the shared sound slots: a slot's channel is stopped
// (and its fade ended) and deleted before a new one takes its place.
#pragma once
#include "sound/sound_channel.h"

inline void EmptySeSlot(int slot) {
  SeChannel* old = SeSlots[slot];
  SeSlots[slot] = nullptr;
  if (!old) return;
  old->StopFade();
  old->Stop();
  delete old;
}

inline void EmptyVoiceSlot(int slot) {
  VoiceChannel* old = VoiceSlots[slot];
  VoiceSlots[slot] = nullptr;
  if (!old) return;
  old->Stop();
  delete old;
}
