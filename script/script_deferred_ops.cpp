// Commands whose play is carried out by the play modes and the parts of the
// engine built around them. Here each decodes its operands through the
// checked command, keeps what its mode reads, and stores its mode; the
// command's own effect joins it where that part of the engine lives.
#include "frame/scene_state.h"
#include "script/script_engine.h"

namespace {

// Checks the fixed operands up to `operandEnd` and the string of
// `stringLength` bytes; returns the next command, and stores `mode`.
std::uint32_t Decoded(ScriptCommand& c, SceneMode mode, std::uint32_t operandEnd = 4, std::uint32_t stringLength = 0) {
  // Reading the last operand byte tests the whole block, since a range that fits up to its end
  // fits before it too. With operandEnd 8 the byte at +7 is read, so a command at offset 100 needs
  // a script of at least 108 bytes. At 4 there is nothing to add: the constructor has already
  // tested the header. The value is dropped; only the fault mark matters.
  if (operandEnd > 4) c.U8(operandEnd - 1);
  // Called for its bounds test alone. The string is looked for at command + LEN, not at
  // operandEnd, so the two tests are independent.
  c.Text(stringLength);
  // Operand size plays no part in the step to the next command: at offset 100 with LEN 8 and a
  // 12-byte string the result is 120.
  std::uint32_t next = c.Next(stringLength);
  // The fault mark stays set once raised, so this one test also covers what the handler read
  // before the call, including a length byte passed in as stringLength. It must come before the
  // mode is stored, or a cut-off command would still switch modes.
  if (c.Faulted()) return 0;
  if (gScene) gScene->mode = mode;
  return next;
}

}  // namespace

using E = ScriptEngine;

// The pattern of the handlers that keep a value: read it first, let Decoded test the command and
// store the mode, then write the engine's field only if nothing faulted. A cut-off operand reads
// as 0, and the test keeps that 0 out of effectTime.
std::uint32_t E::OpTimedWait(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = Decoded(c, ModeTimedWait, 8);
  if (!c.Faulted()) effectTime = ms;
  return next;
}

// The string length is header byte b3, so no operands are tested beyond the header. If the header
// itself is cut off, b3 is 0 and the fault is already marked.
std::uint32_t E::OpLoadBackground(ScriptCommand& c) { return Decoded(c, ModeScript, 4, c.B3()); }
std::uint32_t E::OpLoadBackgroundReset(ScriptCommand& c) { return Decoded(c, ModeScript, 4, c.B3()); }
std::uint32_t E::OpClearSprites(ScriptCommand& c) { return Decoded(c, ModeScript, 8); }
std::uint32_t E::OpLoadSprite(ScriptCommand& c) { return Decoded(c, ModeScript, 4, c.B3()); }
std::uint32_t E::OpShowSprite(ScriptCommand& c) { return Decoded(c, ModeScript, 8); }

std::uint32_t E::OpTransition(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = Decoded(c, ModeTransition, 8);
  // The comma keeps both assignments under the one condition; splitting them into two statements
  // without braces would store the time even on a fault.
  if (!c.Faulted()) effectKind = c.B2(), effectTime = ms;
  return next;
}

std::uint32_t E::OpScreenEffect(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = Decoded(c, ModeScreenEffect, 8);
  // These are the same two fields OpTransition fills, so the later command's values replace the
  // earlier ones. effectTime carries the duration only until the effect begins: RunScreenEffect
  // sets it to 0 and counts its steps there.
  if (!c.Faulted()) effectKind = c.B2(), effectTime = ms;
  return next;
}

std::uint32_t E::OpFillLayer(ScriptCommand& c) { return Decoded(c, ModeScript, 8); }
std::uint32_t E::OpTintLayer(ScriptCommand& c) { return Decoded(c, ModeScript, 8); }
// The test reaches +19, so four int32 operands' worth of bytes after the header must be present
// before the pan mode is entered.
std::uint32_t E::OpPan(ScriptCommand& c) { return Decoded(c, ModePan, 20); }
std::uint32_t E::OpCopyRect(ScriptCommand& c) { return Decoded(c, ModeScript, 20); }
std::uint32_t E::OpCreateLayer(ScriptCommand& c) { return Decoded(c, ModeScript, 8); }

std::uint32_t E::OpRunChoice(ScriptCommand& c) {
  std::uint32_t next = Decoded(c, ModeChoice);
  if (!c.Faulted()) choiceSet = c.B2();
  return next;
}

std::uint32_t E::OpChoiceBegin(ScriptCommand& c) {
  // At() is the offset of this command, not of the one returned in `next`, so resuming runs the
  // begin command again before the options that follow it.
  std::uint32_t next = Decoded(c, ModeScript);
  // A save made while the options are built rebuilds them from here.
  if (!c.Faulted()) resume = base + c.At();
  return next;
}

// Unlike the picture commands, the string length comes from b2 here, and four operand bytes sit
// between the header and the end of the tested block.
std::uint32_t E::OpChoiceAdd(ScriptCommand& c) { return Decoded(c, ModeScript, 8, c.B2()); }

