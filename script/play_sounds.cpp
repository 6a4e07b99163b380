/*
 * Plays the click sound and replays a line's voice, each by emptying its slot, filling it with a
 * new channel, then opening, setting the volume and playing. Clicks use effect slot 0, so stopping
 * a line's sounds (voice 0, effect 1) leaves them playing.
 */
#include "script/play_sounds.h"

#include "data/config_data.h"
#include "data/paths.h"
#include "script/channel_slots.h"
#include "sound/sound_channel.h"

void PlayClickSound() {
  // The slot holds a plain pointer, so the old channel must go before the new one overwrites it.
  EmptySeSlot(0);
  SeSlots[0] = new SeChannel();
  SetBaseDir(ResourceDir(ResourceSe));
  SeSlots[0]->OpenByName("sys_010.ogg");
  SeSlots[0]->SetVolume(gConfig.seVolume);
  SeSlots[0]->Play(false);
}

void PlayVoiceAgain(const char* name) {
  EmptyVoiceSlot(0);
  VoiceSlots[0] = new VoiceChannel();
  SetBaseDir(ResourceDir(ResourceVoice));
  VoiceSlots[0]->OpenByName(name);
  VoiceSlots[0]->SetVolume(gConfig.voiceVolume[script_sound::SpeakerOfVoice(name)]);
  VoiceSlots[0]->Play(false);
}

void StopLineSounds() {
  EmptyVoiceSlot(0);
  EmptySeSlot(1);
}

void StopClickSound() { EmptySeSlot(0); }
