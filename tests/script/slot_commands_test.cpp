// The effect-slot commands: pictures and the gallery mark, the mask mode,
// clearing and resetting, baking slots into the scene, slot numbers outside
// the ten, the wait for the slots' motion (mode 38) and the idle mode (40).
#include <algorithm>
#include <cstring>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/transition.h"
#include "tests/script/slot_fixture.h"

using namespace testing_support;

namespace {

template <class T, std::size_t N>
bool Zero(const T (&a)[N]) {
  return std::all_of(std::begin(a), std::end(a), [](const auto& v) {
    if constexpr (std::is_array_v<std::remove_cvref_t<decltype(v)>>) {
      return Zero(v);
    } else {
      return v == 0;
    }
  });
}

// Every per-slot field of slot `s` is 0.
bool SlotCleared(const ScriptEngine& e, int s) {
  // The nine rows are the eight of Rows plus row 8, the alpha the sine writes. The &= collects the
  // result over all rows, so one non-zero start, current or target value in any row makes the slot
  // count as not cleared.
  bool rows = true;
  for (int k = 0; k < 9; ++k) rows &= !e.slotStart[k][s] && !e.slotCurrent[k][s] && !e.slotTarget[k][s];
  return rows && !e.slotFixedAngle[s] && !e.slotStartAngle[s] && !e.slotAngle[s] && !e.slotEaseRange[s] &&
         !e.slotTargetAngle[s] && !e.slotSineRamp[s] && !e.slotDuration[s] && !e.slotDelay[s] && !e.slotStartTime[s] &&
         !e.slotMotionStart[s] && !e.slotSineClock[s] && !e.slotActive[s] && !e.slotSineStart[s] &&
         !e.slotSineTarget[s] && !e.slotSineOn[s] && !e.slotKind[s];
}

// Row k holds k + 1, so two rows swapped by a command would show up as wrong values.
constexpr Rows kSomeRows = {1, 2, 3, 4, 5, 6, 7, 8};

// A slot with every kind of value set.
Bytes Configured(int slot) {
  // The five commands fill different fields, and the numbers differ so that a mixed-up operand can
  // be told apart. The mask operand is 0, which leaves the mask mode off; the 7 is a delay, so the
  // slot does not become active at once.
  return Join({SetSlotMask(slot, 0, kSomeRows, 5, 6, 7), SetSlot(slot, 3, {9, 9, 9, 9, 9, 9, 9, 9}, 90, 4, 1000),
               SlotSineStart(slot, 10, 20), SlotSine(slot, 30, 40, 50), StartSlot(slot)});
}

class SlotCommands : public SlotTest {};

TEST_F(SlotCommands, PicturesAndTheGalleryMark) {
  Picture("bmp/e001b.bmp", 4, 3, 0xFF0000);
  Picture("bmp/e002a.bmp", 4, 3, 0xFF0000);
  Picture("chara/e002a.bmp", 6, 5, 0x00FF00);
  // Configured(0) runs before the load into slot 0, so the checks at the end can show that the new
  // picture left those values alone. The two e002a files differ in size, and the width tells which
  // folder a picture came from.
  RunCommands(Join({Configured(0), LoadImage(0, "E001B.BMP"), LoadImage(1, "e002a"), LoadCharaImage(2, "e002a.bmp")}),
              9);
  ASSERT_NE(EffectImages[0], nullptr);
  EXPECT_EQ(EffectImages[0]->Width(), 4);
  EXPECT_EQ(gConfig.cgSeen[1], 1) << "row 0, variant 1, letter case aside";
  // Without its extension the name marks nothing, and a picture that
  // cannot be read leaves an empty one.
  ASSERT_NE(EffectImages[1], nullptr);
  EXPECT_EQ(EffectImages[1]->Width(), 0);
  ASSERT_NE(EffectImages[2], nullptr);
  EXPECT_EQ(EffectImages[2]->Width(), 6) << "from chara\\";
  EXPECT_EQ(gConfig.cgSeen[4], 0) << "op 88 marks nothing";
  // Counting the ones over the whole table catches a mark set at a wrong index, which the two
  // single checks would miss.
  EXPECT_EQ(std::count(std::begin(gConfig.cgSeen), std::end(gConfig.cgSeen), 1), 1);
  // The slot's values are not touched by a new picture.
  EXPECT_EQ(engine().slotCurrent[7][0], 8);
  // The 9 comes from SetSlot, while the current value 8 above comes from the mask command, so both
  // commands' values outlive the load.
  EXPECT_EQ(engine().slotTarget[0][0], 9);
  EXPECT_EQ(engine().slotKind[0], 3);
  EXPECT_EQ(engine().slotSineOn[0], 1);
}

TEST_F(SlotCommands, FieldsOfEachCommand) {
  RunCommands(Configured(6), 6);
  const ScriptEngine& e = engine();
  for (int k = 0; k < 8; ++k) {
    // The mask command writes its rows to both start and current; SetSlot writes only the target.
    // Row 8 is left out of this loop because the sine commands fill it, and it is checked further
    // down.
    EXPECT_EQ(e.slotStart[k][6], k + 1);
    EXPECT_EQ(e.slotCurrent[k][6], k + 1);
    EXPECT_EQ(e.slotTarget[k][6], 9);
  }
  EXPECT_EQ(e.slotFixedAngle[6], 5);
  EXPECT_EQ(e.slotStartAngle[6], 6);
  // The drawn angle begins at the start angle 6, not at the target angle 4.
  EXPECT_EQ(e.slotAngle[6], 6);
  EXPECT_EQ(e.slotDelay[6], 7);
  EXPECT_EQ(e.slotKind[6], 3);
  EXPECT_EQ(e.slotEaseRange[6], 90);
  EXPECT_EQ(e.slotTargetAngle[6], 4);
  EXPECT_EQ(e.slotDuration[6], 1000);
  EXPECT_EQ(e.slotSineStart[6], 10);
  // The second operand of each sine command is an alpha and lands in row 8: 20 as the start, 40 as
  // the target. The first operand goes to the slot's own sine fields.
  EXPECT_EQ(e.slotStart[8][6], 20);
  EXPECT_EQ(e.slotSineTarget[6], 30);
  EXPECT_EQ(e.slotTarget[8][6], 40);
  EXPECT_EQ(e.slotSineRamp[6], 50);
  EXPECT_EQ(e.slotSineOn[6], 1);
  EXPECT_EQ(e.slotCurrent[8][6], 0) << "only the sine writes the alpha";
  // Delayed: the motion clock waits for the activation.
  EXPECT_EQ(e.slotMotionStart[6], 0u);
  // Starting a slot stamps it and the shared wait clock with the same time. The next check rules
  // out that the two are equal merely because neither was set.
  EXPECT_EQ(e.slotStartTime[6], e.slotWaitStart);
  EXPECT_NE(e.slotStartTime[6], 0u);
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(SlotCommands, SlotNumbersOutsideTheTenAreSkipped) {
  Picture("bmp/p.bmp", 4, 4, 0xFF0000);
  // 10 is the first number past the end. 0xFF and 0x80 would be -1 and -128 if the byte were read
  // as signed, so a test against the upper bound alone would let them through.
  for (int slot : {10, 0xFF, 0x80}) {
    SCOPED_TRACE(slot);
    RunCommands(Join({LoadImage(slot, "p.bmp"), LoadCharaImage(slot, "p.bmp"), Configured(slot), ClearSlot(slot)}), 10);
    for (Image* picture : EffectImages) EXPECT_EQ(picture, nullptr);
    for (int s = 0; s < 10; ++s) EXPECT_TRUE(SlotCleared(engine(), s)) << s;
    EXPECT_EQ(engine().slotMask, 0);
    EXPECT_EQ(mode(), ModeScript);
  }
  // A bad slot number is skipped quietly: no message box opens and the script is not halted.
  EXPECT_TRUE(game.dialogs().boxes().empty());
  EXPECT_FALSE(engine().Halted());
}

TEST_F(SlotCommands, MaskModeOnAndOff) {
  // The colour of each rule picture spells its file number, so one pixel of TransitionMask tells
  // which file was loaded.
  Picture("bmp/mask03.bmp", 800, 600, 0x030303);
  Picture("bmp/mask30.bmp", 800, 600, 0x303030);
  Picture("bmp/mask05.bmp", 100, 100, 0x050505);
  // Layer 1 starts white here so that the black found below must come from the command.
  Screen(1, 0xFFFFFF);
  RunCommands(SetSlotMask(2, 3, kSomeRows, 0, 0, 0), 1);
  EXPECT_EQ(engine().slotMask, 3);
  ASSERT_NE(ImageTable[1], nullptr);
  EXPECT_EQ(ImageTable[1]->Width(), 800);
  EXPECT_EQ(At(1, 400, 300), 0u) << "layer 1 starts black";
  ASSERT_NE(TransitionMask, nullptr);
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(TransitionMask->PixelAddress(7, 7)) & 0xFFFFFF, 0x030303u);

  // The mode is not the file number: mode 3 loads mask03.bmp, but mode 21 loads mask30.bmp.
  RunCommands(Join({SetSlotMask(4, 21, kSomeRows, 0, 0, 0), ClearSlot(4)}), 2);
  EXPECT_EQ(engine().slotMask, 21) << "clearing a slot keeps the mask mode";
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(TransitionMask->PixelAddress(7, 7)) & 0xFFFFFF, 0x303030u);

