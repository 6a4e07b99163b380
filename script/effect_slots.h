// What the effect-slot commands, their wait and their drawing share.
#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "script/script_engine.h"

namespace effect_slots {

inline constexpr int kSlots = 10;
inline constexpr int kScreenW = 800, kScreenH = 600;

// A slot number of a command; any other number leaves the command without
// effect.
inline bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }

inline std::uint32_t Now() { return plat::timeGetTime(); }

// A slot's current destination and source rectangles (rows 0-7).
struct SlotValues {
  int x, y, w, h, sx, sy, sw, sh;
};
inline SlotValues CurrentValues(const ScriptEngine& e, int s) {
  const auto& c = e.slotCurrent;
  return {c[0][s], c[1][s], c[2][s], c[3][s], c[4][s], c[5][s], c[6][s], c[7][s]};
}

// Every per-slot field of `slot` := 0: values, angles, clocks, ranges,
// durations, the delay, the active and sine flags and the kind. The picture,
// the mask number and the wait of mode 38 are not touched.
void ClearSlotFields(ScriptEngine& e, int slot);

}  // namespace effect_slots
