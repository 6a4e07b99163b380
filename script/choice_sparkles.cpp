#include "script/choice_sparkles.h"

#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "graphics/sin_table.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "script/script_engine.h"

Sparkle Sparkles[64];
std::uint32_t SparkleTime = 0;

namespace {

// Every value is drawn from a fresh product of the generator and the clock
// (32-bit, wrapping), times the sparkle's number at the start.
std::uint32_t Fresh(std::uint32_t factor) {
  return static_cast<std::uint32_t>(plat::rand()) * plat::timeGetTime() * factor;
}

void NewMotion(Sparkle& s, std::uint32_t factor) {
  s.size = static_cast<std::int16_t>((Fresh(factor) & 0xF) + 1);
  s.amplitude = static_cast<std::int16_t>(static_cast<int>(Fresh(factor) & 0x1F) - 16);
  s.speed = static_cast<std::int16_t>(Fresh(factor) % 3 + 1);
}

}  // namespace

void SeedSparkles() {
  for (std::uint32_t i = 1; i <= 64; ++i) {
    Sparkle& s = Sparkles[i - 1];
    s.x = static_cast<std::int16_t>(Fresh(i) % 497);
    s.y = static_cast<std::int16_t>(Fresh(i) % 54);
    NewMotion(s, i);
    s.phase = static_cast<std::int16_t>(Fresh(i) % 90);
  }
}

void StepSparkles() {
  for (Sparkle& s : Sparkles) {
    s.y = static_cast<std::int16_t>(s.y - 1);
    s.phase = static_cast<std::int16_t>(s.phase + s.speed);
    if (s.phase > 179) s.phase = 0;
    if (s.x >= 9 && s.x <= 489 && s.y > 4) continue;
    s.y = 54;
    s.x = static_cast<std::int16_t>(Fresh(1) % 482 + 8);
    NewMotion(s, 1);
    s.phase = 0;
  }
}

void DrawSparkles(const plat::RECT& panel) {
  if (!GlobalPixelOps) return;
  for (const Sparkle& s : Sparkles) {
    const double wave = SinDeg(s.phase);
    const int x = panel.left + s.x + static_cast<int>(wave * s.amplitude);
    // A sparkle fades in and out with its phase; at phase 0 it is not drawn.
    GlobalPixelOps->StretchAddAlpha(BackBuffer(), x, panel.top + s.y, s.size, s.size, ChoiceWaitImage, 219, 1, 50, 72,
                                    static_cast<int>(wave * 255));
  }
}