  // A rule picture of another size, or none, leaves the mask empty.
  for (int mask : {5, 29, 7}) {
    RunCommands(SetSlotMask(0, mask, kSomeRows, 0, 0, 0), 1);
    // The mode is stored even when its picture cannot be used. TransitionMask is then an image of
    // width 0 and not null, so code that reads it has to look at the size as well as the pointer.
    EXPECT_EQ(engine().slotMask, mask);
    ASSERT_NE(TransitionMask, nullptr);
    EXPECT_EQ(TransitionMask->Width(), 0) << mask;
  }

  RunCommands(SetSlotMask(9, 0, kSomeRows, 0, 0, 0), 1);
  EXPECT_EQ(engine().slotMask, 0) << "mask 0 from any slot ends it for all";
  RunCommands(Join({SetSlotMask(9, 3, kSomeRows, 0, 0, 0), ResetSlots()}), 2);
  EXPECT_EQ(engine().slotMask, 0);
}

TEST_F(SlotCommands, ClearOneAndResetAll) {
  Picture("bmp/p.bmp", 4, 4, 0xFF0000);
  RunCommands(Join({LoadImage(0, "p.bmp"), Configured(0), LoadImage(3, "p.bmp"), Configured(3)}), 13);
  // A marker value: resetting the slots must leave the wait's time and its start as they were.
  engine().slotWaitTime = 1234;
  RunCommands(ClearSlot(3), 1);
  // Clearing sets the pointer to null, unlike a failed load, which leaves an empty picture of
  // width 0.
  EXPECT_EQ(EffectImages[3], nullptr);
  EXPECT_TRUE(SlotCleared(engine(), 3));
  EXPECT_NE(EffectImages[0], nullptr);
  EXPECT_FALSE(SlotCleared(engine(), 0));

  const std::uint32_t waitStart = engine().slotWaitStart;
  Screen(0, 0x123456);
  engine().windowShown = 1;
  gScene->dirtyRect = RECT{0, 0, 0, 0};
  RunCommands(ResetSlots(), 1);
  for (int s = 0; s < 10; ++s) {
    EXPECT_EQ(EffectImages[s], nullptr);
    EXPECT_TRUE(SlotCleared(engine(), s));
  }
  EXPECT_EQ(engine().windowShown, 0);
  EXPECT_EQ(engine().slotWaitTime, 1234);
  EXPECT_EQ(engine().slotWaitStart, waitStart);
  ASSERT_NE(ImageTable[66], nullptr);
  EXPECT_EQ(ImageTable[66]->Width(), 800);
  // The reset also copies the scene of layer 0 to entry 66. The last pixel of the 800 x 600 area
  // is read to show that the copy reaches the far corner.
  EXPECT_EQ(At(66, 799, 599), 0x123456u);
  EXPECT_NE(WorkSurface, nullptr);
}

