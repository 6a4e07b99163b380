// Screen shake (ops 80 and 81) on the virtual clock: the offsets the paint
// asks for, periods that end or repeat, the diagonals, the row wave's
// swell, refused starts, the rotation kind and the shaken window picture.
#include "data/config_data.h"
#include "tests/script/play_fixture.h"

using namespace testing_support;

namespace {

using Shake = PlayTest;

Bytes Op80(int kind, int repeat, int amplitude, std::int32_t period) {
  Bytes operands;
  Put16(operands, amplitude);
  Put16(operands, 0);
  Put32(operands, period);
  return Cmd(80, 12, static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(repeat), operands);
}
Bytes Op81() { return Cmd(81, 8, 0, 0, {0, 0, 0, 0}); }
// Commands that keep the script busy while the shake runs.
Bytes Wait(std::int32_t ms) { return Cmd(14, 8, 0, 0, I32s({ms})); }

class ShakeClock : public Shake {
 protected:
  // Starts a shake from a script and leaves the clock at its start.
  void Start(int kind, int repeat, int amplitude, std::int32_t period) {
    Run(Join({Op80(kind, repeat, amplitude, period), Wait(100000)}), 1);
    ASSERT_EQ(engine().shakeOn, 1);
  }
  // The offset for `row` once `ms` have passed since the period began.
  int OffsetAt(std::uint32_t ms, int row = 0) {
    AdvanceTo(engine().shakeStart, ms);
    return engine().ShakeOffset(row);
  }
};

TEST_F(ShakeClock, AWholeScreenShakeSwingsOncePerPeriod) {
  Start(0, 0, 10, 500);
  EXPECT_EQ(OffsetAt(1), 0);
  EXPECT_EQ(OffsetAt(100), 9);  // sin 72 degrees
  EXPECT_EQ(OffsetAt(250), 0);
  EXPECT_EQ(OffsetAt(400), -9);
  EXPECT_EQ(engine().shakeOn, 1);
  EXPECT_EQ(OffsetAt(500), 0);
  EXPECT_EQ(engine().shakeOn, 0);
}

TEST_F(ShakeClock, ARepeatingShakeStartsANewPeriodUntilStopped) {
  Start(1, 1, 10, 500);
  const std::int32_t first = engine().shakeStart;
  EXPECT_EQ(OffsetAt(600), 0);  // the period is over: a new one begins now
  EXPECT_EQ(engine().shakeOn, 1);
  EXPECT_EQ(engine().shakeStart, first + 600);
  EXPECT_EQ(OffsetAt(100), 9);
  Run(Op81(), 1);
  EXPECT_EQ(engine().shakeOn, 0);
  EXPECT_EQ(engine().shakeKind, 0);
}

TEST_F(ShakeClock, DiagonalsAlternateEachPeriod) {
  struct Case {
    int kind;
    int phases[3];  // at the start and after each of two periods
  };
  for (const Case& c : {Case{2, {1, 2, 1}}, Case{3, {2, 1, 2}}, Case{4, {1, 2, 1}}, Case{5, {2, 1, 2}}}) {
    SCOPED_TRACE(c.kind);
    Start(c.kind, 1, 10, 200);
    EXPECT_EQ(engine().shakePhase, c.phases[0]);
    OffsetAt(200);
    EXPECT_EQ(engine().shakePhase, c.phases[1]);
    OffsetAt(200);
    EXPECT_EQ(engine().shakePhase, c.phases[2]);
  }
}

TEST_F(ShakeClock, TheRowWaveSwellsOverTheFirstPeriodAndMovesFourDegreesAFrame) {
  Start(6, 0, 20, 1000);
  // The row whose angle is 90 degrees gives the swing itself.
  auto swing = [this](std::uint32_t ms) {
    OffsetAt(ms, 0);
    return engine().ShakeOffset(90 - engine().shakePhase);
  };
  EXPECT_EQ(swing(250), 14);  // 20 x sin 45
  EXPECT_EQ(swing(500), 20);
  EXPECT_EQ(swing(750), 14);
  EXPECT_EQ(swing(1500), 20);  // full from the end of the period on
  EXPECT_EQ(engine().shakeOn, 1);
  const int phase = engine().shakePhase;
  engine().ShakeOffset(1);
  EXPECT_EQ(engine().shakePhase, phase);
  engine().ShakeOffset(0);
  EXPECT_EQ(engine().shakePhase, (phase + 4) % 360);
}

TEST_F(ShakeClock, RefusedStartsStillRetargetTheRunningShake) {
  struct Case {
    const char* name;
    void (*refuse)();
  };
  for (const Case& c : {Case{"ctrl", [] { HoldCtrl(); }}, Case{"reduce motion", [] { gConfig.reduceMotion = 1; }}}) {
    SCOPED_TRACE(c.name);
    Start(0, 1, 10, 500);
    const std::int32_t started = engine().shakeStart;
    game.clock().Advance(50);
    c.refuse();
    Run(Op80(1, 0, 5, 300), 1);
    EXPECT_EQ(engine().shakeOn, 1);
    EXPECT_EQ(engine().shakeStart, started);
    EXPECT_EQ(engine().shakeKind, 1);
    EXPECT_EQ(engine().shakeAmplitude, 5);
    EXPECT_EQ(engine().shakePeriod, 300);
    Run(Join({Op81(), Op80(0, 0, 10, 500)}), 2);
    EXPECT_EQ(engine().shakeOn, 0);  // not started
    Run(Op80(10, 0, 0, 30), 1);
    EXPECT_EQ(engine().shakeOn, 1);  // the rotation starts anyway
    ASSERT_NE(ImageTable[1], nullptr);
    EXPECT_EQ(ImageTable[1]->Width(), 800);
    gMouse->ctrl = 0;
    gConfig.reduceMotion = 0;
  }
}

TEST_F(Shake, TheRotationKindDrawsLayerOneEnlargedAndClearsIt) {
  Run(Op80(10, 0, 0, 0), 1);
  EXPECT_EQ(engine().ShakeOffset(0), 0);
  // Red and green give x / 4 and y / 4: the warp's factors take a little off
  // every channel.
  MakeLayer(1, 800, 600, [](int x, int y) { return static_cast<std::uint32_t>((x / 4) << 16 | (y / 4) << 8); });
  BackBuffer()->FillRect(0, 0, 800, 600, kBlue);
  engine().DrawShakeRotation();
  // 1.2 times, centred on (350, 350): screen (x, y) shows layer 1 at
  // ((x + 130) / 1.2, (y + 10) / 1.2).
  for (auto [x, y] : {std::pair{350, 350}, {10, 10}, {799, 599}, {0, 0}, {600, 100}}) {
    const std::uint32_t c = Back(x, y);
    EXPECT_NEAR(static_cast<int>(c >> 16) * 4, (x + 130) * 800 / 960, 6) << x << "," << y;
    EXPECT_NEAR(static_cast<int>(c >> 8 & 0xFF) * 4, (y + 10) * 600 / 720, 6) << x << "," << y;
    EXPECT_EQ(c & 0xFF, 0u);  // covered: nothing of the scene shows
  }
  EXPECT_EQ(LayerAt(1, 400, 300), 0u);
  // A quarter turn brings the top of the picture to the right of the centre.
  engine().shakePeriod = 90;
  MakeLayer(1, 800, 600, [](int, int y) { return y < 300 ? kRed : kBlue; });
  engine().DrawShakeRotation();
  EXPECT_TRUE(Near(Back(500, 350), kRed));
  EXPECT_TRUE(Near(Back(200, 350), kBlue));
}

TEST_F(Shake, ThePaintShiftsTheWindowPictureByTheOffset) {
  Run(Join({Op80(0, 1, 10, 500), Wait(100000)}), 2);
  // The timed wait composes its frames from layer 0.
  for (Image* image : {BackBuffer(), ImageTable[0]})
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const std::uint32_t v = Code(x, y);
        std::memcpy(image->PixelAddress(x, y), &v, 4);
      }
  game.RunFrames(30);
  const int o = engine().ShakeOffset(0);
  ASSERT_NE(o, 0);
  EXPECT_EQ(Screen(400, 300), Code(400 - o, 300));
}

}  // namespace
