#include "script/play_sounds.h"

#include <cctype>

#include "data/config_data.h"
#include "data/paths.h"
#include "sound/sound_channel.h"

namespace {

template <class Channel>
void DeleteChannel(Channel*& slot) {
  Channel* old = slot;
  slot = nullptr;
  if (!old) return;
  old->Stop();
  delete old;
}

bool StartsWithoutCase(const char* name, const char* prefix) {
  for (; *prefix; ++name, ++prefix)
    if (std::tolower(static_cast<unsigned char>(*name)) != *prefix) return false;
  return true;
}

// Voices are named after their speaker: "may..." and "say..." have volumes
// of their own, every other speaker shares one.
int VoiceVolumeOf(const char* name) {
  if (StartsWithoutCase(name, "may")) return gConfig.voiceVolume[0];
  if (StartsWithoutCase(name, "say")) return gConfig.voiceVolume[1];
  return gConfig.voiceVolume[14];
}

}  // namespace

void PlayClickSound() {
  DeleteChannel(SeSlots[0]);
  SeSlots[0] = new SeChannel();
  SetBaseDir(ResourceDir(ResourceSe));
  SeSlots[0]->OpenByName("sys_010.ogg");
  SeSlots[0]->SetVolume(gConfig.seVolume);
  SeSlots[0]->Play(false);
}

void PlayVoiceAgain(const char* name) {
  DeleteChannel(VoiceSlots[0]);
  VoiceSlots[0] = new VoiceChannel();
  SetBaseDir(ResourceDir(ResourceVoice));
  VoiceSlots[0]->OpenByName(name);
  VoiceSlots[0]->SetVolume(VoiceVolumeOf(name));
  VoiceSlots[0]->Play(false);
}

void StopLineSounds() {
  DeleteChannel(VoiceSlots[0]);
  DeleteChannel(SeSlots[1]);
}

void StopClickSound() { DeleteChannel(SeSlots[0]); }