TEST_F(SlotCommands, BakingSlotsIntoTheScene) {
  Picture("bmp/red.bmp", 4, 4, 0xFF0000);
  Picture("bmp/blue.bmp", 4, 4, 0xFF0000FF, 32);
  RunCommands(Join({LoadImage(0, "red.bmp"), ShownSlot(0, 10, 10, 4, 4), LoadImage(9, "blue.bmp"),
                    ShownSlot(9, 100, 100, 4, 4)}),
              13);
  // The operand is the last slot to bake, counted from 0. 0x80 and -1 bake nothing, 0 bakes slot 0
  // only, and 20 goes past the end but still bakes up to slot 9.
  struct Case {
    int lastSlot;
    std::uint32_t slot0, slot9;
  } cases[] = {{0x80, 0x808080, 0x808080}, {-1, 0x808080, 0x808080}, {0, 0xFF0000, 0x808080}, {20, 0xFF0000, 0x0000FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastSlot);
    // Both surfaces are painted afresh for each case, or the pixels baked by an earlier case would
    // still be there.
    Screen(0, 0x808080);
    Screen(64, 0x808080);
    RunCommands(BakeSlots(c.lastSlot), 1);
    for (int entry : {0, 64}) {
      // Slot 0 covers 10 to 13 and slot 9 covers 100 to 103 on both axes, so (11, 11) and (101,
      // 101) lie inside them and (50, 50) in neither.
      EXPECT_EQ(At(entry, 11, 11), c.slot0);
      EXPECT_EQ(At(entry, 101, 101), c.slot9);
      EXPECT_EQ(At(entry, 50, 50), 0x808080u);
    }
  }
  EXPECT_EQ(engine().slotActive[0], 0) << "baking ignores activation";
}

