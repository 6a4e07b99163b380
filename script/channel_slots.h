// Emptying the shared sound slots outside the script's sound commands (the
// message display, the menus): the slot's channel is stopped (its fade ended
// first) and deleted, and the slot left empty. Nothing goes to the trace.
#pragma once
#include "script/sound_slots.h"
#include "sound/sound_channel.h"

inline void EmptySeSlot(int slot) { script_sound::EmptySlot(SeSlots[slot], script_sound::SeId(slot - 1), false); }
inline void EmptyVoiceSlot(int slot) { script_sound::EmptySlot(VoiceSlots[slot], script_sound::VoiceId(slot), false); }
