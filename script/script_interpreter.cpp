// Loading scripts and running them one command per frame: the dispatcher,
// the fault path, and the control, variable and flag commands.
#include <cstdio>
#include <cstring>

#include "data/config_data.h"
#include "data/memory_file.h"
#include "data/paths.h"
#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/msgbox.h"
#include "script/bounded_copy.h"
#include "script/script_engine.h"

namespace {

using Handler = std::uint32_t (ScriptEngine::*)(ScriptCommand&);

// This bounds both the handler table and the check in Step, so an opcode byte of 89 to 255 never
// indexes the table.
constexpr int kOpcodeCount = 89;

// Opcodes 0..88; 31 and 32 are undefined.
struct HandlerTable {
  // The position in the list is the opcode, so inserting or dropping an entry would shift every
  // later command. The two null entries hold places 31 and 32, and Step faults on them.
  Handler at[kOpcodeCount] = {};
  HandlerTable() {
    using E = ScriptEngine;
    // In opcode order, packed.
    // clang-format off
    Handler list[kOpcodeCount] = {
        &E::OpMessage, &E::OpEnd, &E::OpChainScript, &E::OpSetMode, &E::OpSetVariable, &E::OpAddVariable,
        &E::OpCompareJump, &E::OpCompareJump, &E::OpCompareJump, &E::OpCompareJump, &E::OpCompareJump,
        &E::OpCompareJump, &E::OpSetSceneId, &E::OpJump, &E::OpTimedWait, &E::OpLoadBackground,
        &E::OpLoadBackgroundReset, &E::OpClearSprites, &E::OpLoadSprite, &E::OpShowSprite, &E::OpTransition,
        &E::OpScreenEffect, &E::OpFillLayer, &E::OpTintLayer, &E::OpPan, &E::OpCopyRect, &E::OpCreateLayer,
        &E::OpRunChoice, &E::OpChoiceBegin, &E::OpChoiceAdd, &E::OpUnlockReplay, nullptr, nullptr,
        &E::OpSetEndingFlag, &E::OpBgmPlay, &E::OpBgmStop, &E::OpBgmFadeOut, &E::OpBgmPlayFade, &E::OpBgmHalve,
        &E::OpVoicePlay, &E::OpSePlayAlt, &E::OpSeStop, &E::OpWaitVoice, &E::OpStopVoice, &E::OpSeFadeOut,
        &E::OpSePlay, &E::OpVoiceLoad, &E::OpVoiceLoadChannel, &E::OpSeLoad, &E::OpVoiceChannelPlay,
        &E::OpSeChannelPlay, &E::OpSetDay, &E::OpSetWeather, &E::OpEyeCatch, &E::OpOverlayLayer, &E::OpNothing,
        &E::OpNothing, &E::OpNothing, &E::OpKeepByte, &E::OpJumpOnEnding, &E::OpLoadImage, &E::OpSetSlot,
        &E::OpSilentMessage, &E::OpSetParticles, &E::OpSetWindowStyle, &E::OpRedrawLastLines, &E::OpSetSlotMask,
        &E::OpSetSlotSine, &E::OpColourFade, &E::OpWaitSlots, &E::OpResetSlots, &E::OpStartSlot,
        &E::OpDrawSlotsWave, &E::OpParticleByte, &E::OpShowSpriteFace, &E::OpSlotIdle, &E::OpRedrawWindow,
        &E::OpWindowFade, &E::OpNumberedEyeCatch, &E::OpShowWindowStrip, &E::OpShakeStart, &E::OpShakeStop,
        &E::OpOverlayStart, &E::OpOverlayStop, &E::OpWaitClick, &E::OpSetSlotSineStart, &E::OpClearSlot,
        &E::OpSetConfigByte, &E::OpLoadCharaImage,
    };
    // clang-format on
    for (int i = 0; i < kOpcodeCount; ++i) at[i] = list[i];
  }
};

// The table is built on the first call, so it does not depend on the order in which other files'
// globals are initialised.
const HandlerTable& Handlers() {
  static const HandlerTable table;
  return table;
}

// Handlers in this file call this only after their fault check, so a faulted command leaves the
// scene's mode as it was. Without a scene it does nothing.
void StoreMode(SceneMode mode) {
  if (gScene) gScene->mode = mode;
}

// Valid indexes are 0 to 127. Each handler that touches vars must check against this first.
constexpr int kVariableCount = 128;

}  // namespace

// Offsets count from base. 0 means either the first command or that no script is loaded.
std::uint32_t ScriptEngine::IpOffset() const { return base && ip ? static_cast<std::uint32_t>(ip - base) : 0; }
// Step does not move resume. LoadScript, RestorePosition and OpMessage set it, so it can lag
// behind ip while other commands run.
std::uint32_t ScriptEngine::ResumeOffset() const {
  return base && resume ? static_cast<std::uint32_t>(resume - base) : 0;
}