class SlotWait : public SlotTest {
 protected:
  // Slots 1 and 2 with pictures, slot 3 without; all with targets, started;
  // then the wait, and `then` after it.
  void StartWaiting(std::int32_t ms, const Bytes& then = {}) {
    Picture("bmp/p.bmp", 4, 4, 0xFF0000);
    Bytes setup;
    for (int s : {1, 2, 3}) {
      // Each slot moves from (0, 0) to (50, 60) over 5000 ms at an unchanged size, so its x value
      // alone shows how far the motion has come.
      setup = Join({setup, SetSlotMask(s, 0, {0, 0, 10, 10, 0, 0, 4, 4}, 0, 0, 0),
                    SetSlot(s, 7, {50, 60, 10, 10, 0, 0, 4, 4}, 90, 0, 5000), StartSlot(s)});
    }
    RunCommands(Join({LoadImage(1, "p.bmp"), LoadImage(2, "p.bmp"), setup, WaitSlots(ms), then}), 12);
    ASSERT_EQ(mode(), ModeSlotMotion);
  }
  // Finishing puts the slot on its target and sets the duration to 0. Both are checked because a
  // wait that times out leaves the duration as it was.
  bool Finished(int s) { return engine().slotCurrent[0][s] == 50 && engine().slotDuration[s] == 0; }
};

TEST_F(SlotWait, AWaitOfZeroEndsAfterTwoFrames) {
  RunCommands(WaitSlots(0), 1);
  EXPECT_EQ(mode(), ModeSlotMotion);
  // Ending takes two frames: after the first the mode is still the slot wait, and the script gets
  // control back on the second.
  game.RunFrame();
  EXPECT_EQ(mode(), ModeSlotMotion);
  game.RunFrame();
  EXPECT_EQ(mode(), ModeScript);
  EXPECT_EQ(engine().subState, 0);
}