// The length is the last byte of the operand block. U8(7) runs before Decoded does; if that byte
// is missing it yields 0 and marks the fault, which Decoded then turns into a return of 0.
std::uint32_t E::OpBgmPlay(ScriptCommand& c) { return Decoded(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpBgmStop(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpBgmFadeOut(ScriptCommand& c) { return Decoded(c, ModeScript, 8); }
// The length byte is at +8 here, inside a block that ends at +12. With LEN 12 and a length of 9
// the next command begins 21 bytes after this one.
std::uint32_t E::OpBgmPlayFade(ScriptCommand& c) { return Decoded(c, ModeScript, 12, c.U8(8)); }
std::uint32_t E::OpBgmHalve(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpVoicePlay(ScriptCommand& c) { return Decoded(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpSePlayAlt(ScriptCommand& c) { return Decoded(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpSeStop(ScriptCommand& c) { return Decoded(c, ModeScript); }

std::uint32_t E::OpWaitVoice(ScriptCommand& c) {
  std::uint32_t next = Decoded(c, ModeWaitSoundEnd);
  if (!c.Faulted()) waitVoiceSlot = c.B2();
  return next;
}

std::uint32_t E::OpStopVoice(ScriptCommand& c) {
  std::uint32_t next = Decoded(c, ModeStopSound);
  // The slot goes into the same field OpWaitVoice uses; the stored mode alone tells the two
  // requests apart.
  if (!c.Faulted()) waitVoiceSlot = c.B2();
  return next;
}

std::uint32_t E::OpSeFadeOut(ScriptCommand& c) { return Decoded(c, ModeScript, 8); }
std::uint32_t E::OpSePlay(ScriptCommand& c) { return Decoded(c, ModeScript, 12, c.U8(8)); }
std::uint32_t E::OpVoiceLoad(ScriptCommand& c) { return Decoded(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpVoiceLoadChannel(ScriptCommand& c) { return Decoded(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpSeLoad(ScriptCommand& c) { return Decoded(c, ModeScript, 8, c.U8(7)); }
std::uint32_t E::OpVoiceChannelPlay(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpSeChannelPlay(ScriptCommand& c) { return Decoded(c, ModeScript); }

std::uint32_t E::OpSetDay(ScriptCommand& c) {
  std::uint32_t next = Decoded(c, ModeScript);
  // A byte with its top bit set is negative as int8 and leaves the day as it was: 5 is stored,
  // 0xFF reads as -1 and is not. The script moves on either way.
  if (!c.Faulted() && static_cast<std::int8_t>(c.B3()) >= 0) day = c.B3();
  return next;
}

std::uint32_t E::OpSetWeather(ScriptCommand& c) {
  std::uint32_t next = Decoded(c, ModeScript);
  // No value is held back here, unlike in OpSetDay: 0xFF is stored as 255.
  if (!c.Faulted()) weather = c.B3();
  return next;
}

std::uint32_t E::OpEyeCatch(ScriptCommand& c) { return Decoded(c, ModeEyeCatch); }
std::uint32_t E::OpOverlayLayer(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpLoadImage(ScriptCommand& c) { return Decoded(c, ModeScript, 4, c.B3()); }
std::uint32_t E::OpSetSlot(ScriptCommand& c) { return Decoded(c, ModeScript, 32); }

std::uint32_t E::OpSetParticles(ScriptCommand& c) {
  std::uint32_t next = Decoded(c, ModeScript);
  if (!c.Faulted()) particleKind = c.B3();
  return next;
}

std::uint32_t E::OpSetWindowStyle(ScriptCommand& c) {
  // The mode is chosen before the command is tested. That does no harm, because Decoded stores it
  // only when the whole command fits.
  return Decoded(c, c.B2() == 1 ? ModeWindowStyleFade : ModeScript);
}

std::uint32_t E::OpRedrawLastLines(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpSetSlotMask(ScriptCommand& c) { return Decoded(c, ModeScript, 32); }
std::uint32_t E::OpSlotAlphaWave(ScriptCommand& c) { return Decoded(c, ModeScript, 16); }
std::uint32_t E::OpColourFade(ScriptCommand& c) { return Decoded(c, ModeColourFade, 12); }
std::uint32_t E::OpWaitSlots(ScriptCommand& c) { return Decoded(c, ModeSlotMotion, 8); }
std::uint32_t E::OpResetSlots(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpStartSlot(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpDrawSlotsWave(ScriptCommand& c) { return Decoded(c, ModeScript); }

std::uint32_t E::OpParticleByte(ScriptCommand& c) {
  std::uint32_t next = Decoded(c, ModeScript);
  if (!c.Faulted()) auxSwitch = c.B3();
  return next;
}

std::uint32_t E::OpShowSpriteFace(ScriptCommand& c) { return Decoded(c, ModeFaceCrossfade, 8); }
std::uint32_t E::OpIdle(ScriptCommand& c) { return Decoded(c, ModeIdle, 8); }
std::uint32_t E::OpRedrawWindow(ScriptCommand& c) { return Decoded(c, ModeScript); }

std::uint32_t E::OpWindowFade(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = Decoded(c, ModeWindowFade, 8);
  // Shares effectTime with the timed wait, the transition and the screen effect, so it holds the
  // time of whichever was decoded last.
  if (!c.Faulted()) effectTime = ms;
  return next;
}

std::uint32_t E::OpNumberedEyeCatch(ScriptCommand& c) {
  std::uint32_t next = Decoded(c, ModeNumberedEyeCatch);
  if (!c.Faulted()) eyeCatchNumber = c.B2();
  return next;
}

std::uint32_t E::OpShowWindowStrip(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpShakeStart(ScriptCommand& c) { return Decoded(c, ModeScript, 12); }
std::uint32_t E::OpShakeStop(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpOverlayStart(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpOverlayStop(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpWaitClick(ScriptCommand& c) { return Decoded(c, ModeWaitClick); }
std::uint32_t E::OpSlotAngle(ScriptCommand& c) { return Decoded(c, ModeScript, 12); }
std::uint32_t E::OpClearSlot(ScriptCommand& c) { return Decoded(c, ModeScript); }
std::uint32_t E::OpLoadCharaImage(ScriptCommand& c) { return Decoded(c, ModeScript, 4, c.B3()); }
