// The script's effect-slot commands: pictures into slots, their start values,
// targets and alpha sine, the start of their clocks, baking them into the
// scene, and emptying them. A slot number outside 0..9 leaves a command
// without effect; the script goes on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "data/cg_table.h"
#include "data/paths.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "script/effect_slots.h"
#include "script/script_engine.h"

using namespace effect_slots;
using E = ScriptEngine;

namespace {

void StoreMode(SceneMode mode) {
  if (gScene) gScene->mode = mode;
}

void DropImage(Image*& image) {
  Image* old = image;
  image = nullptr;
  delete old;
}

// A new black 800x600 picture in place of `entry`.
Image* ReplaceByScreen(Image*& entry, HWND hwnd) {
  DropImage(entry);
  entry = new Image();
  entry->Create(hwnd, kScreenW, kScreenH, 32);
  return entry;
}

// Rule masks 1 to 20 are mask01 to mask20, 21 to 28 are mask30 to mask37. A
// rule picture that is not there, or not of the screen's size, leaves the
// mask empty, and the mask mode then reveals nothing.
void LoadRuleMask(HWND hwnd, int mask) {
  DropImage(TransitionMask);
  TransitionMask = new Image();
  if (mask > 28) return;
  char name[32];
  std::snprintf(name, sizeof name, "bmp\\mask%02d.bmp", mask <= 20 ? mask : mask + 9);
  TransitionMask->Load(hwnd, name);
  if (TransitionMask->Width() != kScreenW || TransitionMask->Height() != kScreenH) {
    DropImage(TransitionMask);
    TransitionMask = new Image();
  }
}

// The layout ops 61 and 66 share: eight 16-bit values at +4..+18 for rows
// 0-7, then three 32-bit values at +20, +24 and +28.
struct SlotValuesCommand {
  std::int16_t rows[8];
  std::int32_t a, b, c;
  std::uint32_t next;
};
SlotValuesCommand ReadSlotValues(ScriptCommand& c) {
  SlotValuesCommand out{};
  for (int k = 0; k < 8; ++k) out.rows[k] = c.I16(4 + 2 * k);
  out.a = c.I32(20), out.b = c.I32(24), out.c = c.I32(28);
  out.next = c.Next();
  return out;
}
void StoreRows(std::int16_t (&rows)[9][10], int slot, const SlotValuesCommand& values) {
  for (int k = 0; k < 8; ++k) rows[k][slot] = values.rows[k];
}

// Ops 60 and 88: a new picture from `dir` in the slot; the slot's values
// stay as they are.
std::uint32_t LoadSlotPicture(E& e, ScriptCommand& c, std::uint32_t dir, bool markSeen) {
  const int slot = static_cast<std::int8_t>(c.B2());
  const std::string name(c.Text(c.B3()));
  const std::uint32_t next = c.Next(c.B3());
  if (c.Faulted()) return 0;
  if (markSeen) MarkCgSeen(name);
  if (IsSlot(slot)) {
    DropImage(EffectImages[slot]);
    EffectImages[slot] = new Image();
    EffectImages[slot]->Load(e.hwnd, (ResourceDir(dir) + name).c_str());
  }
  StoreMode(ModeScript);
  return next;
}

}  // namespace

void effect_slots::ClearSlotFields(ScriptEngine& e, int s) {
  for (int k = 0; k < 9; ++k) e.slotStart[k][s] = e.slotCurrent[k][s] = e.slotTarget[k][s] = 0;
  e.slotFixedAngle[s] = e.slotStartAngle[s] = e.slotAngle[s] = e.slotTargetAngle[s] = 0;
  e.slotEaseRange[s] = e.slotSineRamp[s] = e.slotDuration[s] = e.slotDelay[s] = 0;
  e.slotStartTime[s] = e.slotMotionStart[s] = e.slotSineClock[s] = 0;
  e.slotSineStart[s] = e.slotSineTarget[s] = 0;
  e.slotActive[s] = e.slotSineOn[s] = e.slotKind[s] = 0;
}

std::uint32_t E::OpLoadImage(ScriptCommand& c) { return LoadSlotPicture(*this, c, ResourceBmp, true); }

std::uint32_t E::OpLoadCharaImage(ScriptCommand& c) { return LoadSlotPicture(*this, c, ResourceChara, false); }

