// Screen shake (ops 80 and 81): the paint moves the picture, or each of its
// rows, by the offsets worked out here; kind 10 instead turns layer 1 over
// the composed scene.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "data/config_data.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/play_steps.h"
#include "script/script_engine.h"

using E = ScriptEngine;
using namespace play;

namespace {

constexpr std::uint8_t kRotation = 10;

bool IsRowWave(int kind) { return kind == 6 || kind == 7; }
bool IsDiagonal(int kind) { return kind >= 2 && kind <= 5; }

}  // namespace

std::uint32_t E::OpShakeStart(ScriptCommand& c) {
  std::int16_t amplitude = c.I16(4);
  std::int32_t period = c.I32(8);
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  // The operands are kept even when no shake starts, so they retarget a
  // running one.
  shakeKind = c.B2();
  shakeRepeat = c.B3();
  shakeAmplitude = amplitude;
  shakePeriod = period;
  StoreMode(ModeScript);
  const bool refused = CtrlHeld() || gConfig.reduceMotion;
  if (refused && shakeKind != kRotation) return next;
  shakeStart = Stamp(Now());
  shakeOn = 1;
  if (shakeKind == kRotation) {
    NewLayer(1, 0);  // black and clear: the effect slots draw into it
  } else if (!refused) {
    shakePhase = IsDiagonal(shakeKind) ? (shakeKind % 2 == 0 ? 1 : 2) : 0;
  }
  return next;
}

std::uint32_t E::OpShakeStop(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  shakeOn = 0;
  shakeKind = 0;
  StoreMode(ModeScript);
  return next;
}

std::int16_t ScriptEngine::ShakeOffset(int row) {
  if (shakeKind == kRotation) return 0;
  const std::uint32_t elapsed = ElapsedSince(shakeStart);
  const auto period = static_cast<std::uint32_t>(shakePeriod);
  if (IsRowWave(shakeKind)) {
    // The swing grows to full strength at half the first period, falls back,
    // and stays full from its end on.
    int swing = shakeAmplitude;
    if (elapsed < period)
      swing = static_cast<int>(Sine(static_cast<double>(std::uint64_t{elapsed} * 180 / period)) * shakeAmplitude);
    if (row == 0) shakePhase = (shakePhase + 4) % 360;
    return static_cast<std::int16_t>(Sine(static_cast<double>(shakePhase) + row) * swing);
  }
  // A period of 0 is over at once.
  std::uint64_t angle = period ? std::uint64_t{elapsed} * 360 / period : 360;
  if (angle >= 360) {
    if (!shakeRepeat) {
      shakeOn = 0;
      return 0;
    }
    shakeStart = Stamp(Now());
    if (IsDiagonal(shakeKind) && ++shakePhase > 2) shakePhase = 1;
    angle = 0;
  }
  return static_cast<std::int16_t>(Sine(static_cast<double>(angle)) * shakeAmplitude);
}

void ScriptEngine::DrawShakeRotation() {
  RepaintAll();
  Image* layer = Layer(1);
  if (!layer) return;
  // The period taken as unsigned degrees, reduced first so no precision is lost.
  const double theta = static_cast<double>(static_cast<std::uint32_t>(shakePeriod) % 360) * std::numbers::pi / 180.0;
  const double cs = std::cos(theta), sn = std::sin(theta);
  const POINT corners[4] = {{0, 0}, {kScreenW, 0}, {0, kScreenH}, {kScreenW, kScreenH}};
  POINT turned[4];
  for (int i = 0; i < 4; ++i) {
    // Enlarged by 1.2 about the screen's centre, turned, centred on (350, 350).
    const int x = (corners[i].x - 400) * 960 / 800, y = (corners[i].y - 300) * 720 / 600;
    turned[i].x = static_cast<std::int32_t>(std::trunc(x * cs - y * sn)) + 350;
    turned[i].y = static_cast<std::int32_t>(std::trunc(x * sn + y * cs)) + 350;
  }
  if (Image* back = BackBuffer()) back->WarpFactorUnkeyed(layer, corners, turned, 0, 0xFFFFFF, nullptr, 0);
  layer->Clear(0, nullptr);
}
