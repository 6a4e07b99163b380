// The script's sound-effect commands (ops 40, 41, 44, 45, 48 and 50) on
// channels 0 to 8, which live in SeSlots[1..9]. Channel 1 carries the looping
// sound that a saved game starts again; a channel outside 0..8 records its
// names and flags but leaves every slot alone.
#include <cstring>

#include "data/config_data.h"
#include "script/bounded_copy.h"
#include "script/script_engine.h"
#include "script/sound_slots.h"

using namespace script_sound;
using E = ScriptEngine;

namespace {

bool IsChannel(int n) { return n >= 0 && n < kSeChannels; }
SeChannel*& SlotOf(int n) { return SeSlots[n + 1]; }

void SaveLoopName(const std::string& name) {
  if (gScene) CopyBounded(gScene->loopSeName, sizeof gScene->loopSeName, name);
}
void ClearLoopName() {
  if (gScene) std::memset(gScene->loopSeName, 0, sizeof gScene->loopSeName);
}

}  // namespace

std::uint32_t E::OpSePlayAlt(ScriptCommand& c) {
  std::uint32_t next = 0;
  std::string name = ReadSoundName(c, 7, &next);
  if (c.Faulted()) return 0;
  const int n = c.B2();
  const bool loop = c.B3() == 1;
  if (loop) SaveLoopName(name);
  if (n == 1) loopSePlaying = 1;
  // While Ctrl skips, only the looping sound of channel 1 starts.
  bool dropped = CtrlSkipping(*this) && !(loop && n == 1);
  if (!dropped && IsChannel(n)) {
    SeChannel* channel = ReplaceSlot(SlotOf(n), SeId(n), name, nullptr);
    StartAt(channel, SeId(n), gConfig.seVolume, loop);
  }
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpSeStop(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int n = c.B2();
  if (IsChannel(n)) EmptySlot(SlotOf(n), SeId(n));
  if (n == 1) ClearLoopName();
  loopSePlaying = 0;
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpSeFadeOut(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int n = c.B2();
  ClearLoopName();
  if (IsChannel(n) && SlotOf(n) && FadesOut(gConfig.seVolume, gConfig.seOff)) {
    FadeOutChannel(SlotOf(n), SeId(n), ms);
    loopSePlaying = 0;
  }
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpSePlay(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = 0;
  std::string name = ReadSoundName(c, 8, &next);
  if (c.Faulted()) return 0;
  const int n = c.B2();
  // Only a looping sound fades in; any other changes nothing at all.
  if (c.B3() == 1) {
    SaveLoopName(name);
    loopSePlaying = 1;
    if (IsChannel(n)) {
      SeChannel* channel = ReplaceSlot(SlotOf(n), SeId(n), name, nullptr);
      channel->Prepare();
      if (CtrlSkipping(*this) || gConfig.seVolume == 0) {
        StartAt(channel, SeId(n), gConfig.seVolume, true);
      } else {
        StartFadeIn(channel, SeId(n), gConfig.seVolume, ms, true);
      }
    }
  }
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpSeLoad(ScriptCommand& c) {
  std::uint32_t next = 0;
  std::string name = ReadSoundName(c, 7, &next);
  if (c.Faulted()) return 0;
  const int n = c.B2();
  if (IsChannel(n)) PrepareSlot(SlotOf(n), SeId(n), name);
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpSeChannelPlay(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int n = c.B2();
  if (IsChannel(n) && SlotOf(n)) StartAt(SlotOf(n), SeId(n), gConfig.seVolume, c.B3() == 1);
  StoreScriptMode();
  return next;
}
