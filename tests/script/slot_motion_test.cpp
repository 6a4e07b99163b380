// How an effect slot moves: the geometry rows by motion kind, activation and
// delays, the alpha sine and the turning, each at exact elapsed times.
#include <vector>

#include "tests/script/slot_fixture.h"

using namespace testing_support;

namespace {

// One expected reading: `elapsed` counts milliseconds from the slot's motion start, and the two
// values are geometry rows 0 and 1 at that moment. Points must be listed in rising time, because
// AdvanceTo cannot set the clock back.
struct Checkpoint {
  std::uint32_t elapsed;
  std::int16_t row0, row1;
};

// The s values are the starts and the t values the targets. Two rows have their own pair so that
// one case can show two curves side by side, which kinds 10 and 11 need.
struct MotionCase {
  const char* name;
  int kind;
  std::int32_t range, duration;
  std::int16_t s0, t0, s1, t1;  // rows 0 and 1; the other rows stay put
  std::vector<Checkpoint> points;
};

class SlotMotion : public SlotTest {
 protected:
  // Configures slot 0 and starts it; its first update activates it and
  // starts its clocks there, which is returned.
  std::uint32_t Start(const MotionCase& m) {
    // ClearSlot comes first because the cases share one game and slot 0 still holds the previous
    // motion. The starts travel in the mask command and the targets in SetSlot. Four commands take
    // four frames; the fifth is spent on the halting jump.
    RunCommands(Join({ClearSlot(0), SetSlotMask(0, 0, {m.s0, m.s1, 7, 7, 0, 0, 0, 0}, 0, 0, 0),
                      SetSlot(0, m.kind, {m.t0, m.t1, 7, 7, 0, 0, 0, 0}, m.range, 0, m.duration), StartSlot(0)}),
                5);
    engine().UpdateSlotMotion(0);
    EXPECT_EQ(engine().slotActive[0], 1);
    return engine().slotMotionStart[0];
  }
  void At(std::uint32_t start, std::uint32_t elapsed) {
    AdvanceTo(start + elapsed);
    engine().UpdateSlotMotion(0);
  }
  // The first index is the row and the second the slot. Row 8, read by the alpha test, lies after
  // the eight geometry rows.
  std::int16_t Row(int k) { return engine().slotCurrent[k][0]; }
};

TEST_F(SlotMotion, RowsByKind) {
  // The duration itself still belongs to the motion, and the final value comes 1 ms later: linear
  // from 0 to 100 in 1000 ms gives 49 at 500, 99 at 1000 and 100 at 1001. A falling row mirrors
  // this, 51 and then 1. Kinds 2, 5 and 6 finish on the start value 0 instead of the target. For
  // kinds 10 and 11, 69 is the eased value of kind 1 at half time and 49 the linear one of kind 7.
  const MotionCase cases[] = {
      {"kind 1: eased in, 99 at the end, 100 from D + 1",
       1,
       90,
       1000,
       0,
       100,
       0,
       0,
       {{0, 0, 0}, {500, 69, 0}, {1000, 99, 0}, {1001, 100, 0}, {5000, 100, 0}}},
      {"kind 1 the other way", 1, 90, 1000, 100, 0, 0, 0, {{500, 30, 0}, {1001, 0, 0}}},
      {"kind 2: next to the target first, back at the start at the end",
       2,
       90,
       1000,
       0,
       100,
       0,
       0,
       {{5, 0, 0}, {12, 99, 0}, {500, 71, 0}, {1001, 0, 0}}},
      {"kind 3: faster at first", 3, 90, 1000, 0, 100, 0, 0, {{500, 86, 0}, {1001, 100, 0}}},
      {"kind 4: slow at first, fast at the end", 4, 90, 1000, 0, 100, 0, 0, {{12, 0, 0}, {500, 12, 0}, {1001, 100, 0}}},
      {"kind 5: a falling swing about the start",
       5,
       180,
       1000,
       0,
       100,
       0,
       0,
       {{250, 92, 0}, {750, -39, 0}, {1001, 0, 0}}},
      {"kind 6: a growing swing", 6, 180, 1000, 0, 100, 0, 0, {{250, 37, 0}, {750, -91, 0}, {1001, 0, 0}}},
      {"kind 7 is linear", 7, 90, 1000, 0, 100, 100, 0, {{500, 49, 51}, {1000, 99, 1}, {1001, 100, 0}}},
      {"kind 20 (the additive blend) moves linearly", 20, 90, 1000, 0, 100, 0, 0, {{500, 49, 0}, {1001, 100, 0}}},
      {"kind 10: dest x eased, dest y linear", 10, 90, 1000, 0, 100, 0, 100, {{500, 69, 49}}},
      {"kind 11: dest y eased, dest x linear", 11, 90, 1000, 0, 100, 0, 100, {{500, 49, 69}}},
      {"a duration of -1 keeps the rows at their start", 7, 90, -1, 0, 100, 0, 0, {{500, 0, 0}, {100000, 0, 0}}},
      {"a duration of -1 with an eased kind", 1, 90, -1, 0, 100, 0, 0, {{500, 0, 0}}},
      {"another negative duration", 7, 90, -5, 0, 100, 0, 0, {{500, 0, 0}}},
  };
  for (const MotionCase& m : cases) {
    SCOPED_TRACE(m.name);
    // Elapsed times count from this case's own activation, so the time used up by earlier cases
    // does not matter.
    const std::uint32_t start = Start(m);
    for (const Checkpoint& p : m.points) {
      SCOPED_TRACE(p.elapsed);
      At(start, p.elapsed);
      EXPECT_EQ(Row(0), p.row0);
      EXPECT_EQ(Row(1), p.row1);
      // Rows 2 and 3 start and end at 7, rows 4 to 7 at 0, so no motion kind may disturb them.
      for (int k = 2; k < 8; ++k) EXPECT_EQ(Row(k), k < 4 ? 7 : 0);
    }
  }
  EXPECT_TRUE(game.dialogs().boxes().empty());
}

TEST_F(SlotMotion, ARowWhoseStartIsItsTargetKeepsItsValue) {
  const std::uint32_t start = Start({"", 7, 90, 1000, 0, 100, 0, 0, {}});
  At(start, 2000);
  ASSERT_EQ(Row(0), 100);
  // New targets equal to the start values: the row is left where it is.
  RunCommands(SetSlot(0, 7, {0, 0, 7, 7, 0, 0, 0, 0}, 90, 0, 1000), 1);
  // The start is read from the engine again, so 3000 ms have passed on the motion clock even if
  // the command restarted it. A row recomputed from its start would now be 0 instead of 100.
  At(engine().slotMotionStart[0], 3000);
  EXPECT_EQ(Row(0), 100);
}

TEST_F(SlotMotion, DelayActivationAndRestart) {
  RunCommands(Join({SetSlotMask(0, 0, {0, 0, 7, 7, 0, 0, 0, 0}, 0, 0, 500),
                    SetSlot(0, 7, {100, 0, 7, 7, 0, 0, 0, 0}, 90, 0, 1000), StartSlot(0)}),
              4);
  // The delay of 500 ms counts from this time, recorded for the start command. It is over at
  // exactly 500: at 499 the slot is still inactive.
  const std::uint32_t started = engine().slotStartTime[0];
  AdvanceTo(started + 499);
  engine().UpdateSlotMotion(0);
  EXPECT_EQ(engine().slotActive[0], 0);

  AdvanceTo(started + 500);
  engine().UpdateSlotMotion(0);
  EXPECT_EQ(engine().slotActive[0], 1);
  // The motion clock starts at activation, not at the start command.
  EXPECT_EQ(engine().slotMotionStart[0], started + 500);
  EXPECT_EQ(engine().slotSineClock[0], started + 500);
  // 100 of 1000 ms towards 100 gives 9. Counted from the start command, 600 ms would have passed
  // and the row would be far higher.
  At(started + 500, 100);
  EXPECT_EQ(Row(0), 9);

  // Started again while active and delayed: the motion goes on undisturbed.
  RunCommands(StartSlot(0), 2);
  At(started + 500, 600);
  EXPECT_EQ(engine().slotMotionStart[0], started + 500);
  EXPECT_EQ(Row(0), 59);
}

TEST_F(SlotMotion, SlotsThatActivateAtOnceOrNever) {
  // Without a start command a slot activates on its first update.
  EXPECT_EQ(engine().slotActive[3], 0);
  // No command has touched slot 3, so its delay and start time are still those of a fresh engine.
  engine().UpdateSlotMotion(3);
  EXPECT_EQ(engine().slotActive[3], 1);
  // A negative delay is a very long one.
  RunCommands(Join({SetSlotMask(4, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, -1), StartSlot(4)}), 3);
  game.clock().Advance(1000000, 1000);
  engine().UpdateSlotMotion(4);
  EXPECT_EQ(engine().slotActive[4], 0);
}

// Angles are in degrees and the ramp in milliseconds. The alpha is signed, since a sine past 180
// degrees is negative.
struct SineCase {
  const char* name;
  std::int32_t startAngle, targetAngle, ramp;
  std::int16_t base, amplitude;
  std::vector<std::pair<std::uint32_t, std::int16_t>> alpha;  // elapsed, current alpha
};

TEST_F(SlotMotion, AlphaSine) {
  // After the ramp the base no longer counts, only amplitude times the sine of the target: 255 *
  // sin 45 is 180, and 100 * sin 200 is -34. That is why the second case drops from 207 to 180
  // within 1 ms.
  const SineCase cases[] = {
      {"rises from the base to the amplitude", 0, 90, 1000, 100, 255, {{0, 100}, {500, 207}, {1000, 254}, {1001, 255}}},
      {"to 45 degrees: 207 at the end of the ramp, then 180",
       0,
       45,
       1000,
       100,
       255,
       {{0, 100}, {500, 158}, {1000, 207}, {1001, 180}, {90000, 180}}},
      {"a target below the start: the sum of both at once", 60, 30, 1000, 0, 255, {{0, 220}, {1, 255}, {999, 255}}},
      {"negative after the ramp", 0, 200, 10, 0, 100, {{5, 100}, {11, -34}}},
      {"a ramp of -1 stays at the start angle", 90, 45, -1, 10, 110, {{0, 110}, {70000, 110}}},
  };
  for (const SineCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunCommands(Join({ClearSlot(1), SlotSineStart(1, c.startAngle, c.base), StartSlot(1)}), 4);
    engine().UpdateSlotMotion(1);  // activates
    EXPECT_EQ(engine().slotCurrent[8][1], 0) << "no alpha before the sine command";
    RunCommands(SlotSine(1, c.targetAngle, c.amplitude, c.ramp), 1);
    EXPECT_LE(Now() - engine().slotSineClock[1], 2u);
    // The sine clock is set to the present moment, because the frame that ran the command may have
    // used up a millisecond and the reading at 0 must be exact.
    const std::uint32_t clock = engine().slotSineClock[1] = Now();
    for (const auto& [elapsed, alpha] : c.alpha) {
      SCOPED_TRACE(elapsed);
      AdvanceTo(clock + elapsed);
      engine().UpdateSlotMotion(1);
      EXPECT_EQ(engine().slotCurrent[8][1], alpha);
    }
  }
}

TEST_F(SlotMotion, TurningRunsPastItsTarget) {
  // 90 to 0 degrees in 1000 ms, on the sine clock.
  RunCommands(Join({SetSlotMask(2, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 90, 0),
                    SetSlot(2, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 90, 0, 1000), StartSlot(2)}),
              4);
  EXPECT_EQ(engine().slotAngle[2], 90);
  engine().UpdateSlotMotion(2);
  const std::uint32_t clock = engine().slotSineClock[2];
  // The angle is 90 - 90 * elapsed / 1000 with no stop at the duration, so 4000 ms give 90 - 360 =
  // -270. The geometry rows, by contrast, hold their final value.
  const std::pair<std::uint32_t, std::int32_t> angles[] = {{500, 45}, {1000, 0}, {2000, -90}, {4000, -270}};
  for (const auto& [elapsed, angle] : angles) {
    AdvanceTo(clock + elapsed);
    engine().UpdateSlotMotion(2);
    EXPECT_EQ(engine().slotAngle[2], angle) << elapsed;
  }
  // A fixed angle replaces the turning; a duration of 0 stops it.
  engine().slotFixedAngle[2] = 30;
  engine().UpdateSlotMotion(2);
  EXPECT_EQ(engine().slotAngle[2], 30);
  // A fixed angle of 0 means that none is set. With the duration also 0 the angle is not written,
  // so the 30 from the previous update stays.
  engine().slotFixedAngle[2] = 0;
  engine().slotDuration[2] = 0;
  game.clock().Advance(500);
  engine().UpdateSlotMotion(2);
  EXPECT_EQ(engine().slotAngle[2], 30);
}

TEST_F(SlotMotion, ExtremeAnglesAndDurationsStayDefined) {
  // The turn from INT_MIN to INT_MAX over a duration of -1: no overflow.
  engine().slotStartAngle[5] = INT32_MIN;
  engine().slotTargetAngle[5] = INT32_MAX;
  engine().slotDuration[5] = -1;
  engine().slotKind[5] = 5;
  engine().slotEaseRange[5] = INT32_MAX;
  engine().slotStart[0][5] = -32768;
  engine().slotTarget[0][5] = 32767;
  engine().UpdateSlotMotion(5);
  game.clock().Advance(123456);
  engine().UpdateSlotMotion(5);
  // The difference INT32_MAX - INT32_MIN wraps to -1, and -1 * 123456 / -1 is 123456, or 0x1E240,
  // which is added to the start angle. The sum is written in unsigned arithmetic so that the test
  // itself cannot overflow.
  EXPECT_EQ(engine().slotAngle[5], static_cast<std::int32_t>(0x80000000u + 0x0001E240u));
}

}  // namespace
