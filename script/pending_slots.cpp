// Placeholders until the effect slots are built: the commands decode
// and store their modes, and the handlers do nothing.
#include "script/decode_only.h"
#include "script/script_engine.h"

using E = ScriptEngine;

// b3 is read while the arguments are built, before the decode has checked anything, so Faulted()
// has a meaning for the caller only after the call.
std::uint32_t E::OpLoadImage(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 4, c.B3()); }
std::uint32_t E::OpSetSlot(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 32); }
std::uint32_t E::OpSetSlotMask(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 32); }
std::uint32_t E::OpSlotAlphaWave(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 16); }
// This and OpIdle are the two slot commands that switch away from script mode; the others let the
// script run straight on to the returned position.
std::uint32_t E::OpWaitSlots(ScriptCommand& c) { return DecodeOnly(c, ModeSlotMotion, 8); }
std::uint32_t E::OpResetSlots(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpStartSlot(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpDrawSlotsWave(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpIdle(ScriptCommand& c) { return DecodeOnly(c, ModeIdle, 8); }
std::uint32_t E::OpSlotAngle(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 12); }
std::uint32_t E::OpClearSlot(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpLoadCharaImage(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 4, c.B3()); }

void ScriptEngine::WaitSlotMotion() {}
void ScriptEngine::RunIdle() {}
// True for any index: no slot is looked up, so the index needs no range check here. DrawEffectSlot
// answers the same way.
bool ScriptEngine::UpdateSlotMotion(int) { return true; }
bool ScriptEngine::DrawEffectSlot(int) { return true; }