// A refused offset leaves both pointers alone. halted is not cleared here, so after a fault a
// restored position runs only once LoadScript has been called.
void ScriptEngine::RestorePosition(std::uint32_t offset) {
  if (!base || !IsValidScriptTarget(offset, scriptSize)) return;
  ip = resume = base + offset;
}

// Returns a non-null pointer even when the file could not be read, so the result is no test of
// success. The script variables are not touched and carry over from one script to the next.
const std::uint8_t* ScriptEngine::LoadScript(const char* name) {
  particleArea = RECT{0, 0, 800, 600};
  // From here until base, ip and resume are set again, they point into freed memory.
  scriptBuffer.reset();
  std::string_view given = name ? name : "";
  if (gScene) CopyBounded(gScene->scriptName, sizeof gScene->scriptName, given);
  SetBaseDir(ResourceDir(ResourceScript));
  MemoryFile file;
  // A script that cannot be read is empty: its first step halts it.
  std::uint32_t size = file.Open(std::string(given)) == kMemoryFileOk ? file.Size() : 0;
  // The extra byte keeps base non-null for an empty script, and scriptSize does not count it.
  // Widening size first keeps the addition from wrapping in 32 bits.
  scriptBuffer = std::make_unique<std::uint8_t[]>(std::size_t{size} + 1);
  if (size) std::memcpy(scriptBuffer.get(), file.Data(), size);
  file.Close();
  // Script bytes are stored inverted: 0xFE in the file becomes 1, the opcode of OpEnd. This must
  // run exactly once per load, as a second pass would undo it.
  for (std::uint32_t i = 0; i < size; ++i) scriptBuffer[i] = static_cast<std::uint8_t>(~scriptBuffer[i]);
  scriptSize = size;
  base = ip = resume = scriptBuffer.get();
  halted = false;
  if (trace::Enabled()) trace::Emit({"script", trace::Text(given)});
  return base;
}

// Runs one command. A handler returns the next command's offset from the start of the script, not
// a length, and ip moves only after the handler has succeeded.
void ScriptEngine::Step() {
  if (halted || !base) return;
  // Taken before the handler runs, so that a fault reports where the command began.
  const std::uint32_t at = IpOffset();
  ScriptCommand c(base, scriptSize, at);
  const std::uint8_t op = c.Op();
  Handler handler = op < kOpcodeCount ? Handlers().at[op] : nullptr;
  if (!handler || c.Faulted()) {
    Fault(op, at);
    return;
  }
  const std::uint32_t next = (this->*handler)(c);
  // Handlers return 0 on a fault, but 0 is also a valid offset, so the fault must be asked of the
  // command. Without this check a bad command would restart the script.
  if (c.Faulted()) {
    Fault(op, at);
    return;
  }
  // base is read after the handler has run, because OpChainScript may have replaced it.
  ip = base + next;
}

// Leaves ip on the failing command. Opcode 31 at offset 64 shows as [      31][0x000040].
void ScriptEngine::Fault(std::uint8_t opcode, std::uint32_t at) {
  char text[64];
  std::snprintf(text, sizeof text, "Not Found ScrNo\n[%8d][%#08x]", opcode, at);
  plat::MessageBox(hwnd, text, "Erorr", plat::MB_OK);
  // Makes Step return at once from now on, so the box does not come up again on every frame.
  halted = true;
  if (trace::Enabled()) trace::Emit({"fault", std::to_string(opcode), std::to_string(at)});
}

std::uint32_t ScriptEngine::OpEnd(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  if (gScene) gScene->dirtyRect = RECT{0, 0, 800, 600};
  StoreMode(replayMode ? ModeSceneReplay : ModeTitle);
  return next;
}

// The byte at B3 is the length of the name, so it also decides where the next command starts.
std::uint32_t ScriptEngine::OpChainScript(ScriptCommand& c) {
  std::string_view name = c.Text(c.B3());
  std::uint32_t next = c.Next(c.B3());
  if (c.Faulted()) return 0;
  // Layers 0 and 1 survive the change of script. Each entry is nulled so that no deleted picture
  // stays reachable.
  for (int layer = 2; layer <= 9; ++layer) {
    delete ImageTable[layer];
    ImageTable[layer] = nullptr;
  }
  if (gScene) {
    for (auto& layerName : gScene->layerNames) layerName[0] = '\0';
    for (auto& spriteName : gScene->spriteNames) spriteName[0] = '\0';
    std::memset(gScene->spriteX, 0, sizeof gScene->spriteX);
    std::memset(gScene->spriteShown, 0, sizeof gScene->spriteShown);
    std::memset(gScene->spriteExtra, 0, sizeof gScene->spriteExtra);
  }
  StoreMode(ModeScript);
  // A replayed scene stays in its own script.
  if (replayMode) return next;
  // A string_view owns no characters, and LoadScript frees the script buffer before it reads its
  // argument, so the name needs storage of its own.
  char chained[260];
  CopyBounded(chained, sizeof chained, name);
  LoadScript(chained);
  // Step adds this to the new base, which starts the loaded script at its first byte.
  return 0;
}

