// What the script's sound commands share: the sound name a command gives,
// the skip tests, and the replace and empty patterns on the shared channel
// slots, each reporting to the trace what it does to a channel:
//
//   sound KIND SLOT stop | level L | play NAME | loop NAME | fadein NAME MS | fadeout MS
//
// KIND is bgm, se or voice and SLOT the number the script gives (0 for the
// music, the script's channel n for SeSlots[n + 1]). A start is reported only
// when the channel really plays, preceded by the level it was given; `stop`
// whenever a command stops and removes the channel in a slot.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "frame/scene_state.h"
#include "platform/types.h"
#include "script/script_command.h"
#include "sound/sound_channel.h"

class ScriptEngine;

namespace script_sound {

inline constexpr int kSeChannels = 9;  // script channels 0..8 in SeSlots[1..9]
inline constexpr int kVoiceSlots = 20;
inline constexpr int kSpeakers = 18;

// A channel made by the sound commands: it keeps the file it was opened on,
// so that playing a prepared channel can name it.
template <class C>
class Named : public C {
 public:
  explicit Named(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// The file of a channel; "" for one that another part of the game made.
template <class C>
std::string_view FileOf(C* channel) {
  auto* named = dynamic_cast<Named<C>*>(channel);
  return named ? std::string_view(named->file()) : std::string_view();
}

struct SlotId {
  const char* kind;
  int number;
};
inline constexpr SlotId kMusic{"bgm", 0};
inline SlotId SeId(int channel) { return {"se", channel}; }
inline SlotId VoiceId(int slot) { return {"voice", slot}; }

void TraceSound(SlotId id, std::string_view action);
void TraceSound(SlotId id, std::string_view action, std::string_view file);
void TraceLevel(SlotId id, int level);
void TraceFadeIn(SlotId id, std::string_view file, std::int32_t ms);
void TraceFadeOut(SlotId id, std::int32_t ms);

// A command's string cut at a zero byte, without its directory and last
// extension, with ".ogg": bgm047 and bgm047.wav both give bgm047.ogg.
std::string SoundName(std::string_view text);
// The sound name of a command whose name length is the byte at `lengthAt`;
// stores the next command. Read with the other operands, before Faulted().
std::string ReadSoundName(ScriptCommand& c, std::uint32_t lengthAt, std::uint32_t* next);

// Holding Ctrl skips the text: the settings skip unread text, or the scene
// has been read.
bool CtrlSkipping(const ScriptEngine& e);
// The speaker whose volume a voice takes, by its name: "may..." speaker 0,
// "say..." speaker 1 (letters in any case), any other speaker 14.
int SpeakerOfVoice(const char* name);

// Voices stay silent: Ctrl skipping, voices off, or skip over text that may
// be skipped.
bool VoiceSuppressed(const ScriptEngine& e);

inline void StoreScriptMode() {
  if (gScene) gScene->mode = ModeScript;
}

// Stops and removes the channel in `slot` (its fade first); `traced` false
// for a channel the command itself has just made and given up.
template <class C>
void EmptySlot(C*& slot, SlotId id, bool traced = true) {
  if (!slot) return;
  C* old = slot;
  slot = nullptr;
  if constexpr (std::is_base_of_v<FadeChannel, C>) old->StopFade();
  old->Stop();
  delete old;
  if (traced) TraceSound(id, "stop");
}

// Empties `slot`, puts a new channel there and opens `file` on it; the
// channel stays in the slot when the open fails (silent). `*opened` tells.
template <class C>
C* ReplaceSlot(C*& slot, SlotId id, const std::string& file, bool* opened, plat::HWND window = nullptr) {
  EmptySlot(slot, id);
  auto* channel = new Named<C>(file);
  slot = channel;
  bool ok;
  if constexpr (std::is_same_v<C, BgmChannel>) {
    ok = channel->OpenByName(window, file.c_str());
  } else {
    ok = channel->OpenByName(file.c_str());
  }
  if (opened) *opened = ok;
  return channel;
}

// Prepares a channel that plays later: one whose open fails is removed again.
template <class C>
void PrepareSlot(C*& slot, SlotId id, const std::string& file) {
  bool opened = false;
  ReplaceSlot(slot, id, file, &opened);
  if (!opened) EmptySlot(slot, id, false);
}

// Sets the channel's level and plays it.
template <class C>
void StartAt(C* channel, SlotId id, int level, bool loop) {
  channel->SetVolume(level);
  if (!channel->Play(loop)) return;
  TraceLevel(id, level);
  TraceSound(id, loop ? "loop" : "play", FileOf(channel));
}

// Starts a channel silent and fades it in to `target` over `ms`.
template <class C>
void StartFadeIn(C* channel, SlotId id, int target, std::int32_t ms, bool loop) {
  C::FadeTarget = target;
  channel->SetVolume(0);
  // A time of 0 or less is over at once (as an unsigned count it would never end).
  channel->FadeIn(static_cast<unsigned>(std::max<std::int32_t>(ms, 0)));
  if (channel->Play(loop)) TraceFadeIn(id, FileOf(channel), ms);
}

// A fade-out is skipped only when its kind is switched off at level 0.
inline bool FadesOut(std::uint8_t level, std::uint8_t off) { return level != 0 || off == 0; }

// Fades a playing channel out; it stays in its slot, silent.
template <class C>
void FadeOutChannel(C* channel, SlotId id, std::int32_t ms) {
  channel->FadeOut(static_cast<unsigned>(std::max<std::int32_t>(ms, 0)));
  TraceFadeOut(id, ms);
}

}  // namespace script_sound
