// The script's voice commands (ops 39, 42, 43, 46, 47 and 49) on voice
// slots 0 to 19. The voice of a line also names the backlog entry's replay
// (ScriptEngine::voiceName), and its level is a speaker's: a name that begins
// with "may" takes speaker 0's, "say" speaker 1's, any other speaker 14's.
#include <cstring>

#include "data/config_data.h"
#include "script/bounded_copy.h"
#include "script/script_engine.h"
#include "script/sound_slots.h"

using namespace script_sound;
using E = ScriptEngine;

namespace {

bool IsVoiceSlot(int n) { return n >= 0 && n < kVoiceSlots; }

// Kept for the next backlog entry; the first line of a game, before any
// entry exists, leaves the previous name in place.
void RecordVoiceName(ScriptEngine& e, const std::string& name) {
  if (gScene && gScene->backlogCount != 0) CopyBounded(e.voiceName, sizeof e.voiceName, name);
}

}  // namespace

std::uint32_t E::OpVoicePlay(ScriptCommand& c) {
  std::uint32_t next = 0;
  std::string name = ReadSoundName(c, 7, &next);
  if (c.Faulted()) return 0;
  RecordVoiceName(*this, name);
  if (!VoiceSuppressed(*this)) {
    int level = gConfig.voiceVolume[SpeakerOfVoice(voiceName)];
    bool opened = false;
    VoiceChannel* voice = ReplaceSlot(VoiceSlots[0], VoiceId(0), name, &opened);
    if (opened) StartAt(voice, VoiceId(0), level, c.B3() == 1);
  }
  // The letterbox style keeps no backlog.
  if (windowStyle == 2) std::memset(voiceName, 0, sizeof voiceName);
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpWaitVoice(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  waitVoiceSlot = c.B2();
  if (gScene) gScene->mode = ModeWaitSoundEnd;
  return next;
}

std::uint32_t E::OpStopVoice(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  waitVoiceSlot = c.B2();
  if (gScene) gScene->mode = ModeStopSound;
  return next;
}

std::uint32_t E::OpVoiceLoad(ScriptCommand& c) {
  std::uint32_t next = 0;
  std::string name = ReadSoundName(c, 7, &next);
  if (c.Faulted()) return 0;
  const int n = c.B2();
  RecordVoiceName(*this, name);
  if (!VoiceSuppressed(*this) && IsVoiceSlot(n)) PrepareSlot(VoiceSlots[n], VoiceId(n), name);
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpVoiceLoadChannel(ScriptCommand& c) {
  std::uint32_t next = 0;
  std::string name = ReadSoundName(c, 7, &next);
  if (c.Faulted()) return 0;
  const int n = c.B2();
  if (IsVoiceSlot(n)) PrepareSlot(VoiceSlots[n], VoiceId(n), name);
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpVoiceChannelPlay(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int n = c.B2();
  const int s = c.B3();
  bool muted =
      VoiceSuppressed(*this) || (gConfig.voiceOff1 == 1 && s == 1) || (gConfig.voiceOff2 == 1 && (s == 14 || s == 0));
  if (!muted && IsVoiceSlot(n) && s < kSpeakers && VoiceSlots[n])
    StartAt(VoiceSlots[n], VoiceId(n), gConfig.voiceVolume[s], false);
  StoreScriptMode();
  return next;
}
