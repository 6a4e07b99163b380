// The transition dispatcher, its lookup block, the timed-level convention of
// the fades, and effect 39, the plain crossfade.
#include "graphics/transition.h"

#include <cmath>
#include <memory>
#include <new>

#include "graphics/transition_effects.h"
#include "platform/random.h"

TransitionLookupBlock* TransitionLookup = nullptr;
Image* TransitionMask = nullptr;

namespace {
// Owns the block until the process ends.
std::unique_ptr<TransitionLookupBlock> lookupOwner;
}  // namespace

int RunTransition(int effect, Image* dst, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level,
                  int param) {
  if (effect < 0 || effect >= kTransitionCount) return 0;
  return TransitionHandlers[effect](dst, a, b, dx, dy, sx, sy, w, h, level, param);
}

void BuildTransitionLookup(TransitionLookupBlock* block) {
  plat::srand(0);
  for (int i = 0; i < 256; ++i) block->rnd[i] = static_cast<std::uint8_t>(plat::rand() & 0xFF);
  const long double pi = std::acos(-1.0L);
  for (int i = 0; i < 512; ++i) block->cos[i] = static_cast<std::int32_t>(std::cos(i * pi / 256.0L) * 65536.0L);
  for (int y = 0; y < kDistRows; ++y) {
    for (int x = 0; x < kDistColumns; ++x) {
      const long double r = std::sqrt(static_cast<long double>(y * y + x * x));
      block->dist[y * kDistColumns + x] = static_cast<std::int32_t>(r * 65536.0L);
    }
  }
}

bool EnsureTransitionLookup() {
  if (TransitionLookup) return true;
  lookupOwner.reset(new (std::nothrow) TransitionLookupBlock);
  if (!lookupOwner) return false;
  BuildTransitionLookup(lookupOwner.get());
  TransitionLookup = lookupOwner.get();
  return true;
}

TimedLevel ComputeTimedLevel(std::uint32_t start, std::uint32_t now, int duration) {
  if (duration <= 0) return TimedLevel{255, true};
  const std::uint64_t level = std::uint64_t{now - start} * 255 / static_cast<std::uint64_t>(duration);
  // Decide on the whole value: after some two minutes the 16-bit level would
  // wrap below 255 and replay the fade.
  if (level >= 255) return TimedLevel{static_cast<std::uint16_t>(level), true};
  return TimedLevel{static_cast<int>(level), false};
}

bool StepCrossfade(Image* dst, Image* newPicture, Image* oldPicture, std::uint32_t start, std::uint32_t now,
                   int duration, bool cut) {
  if (!cut) {
    const TimedLevel t = ComputeTimedLevel(start, now, duration);
    if (!t.done) {
      RunTransition(39, dst, newPicture, oldPicture, 0, 0, 0, 0, 800, 600, t.level, 0);
      return false;
    }
  }
  Image::Copy(dst, 0, 0, newPicture, 0, 0, 800, 600);
  return true;
}

int TransitionEffect39(Image* dst, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  if (level < 0) return 1;
  if (level <= 255) {
    // Level 0 draws nothing, not even b (the opacity-0 rule of BlendOver).
    if (dst) dst->BlendOver(b, dx, dy, a, sx, sy, w, h, level, 0);
    return 0;
  }
  Image::Copy(dst, dx, dy, a, sx, sy, w, h);
  return 1;
}
