// The script's music commands (ops 34 to 38). The music's name works as a
// latch: while it names the requested music, the playing music goes on; the
// stop and the fade-out drop it, so the same music starts again afterwards.
#include <cstring>

#include "data/config_data.h"
#include "data/paths.h"
#include "script/bounded_copy.h"
#include "script/script_engine.h"
#include "script/sound_slots.h"

using namespace script_sound;
using E = ScriptEngine;

namespace {

void ClearSavedMusicName() {
  if (gScene) std::memset(gScene->bgmName, 0, sizeof gScene->bgmName);
}

// Records `name` for saves and takes it into the latch; false when the same
// music (in any letter case) already plays.
bool LatchMusic(ScriptEngine& e, const std::string& name) {
  if (gScene) CopyBounded(gScene->bgmName, sizeof gScene->bgmName, name);
  if (e.bgmName && LowerSjis(e.bgmName.get()) == LowerSjis(name)) return false;
  e.bgmName = std::make_unique<char[]>(name.size() + 1);
  std::memcpy(e.bgmName.get(), name.c_str(), name.size() + 1);
  e.bgmStarted = 1;
  return true;
}

}  // namespace

std::uint32_t E::OpBgmPlay(ScriptCommand& c) {
  std::uint32_t next = 0;
  std::string name = ReadSoundName(c, 7, &next);
  if (c.Faulted()) return 0;
  if (LatchMusic(*this, name)) {
    BgmChannel* music = ReplaceSlot(CurrentBgm, kMusic, name, nullptr, hwnd);
    StartAt(music, kMusic, gConfig.bgmVolume, c.B3() == 1);
  }
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpBgmStop(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  if (CurrentBgm) {
    EmptySlot(CurrentBgm, kMusic);
    bgmStarted = 0;
  }
  bgmName.reset();
  ClearSavedMusicName();
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpBgmFadeOut(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  if (CurrentBgm && FadesOut(gConfig.bgmVolume, gConfig.bgmOff)) {
    FadeOutChannel(CurrentBgm, kMusic, ms);
    bgmStarted = 0;
    bgmName.reset();
  }
  ClearSavedMusicName();
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpBgmPlayFade(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = 0;
  std::string name = ReadSoundName(c, 8, &next);
  if (c.Faulted()) return 0;
  if (LatchMusic(*this, name)) {
    BgmChannel* music = ReplaceSlot(CurrentBgm, kMusic, name, nullptr, hwnd);
    // Without its fade the music always loops.
    if (CtrlSkipping(*this) || gConfig.bgmVolume == 0) {
      StartAt(music, kMusic, gConfig.bgmVolume, true);
    } else {
      StartFadeIn(music, kMusic, gConfig.bgmVolume, ms, c.B2() == 1);
    }
  }
  StoreScriptMode();
  return next;
}

std::uint32_t E::OpBgmHalve(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  if (CurrentBgm) {
    int level = gConfig.bgmVolume / 2;
    CurrentBgm->SetVolume(level);
    TraceLevel(kMusic, level);
  }
  StoreScriptMode();
  return next;
}
