// The sparkles that rise over the option under the cursor while the choice
// menu runs: 64 of them, in panel coordinates, stepped at most every 29 ms.
#pragma once
#include <cstdint>

#include "platform/types.h"

struct Sparkle {
  std::int16_t x, y;       // within the panel
  std::int16_t size;       // drawn size x size
  std::int16_t amplitude;  // sideways wobble
  std::int16_t speed;      // degrees of phase per step
  std::int16_t phase;      // 0..179
};

extern Sparkle Sparkles[64];
// When the sparkles last stepped (also the start of the cursor glide).
extern std::uint32_t SparkleTime;

// Scatters the 64 sparkles over the panel.
void SeedSparkles();
// One step: each rises by one and turns its phase on; one that leaves the
// panel starts again at the bottom.
void StepSparkles();
// Adds each sparkle onto the back buffer over the panel at `panel`.
void DrawSparkles(const plat::RECT& panel);
