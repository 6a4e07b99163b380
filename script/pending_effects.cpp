// Placeholders until transitions, screen effects, pans, fades, shake and interludes are built: the commands decode
// and store their modes, and the handlers do nothing.
#include "script/decode_only.h"
#include "script/script_engine.h"

using E = ScriptEngine;

// The time fills bytes 4 to 7, so the size handed to the decode is 8. It is read first but kept
// only after the fault check.
std::uint32_t E::OpTimedWait(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = DecodeOnly(c, ModeTimedWait, 8);
  // A faulted command leaves the earlier effectTime in place, so half-read data never becomes a
  // duration.
  if (!c.Faulted()) effectTime = ms;
  return next;
}
// Kind and time go into the same two fields OpScreenEffect uses, so whichever of the two ran last
// owns them. OpTimedWait overwrites the time as well, but not the kind.
std::uint32_t E::OpTransition(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = DecodeOnly(c, ModeTransition, 8);
  if (!c.Faulted()) effectKind = c.B2(), effectTime = ms;
  return next;
}
std::uint32_t E::OpScreenEffect(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = DecodeOnly(c, ModeScreenEffect, 8);
  if (!c.Faulted()) effectKind = c.B2(), effectTime = ms;
  return next;
}
// The size follows the operand layout: four 16-bit coordinates from offset 8, then a 32-bit time
// at 16, ending at 16 + 4 = 20.
std::uint32_t E::OpPan(ScriptCommand& c) { return DecodeOnly(c, ModePan, 20); }
std::uint32_t E::OpEyeCatch(ScriptCommand& c) { return DecodeOnly(c, ModeEyeCatch); }
// A 32-bit time at 4 and four single bytes at 8 to 11 make 12.
std::uint32_t E::OpColourFade(ScriptCommand& c) { return DecodeOnly(c, ModeColourFade, 12); }
std::uint32_t E::OpNumberedEyeCatch(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeNumberedEyeCatch);
  // The number is stored after the mode, and a fault keeps the previous one.
  if (!c.Faulted()) eyeCatchNumber = c.B2();
  return next;
}
std::uint32_t E::OpShakeStart(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 12); }
std::uint32_t E::OpShakeStop(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpWaitClick(ScriptCommand& c) { return DecodeOnly(c, ModeWaitClick); }

void ScriptEngine::RunSceneTransition(int, int) {}
void ScriptEngine::RunScreenEffect(int, int) {}
void ScriptEngine::RunTimedWait() {}
void ScriptEngine::RunEyeCatch() {}
void ScriptEngine::RunPan() {}
void ScriptEngine::RunCutscene() {}
void ScriptEngine::RunColourFade() {}
void ScriptEngine::RunDayLogo() {}
void ScriptEngine::RunNumberedEyeCatch() {}
void ScriptEngine::RunTextCardSequence() {}
void ScriptEngine::WaitForClick() {}
// Zero for every argument, so adding the result to a coordinate leaves it where it was.
std::int16_t ScriptEngine::ShakeOffset(int) { return 0; }
