// Placeholders until the sound commands are built: the commands decode
// and store their modes, and the handlers do nothing.
#include "script/decode_only.h"
#include "script/script_engine.h"

using E = ScriptEngine;

// Byte 7 is the last of the 8 fixed bytes and is passed on separately, since the name's part of
// the command varies in size.
std::uint32_t E::OpBgmPlay(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpBgmStop(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpBgmFadeOut(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8); }
// The fade time takes bytes 4 to 7, which moves the name's byte from 7 to 8 and raises the fixed
// size from 8 to 12. OpSePlay has the same shape.
std::uint32_t E::OpBgmPlayFade(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 12, c.U8(8)); }
std::uint32_t E::OpBgmHalve(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpVoicePlay(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpSePlayAlt(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpSeStop(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
// The slot is stored once the mode is set and only without a fault, so a bad command cannot
// redirect a wait to another slot.
std::uint32_t E::OpWaitVoice(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeWaitSoundEnd);
  if (!c.Faulted()) waitVoiceSlot = c.B2();
  return next;
}
// Shares waitVoiceSlot with OpWaitVoice: the mode tells whether the slot is to be waited for or
// stopped, so the two must not be pending together.
std::uint32_t E::OpStopVoice(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeStopSound);
  if (!c.Faulted()) waitVoiceSlot = c.B2();
  return next;
}
std::uint32_t E::OpSeFadeOut(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8); }
std::uint32_t E::OpSePlay(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 12, c.U8(8)); }
std::uint32_t E::OpVoiceLoad(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpVoiceLoadChannel(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpSeLoad(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpVoiceChannelPlay(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpSeChannelPlay(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }

void ScriptEngine::WaitSoundEnd() {}
void ScriptEngine::StopSound() {}