// During a replay the operand is ignored and the mode stays ModeScript.
std::uint32_t ScriptEngine::OpSetMode(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreMode(replayMode ? ModeScript : c.B2());
  return next;
}

std::uint32_t ScriptEngine::OpSetVariable(ScriptCommand& c) {
  std::uint16_t index = c.U16(2);
  std::int32_t value = c.I32(4);
  std::uint32_t next = c.Next();
  // A bad index halts the script instead of being skipped. The index is unsigned, so the upper
  // bound is enough.
  if (index >= kVariableCount) c.Fail();
  if (c.Faulted()) return 0;
  vars[index] = value;
  StoreMode(ModeScript);
  return next;
}

// A negative operand subtracts: adding -1 to 5 gives 4. At the limit, 2147483647 plus 1 becomes
// -2147483648.
std::uint32_t ScriptEngine::OpAddVariable(ScriptCommand& c) {
  std::uint16_t index = c.U16(2);
  std::int32_t value = c.I32(4);
  std::uint32_t next = c.Next();
  if (index >= kVariableCount) c.Fail();
  if (c.Faulted()) return 0;
  // Modulo 2^32, as the 32-bit machine added.
  vars[index] = static_cast<std::int32_t>(static_cast<std::uint32_t>(vars[index]) + static_cast<std::uint32_t>(value));
  StoreMode(ModeScript);
  return next;
}

// Serves opcodes 6 to 11, and the opcode picks the comparison. With variable 3 holding 4 and a
// value of 5, opcode 9 jumps and opcode 8 goes on to the next command.
std::uint32_t ScriptEngine::OpCompareJump(ScriptCommand& c) {
  std::int32_t index = c.I32(4);
  std::int32_t value = c.I32(8);
  std::uint32_t target = c.Target(12);
  std::uint32_t next = c.Next();
  // Here the index is a signed 32-bit operand, unlike in the set and add commands, so negative
  // values must be refused too.
  if (index < 0 || index >= kVariableCount) c.Fail();
  if (c.Faulted()) return 0;
  std::int32_t v = vars[index];
  bool holds = false;
  switch (c.Op()) {
    case 6: holds = v == value; break;
    case 7: holds = v != value; break;
    case 8: holds = v > value; break;
    case 9: holds = v < value; break;
    case 10: holds = v >= value; break;
    // Only opcode 11 arrives here, since the table sends no other to this handler.
    default: holds = v <= value; break;
  }
  StoreMode(ModeScript);
  return holds ? target : next;
}

std::uint32_t ScriptEngine::OpSetSceneId(ScriptCommand& c) {
  std::int32_t id = c.I32(4);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  sceneId = id;
  StoreMode(ModeScript);
  return next;
}

std::uint32_t ScriptEngine::OpJump(ScriptCommand& c) {
  std::uint32_t target = c.Target(4);
  // The result is dropped because the jump is unconditional. The call still comes before the fault
  // check, as in the other handlers.
  c.Next();
  if (c.Faulted()) return 0;
  StoreMode(ModeScript);
  return target;
}

// Changes gConfig in memory without calling SaveConfig, as OpSetEndingFlag does too.
std::uint32_t ScriptEngine::OpUnlockReplay(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  // Outside the 20 flags nothing is written: the bytes behind are other flags.
  if (c.B3() < sizeof gConfig.replayUnlocked) gConfig.replayUnlocked[c.B3()] = 1;
  StoreMode(ModeScript);
  return next;
}

namespace {
// The index is signed, so operand bytes 128 to 255 arrive as negative numbers and are refused:
// 0xFF is -1.
bool IsEndingIndex(std::int8_t index) { return index >= 0 && index < static_cast<int>(sizeof gConfig.endingSeen); }
}  // namespace

std::uint32_t ScriptEngine::OpSetEndingFlag(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  auto index = static_cast<std::int8_t>(c.B2());
  // An index out of range is ignored and the script goes on, where a bad variable index would
  // fault.
  if (IsEndingIndex(index)) gConfig.endingSeen[index] = 1;
  StoreMode(ModeScript);
  return next;
}

std::uint32_t ScriptEngine::OpJumpOnEnding(ScriptCommand& c) {
  std::uint32_t target = c.Target(4);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  auto index = static_cast<std::int8_t>(c.B2());
  StoreMode(ModeScript);
  // The range test must come first, as it guards the array read. A bad index counts as an ending
  // not seen.
  return IsEndingIndex(index) && gConfig.endingSeen[index] == 1 ? target : next;
}

std::uint32_t ScriptEngine::OpSetConfigByte(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  gConfig.scriptMark = c.B2();
  // Comes after the fault check, so a faulted command neither changes nor saves the configuration.
  SaveConfig();
  StoreMode(ModeScript);
  return next;
}

// Opcodes 55 to 57 have no effect of their own, but their length must still be stepped over to
// reach the next command.
std::uint32_t ScriptEngine::OpNothing(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreMode(ModeScript);
  return next;
}

std::uint32_t ScriptEngine::OpKeepByte(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  keptByte = c.B2();
  StoreMode(ModeScript);
  return next;
}
