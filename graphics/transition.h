// Screen transitions: one step of one of 80 numbered effects, drawn from the
// arriving picture `a` and the departing picture `b` into `dst` at a level
// from 0 to 255. No state is kept between steps: the caller advances the
// level from the clock and ends with a plain copy of `a`.
#pragma once
#include <cstdint>

#include "graphics/image.h"

using TransitionFn = int (*)(Image* dst, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level,
                             int param);

constexpr int kTransitionCount = 80;
extern const TransitionFn TransitionHandlers[kTransitionCount];

// Calls TransitionHandlers[effect]; an effect outside 0 to 79 draws nothing
// and returns 0.
int RunTransition(int effect, Image* dst, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level,
                  int param);

// The shared tables of the vortex, ripple, tile and wave effects (1,082,304
// bytes), built on first use.
constexpr int kDistRows = 450;
constexpr int kDistColumns = 600;
struct TransitionLookupBlock {
  std::uint8_t rnd[256];                        // rand() & 0xFF after srand(0)
  std::int32_t cos[512];                        // cos(i * pi / 256) * 65536, truncated
  std::int32_t dist[kDistRows * kDistColumns];  // sqrt(y^2 + x^2) * 65536 at y * 600 + x
  std::int32_t Dist(int y, int x) const { return dist[y * kDistColumns + x]; }
};
static_assert(sizeof(TransitionLookupBlock) == 1082304);

// Null until built (and when the block could not be allocated).
extern TransitionLookupBlock* TransitionLookup;
// Builds the block when it does not exist. Its first build reseeds the
// runtime's generator with 0, which is why it must stay lazy. True when the
// block exists.
bool EnsureTransitionLookup();
void BuildTransitionLookup(TransitionLookupBlock* block);

// The rule image of the mask transitions (its blue byte orders the pixels);
// owned by the script engine, null when none is loaded.
extern Image* TransitionMask;

// The level of a timed step: elapsed x 255 / duration, in 64 bits over the
// wrapping clock. `done` is decided on the untruncated value (>= 255, or a
// duration of 0 or less); `level` is its low 16 bits while running.
struct TimedLevel {
  int level = 0;
  bool done = false;
};
TimedLevel ComputeTimedLevel(std::uint32_t start, std::uint32_t now, int duration);

// One frame of the screens' crossfade convention: unless `cut` (Ctrl held,
// which the caller then clears, or effects off) or the level is done, draw
// effect 39 from `oldPicture` toward `newPicture` over 800x600 and return
// false; otherwise copy `newPicture` whole onto `dst` and return true.
bool StepCrossfade(Image* dst, Image* newPicture, Image* oldPicture, std::uint32_t start, std::uint32_t now,
                   int duration, bool cut);
