// The transition dispatcher, its lookup block, the timed-level convention and
// effect 39, the plain crossfade.
#include "graphics/transition.h"

#include "graphics/transition_effects.h"

TransitionLookupBlock* TransitionLookup = nullptr;
Image* TransitionMask = nullptr;

int RunTransition(int effect, Image* dst, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h,
                  int level, int param) {
  if (effect < 0 || effect >= kTransitionCount) return 0;
  return TransitionHandlers[effect](dst, a, b, dx, dy, sx, sy, w, h, level, param);
}

int TransitionEffect39(Image* dst, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level,
                       int) {
  if (level < 0) return 1;
  if (level <= 255) {
    if (dst) dst->BlendOver(b, dx, dy, a, sx, sy, w, h, level, 0);
    return 0;
  }
  Image::Copy(dst, dx, dy, a, sx, sy, w, h);
  return 1;
}

bool EnsureTransitionLookup() { return false; }
void BuildTransitionLookup(TransitionLookupBlock*) {}
TimedLevel ComputeTimedLevel(std::uint32_t, std::uint32_t, int) { return {}; }
bool StepCrossfade(Image*, Image*, Image*, std::uint32_t, std::uint32_t, int, bool) { return true; }
