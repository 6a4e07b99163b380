// One effect slot brought up to the present: activation after its delay, the
// alpha sine, the turning and the eight geometry rows by the motion kind.
// Every value comes from the elapsed time, the start values and the targets,
// so a late frame only makes the slot jump to where it belongs.
//
// The products of the progress, the sine offset and the linear rows are
// 32-bit and wrap on long runs, divided as unsigned numbers; a divisor that
// comes out 0 (a duration or ramp of -1) gives 0, as any other negative
// duration does through the unsigned division.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "graphics/sin_table.h"
#include "script/effect_slots.h"
#include "script/script_engine.h"

using namespace effect_slots;

namespace {

std::uint32_t Quotient(std::uint32_t product, std::int32_t divisorMinusOne) {
  const std::uint32_t divisor = static_cast<std::uint32_t>(divisorMinusOne) + 1u;
  return divisor ? product / divisor : 0;
}

// value x elapsed / (divisor + 1), at most `limit` (compared signed).
std::int32_t Progress(std::int32_t value, std::uint32_t elapsed, std::int32_t durationMinusOne, std::int32_t limit) {
  const auto p = static_cast<std::int32_t>(Quotient(static_cast<std::uint32_t>(value) * elapsed, durationMinusOne));
  return p >= limit ? limit : p;
}

std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

double SinOfDegrees(double degrees) { return std::sin(degrees * std::numbers::pi / 180); }

std::int16_t AlphaOf(std::int32_t amplitude, std::int32_t base, std::int32_t a0, std::int32_t a1, std::int32_t ramp,
                     std::uint32_t e2) {
  if (e2 <= static_cast<std::uint32_t>(ramp)) {
    std::int32_t o = static_cast<std::int32_t>(Quotient(static_cast<std::uint32_t>(a1 - std::int64_t{a0}) * e2, ramp));
    if (o >= a1) o = a1;
    const double wave = (amplitude - base) * SinOfDegrees(static_cast<double>(a0) + o);
    return static_cast<std::int16_t>(std::abs(static_cast<std::int32_t>(wave)) + base);
  }
  // After the ramp: without the base and without the absolute value.
  return static_cast<std::int16_t>(static_cast<std::int32_t>(amplitude * SinOfDegrees(static_cast<double>(a1) + a0)));
}

// The eased rules, with S != T; `g` is the kind's factor.
double Eased(int S, int T, double g) { return S > T ? S - g * (S - T) : S + g * (T - S); }

double Linear(int S, int T, std::uint32_t e1, std::int32_t D) {
  if (S > T) return S - static_cast<double>(Quotient(static_cast<std::uint32_t>(S - T) * e1, D));
  return S + static_cast<double>(Quotient(static_cast<std::uint32_t>(T - S) * e1, D));
}

// The progress angles of one call.
struct Angles {
  std::int32_t p = 0;         // kinds 1-4, 10, 11
  std::int32_t q = 0, r = 0;  // kinds 5, 6
};

double RowValue(int kind, int row, int S, int T, const Angles& a, std::uint32_t e1, std::int32_t D) {
  switch (kind) {
    case 1: return Eased(S, T, SinDeg(a.p));
    case 2: return Eased(S, T, SinDeg(Wrap(std::int64_t{a.p} + 90)));
    case 3: return Eased(S, T, std::log10(9 * SinDeg(a.p) + 1));
    case 4: {
      const double h = std::log10(9 * SinDeg(Wrap(std::int64_t{a.p} + 90)) + 1);
      return S > T ? T + h * (S - T) : T - h * (T - S);
    }
    case 5: return Eased(S, T, SinDeg(Wrap(std::int64_t{a.q} + 90)) * SinOfDegrees(2.0 * a.r));
    case 6: return Eased(S, T, SinDeg(a.q) * SinOfDegrees(2.0 * a.r));
    case 10: return row == 0 || row == 2 ? Eased(S, T, SinDeg(a.p)) : Linear(S, T, e1, D);
    case 11: return row == 1 || row == 3 ? Eased(S, T, SinDeg(a.p)) : Linear(S, T, e1, D);
    default: return Linear(S, T, e1, D);
  }
}

// The row's value, clamped at the target on the side it travels to.
std::int16_t Clamped(double value, int S, int T) {
  const double v = std::trunc(value);
  if (S > T ? v <= T : v >= T) return static_cast<std::int16_t>(T);
  // The low 16 bits, as the rows are stored (a swing may leave the range).
  return static_cast<std::int16_t>(static_cast<std::int64_t>(v));
}

}  // namespace

bool ScriptEngine::UpdateSlotMotion(int s) {
  if (!IsSlot(s)) return true;
  const std::uint32_t now = Now();
  if (!slotActive[s] && now - slotStartTime[s] >= static_cast<std::uint32_t>(slotDelay[s])) {
    slotActive[s] = 1;
    slotMotionStart[s] = slotSineClock[s] = now;
    return true;
  }
  const std::uint32_t e1 = now - slotMotionStart[s], e2 = now - slotSineClock[s];
  if (slotSineOn[s])
    slotCurrent[8][s] =
        AlphaOf(slotTarget[8][s], slotStart[8][s], slotSineStart[s], slotSineTarget[s], slotSineRamp[s], e2);
  const std::int32_t D = slotDuration[s];
  if (D == 0) return true;
  if (slotFixedAngle[s] != 0) {
    slotAngle[s] = slotFixedAngle[s];
  } else {
    // 64-bit, so that no product or quotient overflows; the low 32 bits kept.
    const std::int64_t turn = (std::int64_t{slotTargetAngle[s]} - slotStartAngle[s]) * static_cast<std::int32_t>(e2);
    slotAngle[s] = Wrap(slotStartAngle[s] + turn / D);
  }

  const int kind = slotKind[s];
  const std::int32_t R = slotEaseRange[s];
  Angles a;
  if ((kind >= 1 && kind <= 4) || kind == 10 || kind == 11) {
    a.p = Progress(R, e1, D, R);
    if (a.p == 0) return true;
  } else if (kind == 5 || kind == 6) {
    a.q = Progress(90, e1, D, 90);
    a.r = Progress(R, e1, D, R);
    if (a.q == 0) return true;
  }
  for (int k = 0; k < 8; ++k) {
    const int S = slotStart[k][s], T = slotTarget[k][s];
    if (S == T) continue;
    slotCurrent[k][s] = Clamped(RowValue(kind, k, S, T, a, e1, D), S, T);
  }
  return true;
}
