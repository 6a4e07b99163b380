/*
 * Turns the name in a script command into an .ogg file name, decides when skipping or the settings
 * silence sound, and writes the trace lines for channel slots. The skip tests look at the current
 * mouse state and settings on each call, so their answer can change between commands. Trace text
 * is built only while tracing is on.
 */
#include "script/sound_slots.h"

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/input_state.h"
#include "frame/play_trace.h"
#include "script/script_engine.h"

namespace script_sound {

void TraceSound(SlotId id, std::string_view action) {
  if (trace::Enabled()) trace::Emit({"sound", id.kind, std::to_string(id.number), action});
}

void TraceSound(SlotId id, std::string_view action, std::string_view file) {
  if (trace::Enabled()) trace::Emit({"sound", id.kind, std::to_string(id.number), action, trace::Text(file)});
}

void TraceLevel(SlotId id, int level) {
  if (trace::Enabled()) trace::Emit({"sound", id.kind, std::to_string(id.number), "level", std::to_string(level)});
}

void TraceFadeIn(SlotId id, std::string_view file, std::int32_t ms) {
  if (!trace::Enabled()) return;
  trace::Emit({"sound", id.kind, std::to_string(id.number), "fadein", trace::Text(file), std::to_string(ms)});
}

void TraceFadeOut(SlotId id, std::int32_t ms) {
  if (trace::Enabled()) trace::Emit({"sound", id.kind, std::to_string(id.number), "fadeout", std::to_string(ms)});
}

std::string SoundName(std::string_view text) {
  // The name was a C string: a zero byte ends it.
  std::string name(text.substr(0, text.find('\0')));
  return StripExtension(name) + ".ogg";
}

std::string ReadSoundName(ScriptCommand& c, std::uint32_t lengthAt, std::uint32_t* next) {
  // The length byte must come first, since it sizes both the text and the step to the next
  // command. A fault yields an empty name, though *next is still written.
  std::uint8_t length = c.U8(lengthAt);
  std::string_view text = c.Text(length);
  *next = c.Next(length);
  return c.Faulted() ? std::string() : SoundName(text);
}

bool CtrlSkipping(const ScriptEngine& e) {
  if (!gMouse || !gMouse->ctrl) return false;
  // A skipUnread other than 0 or 1 makes Ctrl skip nothing.
  return gConfig.skipUnread == 1 || (gConfig.skipUnread == 0 && IsSceneRead(e.sceneId));
}

bool VoiceSuppressed(const ScriptEngine& e) {
  if (CtrlSkipping(e) || gConfig.voiceOff) return true;
  // Here a read scene is enough, whatever skipUnread holds.
  return e.skipMode && (IsSceneRead(e.sceneId) || gConfig.skipUnread == 1);
}

namespace {
bool PrefixIs(const char* name, const char* prefix) {
  for (int i = 0; i < 3; ++i) {
    // A shorter name mismatches at its zero byte, so nothing past its end is read.
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}
}  // namespace

int SpeakerOfVoice(const char* name) {
  if (PrefixIs(name, "may")) return 0;
  if (PrefixIs(name, "say")) return 1;
  return 14;
}

}  // namespace script_sound
