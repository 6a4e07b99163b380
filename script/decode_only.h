// Decoding for commands whose effect is not built yet: each checks its
// operands through the command view, keeps what its mode reads, and stores
// its mode, so scripts run through them.
#pragma once
#include "frame/scene_state.h"
#include "script/script_command.h"

// Checks the fixed operands up to `operandEnd` and the string of
// `stringLength` bytes; returns the next command and stores `mode`.
inline std::uint32_t DecodeOnly(ScriptCommand& c, SceneMode mode, std::uint32_t operandEnd = 4,
                                std::uint32_t stringLength = 0) {
  if (operandEnd > 4) c.U8(operandEnd - 1);
  c.Text(stringLength);
  std::uint32_t next = c.Next(stringLength);
  if (c.Faulted()) return 0;
  if (gScene) gScene->mode = mode;
  return next;
}