std::uint32_t E::OpSetSlot(ScriptCommand& c) {
  const SlotValuesCommand targets = ReadSlotValues(c);
  if (c.Faulted()) return 0;
  const int s = c.B2();
  if (IsSlot(s)) {
    slotKind[s] = c.B3();
    StoreRows(slotTarget, s, targets);
    slotEaseRange[s] = targets.a;
    slotTargetAngle[s] = targets.b;
    slotDuration[s] = targets.c;
  }
  StoreMode(ModeScript);
  return targets.next;
}

std::uint32_t E::OpSetSlotMask(ScriptCommand& c) {
  const SlotValuesCommand starts = ReadSlotValues(c);
  if (c.Faulted()) return 0;
  const int s = c.B2();
  if (IsSlot(s)) {
    // Shown at its start values until it moves.
    StoreRows(slotStart, s, starts);
    StoreRows(slotCurrent, s, starts);
    slotFixedAngle[s] = starts.a;
    slotStartAngle[s] = slotAngle[s] = starts.b;
    slotDelay[s] = starts.c;
    // One mask for all slots: 0 from any slot ends the mask mode.
    slotMask = c.B3();
    if (slotMask) {
      ReplaceByScreen(ImageTable[1], hwnd);
      LoadRuleMask(hwnd, slotMask);
    }
  }
  StoreMode(ModeScript);
  return starts.next;
}

std::uint32_t E::OpSetSlotSine(ScriptCommand& c) {
  const std::int32_t angle = c.I32(4), ramp = c.I32(12);
  const std::int16_t amplitude = c.I16(8);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int s = c.B2();
  if (IsSlot(s)) {
    slotSineTarget[s] = angle;
    slotTarget[8][s] = amplitude;
    slotSineRamp[s] = ramp;
    slotSineClock[s] = Now();
    slotSineOn[s] = 1;
  }
  StoreMode(ModeScript);
  return next;
}

std::uint32_t E::OpSetSlotSineStart(ScriptCommand& c) {
  const std::int32_t angle = c.I32(4);
  const std::int16_t base = c.I16(8);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int s = c.B2();
  if (IsSlot(s)) {
    slotSineStart[s] = angle;
    slotStart[8][s] = base;
  }
  StoreMode(ModeScript);
  return next;
}

std::uint32_t E::OpStartSlot(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int s = c.B2();
  if (IsSlot(s)) {
    const std::uint32_t now = Now();
    // A delayed slot starts its motion when it becomes active.
    if (slotDelay[s] == 0) slotMotionStart[s] = now;
    slotWaitStart = now;
    slotStartTime[s] = now;
  }
  StoreMode(ModeScript);
  return next;
}

std::uint32_t E::OpDrawSlotsWave(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int last = std::min<int>(static_cast<std::int8_t>(c.B2()), kSlots - 1);
  for (int i = 0; i <= last; ++i) {
    Image* picture = EffectImages[i];
    if (!picture) continue;
    const double angle = (static_cast<double>(slotSineStart[i]) + slotSineTarget[i]) * std::numbers::pi / 180;
    const int level = static_cast<int>(std::trunc(slotTarget[8][i] * std::sin(angle)));
    const SlotValues v = CurrentValues(*this, i);
    for (Image* target : {ImageTable[0], BackBuffer()}) {
      if (picture->BitDepth() == 32) {
        Image::StretchBlendAlphaFaded(target, v.x, v.y, v.w, v.h, picture, v.sx, v.sy, v.sw, v.sh, level);
      } else {
        Image::StretchCrossFade(target, v.x, v.y, v.w, v.h, picture, 0, v.sx, v.sy, v.sw, v.sh, level);
      }
    }
  }
  StoreMode(ModeScript);
  return next;
}

std::uint32_t E::OpClearSlot(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  const int s = static_cast<std::int8_t>(c.B2());
  if (IsSlot(s)) {
    ClearSlotFields(*this, s);
    DropImage(EffectImages[s]);
  }
  StoreMode(ModeScript);
  return next;
}

std::uint32_t E::OpResetSlots(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  slotMask = 0;
  for (int s = 0; s < kSlots; ++s) {
    ClearSlotFields(*this, s);
    DropImage(EffectImages[s]);
  }
  windowShown = 0;
  if (gScene) gScene->dirtyRect = RECT{0, 0, kScreenW, kScreenH};
  Image::Copy(ReplaceByScreen(ImageTable[66], hwnd), 0, 0, ImageTable[0], 0, 0, kScreenW, kScreenH);
  StoreMode(ModeScript);
  return next;
}