TEST_F(SlotWait, ClickCtrlOrReducedMotionFinishTheMotions) {
  struct Case {
    const char* name;
    bool click, ctrl, reduced;
  } cases[] = {{"click", true, false, false}, {"Ctrl", false, true, false}, {"reduce motion", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wait is far longer than the two frames run below, so only the input or the setting can
    // end it.
    StartWaiting(100000);
    gMouse->ctrl = c.ctrl;
    gConfig.reduceMotion = c.reduced;
    if (c.click) game.ButtonDown(plat::WM_LBUTTONDOWN, 700, 50);
    game.RunFrame();
    EXPECT_TRUE(Finished(1));
    EXPECT_TRUE(Finished(2));
    EXPECT_FALSE(Finished(3)) << "a slot without a picture keeps its values";
    EXPECT_EQ(gMouse->left, 0) << "the click is taken";
    EXPECT_EQ(mode(), ModeSlotMotion);
    if (c.click) game.ButtonUp(plat::WM_LBUTTONUP, 700, 50);
    game.RunFrame();
    EXPECT_EQ(mode(), ModeScript);
    // Put back before the next case, because StartWaiting runs its commands before these two are
    // set again.
    gMouse->ctrl = 0;
    gConfig.reduceMotion = 0;
  }
}

TEST_F(SlotWait, FinishingRestoresTheScreenUnderTheSlots) {
  Picture("bmp/p.bmp", 4, 4, 0xFF0000);
  RunCommands(Join({LoadImage(2, "p.bmp"), SetSlotMask(2, 0, {10, 10, 20, 20, 0, 0, 4, 4}, 0, 0, 0),
                    LoadImage(5, "p.bmp"), SetSlotMask(5, 0, {100, 50, 10, 10, 0, 0, 4, 4}, 0, 0, 0),
                    LoadImage(7, "p.bmp"), SetSlotMask(7, 0, {300, 300, 10, 10, 0, 0, 4, 4}, 0, 0, 9999),
                    SetSlotMask(0, 0, {500, 500, 10, 10, 0, 0, 4, 4}, 0, 0, 0), StartSlot(7)}),
              9);
  // Slots 2 and 5 have no delay, so one update makes them active without running a frame. Slot 7
  // was started with a delay of 9999 and stays inactive.
  engine().UpdateSlotMotion(2);
  engine().UpdateSlotMotion(5);
  ASSERT_EQ(engine().slotActive[7], 0);
  RunCommands(WaitSlots(100000), 1);
  // Layer 0 is black and the screen white, so a black pixel on the screen is one that was restored
  // from the layer.
  Screen(0, 0x000000);
  Screen(64, 0xFFFFFF);
  // The handler alone: the composed frame after it restores its own part.
  gMouse->ctrl = 1;
  engine().WaitSlotMotion();
  gMouse->ctrl = 0;
  // From the first slot with a picture (2) over the active ones (5).
  EXPECT_EQ(At(64, 10, 10), 0u);
  // The restored area is the rectangle around slots 2 and 5, from (10, 10) up to but not including
  // (110, 60). (109, 59) is its last pixel, and (60, 20) belongs to neither slot but is restored
  // too.
  EXPECT_EQ(At(64, 109, 59), 0u);
  EXPECT_EQ(At(64, 60, 20), 0u);
  EXPECT_EQ(At(64, 110, 59), 0xFFFFFFu);
  EXPECT_EQ(At(64, 305, 305), 0xFFFFFFu) << "slot 7 is not active yet";
  EXPECT_EQ(At(64, 505, 505), 0xFFFFFFu) << "slot 0 has no picture";
  // The particle area is that of slot 2 alone, 10 + 20 = 30, not the rectangle around both slots.
  EXPECT_EQ(engine().particleArea, (RECT{10, 10, 30, 30}));
  EXPECT_EQ(gScene->dirtyRect, (RECT{0, 0, 800, 600}));
}

TEST_F(SlotWait, TheTimeOutLeavesTheMotionRunning) {
  StartWaiting(50, Cmd(14, 8, 0, 0, I32s({5000})));
  int frames = 0;
  // The limit of 200 frames keeps a wait that fails to end from hanging the test.
  while (mode() == ModeSlotMotion && frames < 200) {
    game.RunFrame();
    ++frames;
  }
  EXPECT_EQ(mode(), ModeScript);
  EXPECT_GE(frames, 35);
  EXPECT_LE(frames, 60);
  EXPECT_EQ(engine().slotDuration[1], 5000);
  // On in the composed frames of the timed wait that follows.
  game.RunFrames(2);
  ASSERT_EQ(mode(), ModeTimedWait);
  const std::int16_t before = engine().slotCurrent[0][1];
  // 200 frames cover only a small part of the 5000 ms, so x must have grown but not yet reached
  // 50.
  game.RunFrames(200);
  EXPECT_GT(engine().slotCurrent[0][1], before);
  EXPECT_LT(engine().slotCurrent[0][1], 50);
}

TEST_F(SlotWait, ANegativeWaitNeverTimesOut) {
  StartWaiting(-1);
  // 300 frames is well past the 35 to 60 that a 50 ms wait takes.
  game.RunFrames(300);
  EXPECT_EQ(mode(), ModeSlotMotion);
}

TEST_F(SlotCommands, IdleWaitsItsTime) {
  // A frame lasts about a millisecond here, so 100 ms gives about 100 frames. Ctrl, skip, effects
  // off and times of 0 or less still spend one frame in the mode.
  struct Case {
    const char* name;
    std::int32_t ms;
    bool ctrl, skip, effectsOff;
    int minFrames, maxFrames;  // frames of mode 40
  } cases[] = {
      {"100 ms", 100, false, false, false, 95, 110}, {"Ctrl", 100, true, false, false, 1, 1},
      {"skip", 100, false, true, false, 1, 1},       {"effects off", 100, false, false, true, 1, 1},
      {"0 ms", 0, false, false, false, 1, 1},        {"-7 ms", -7, false, false, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMouse->ctrl = c.ctrl;
    engine().skipMode = c.skip;
    engine().effectsOff = c.effectsOff;
    RunCommands(SlotIdle(4, c.ms), 1);
    EXPECT_EQ(engine().effectKind, 4);
    EXPECT_EQ(engine().effectTime, c.ms);
    int frames = 0;
    while (mode() == ModeIdle && frames < 500) {
      game.RunFrame();
      ++frames;
    }
    EXPECT_EQ(mode(), ModeScript);
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_EQ(engine().subState, 0);
  }
  gMouse->ctrl = 0;
}

}  // namespace
