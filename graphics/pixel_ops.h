// Per-pixel operations the blitters do not offer: additive, multiplicative and
// source-alpha-weighted additive blends, and stretched forms of the adds.
// Positions and sizes count as signed 16-bit values, the level as unsigned
// 16-bit; each call returns false when the level (or a stretch size) is 0.
// Nothing is written outside the destination or read outside the source.
#pragma once
#include "graphics/image.h"

class PixelOps {
 public:
  PixelOps() {}
  ~PixelOps() {}

  // d + (s x L >> 8), saturated; both alpha bytes become 0. L >= 256 copies.
  bool AddBlend(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int level);
  // ((s x d >> 8) x L >> 8) + (d x (255 - L) >> 8); alpha untouched. L >= 256 copies.
  bool MultiplyBlend(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int level);
  // Where a != 0: d + (((s x a >> 8) x L) >> 8), saturated; destination alpha 0.
  bool AddBlendAlpha(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int level);
  // The srcW x srcH rectangle scaled to dstW x dstH (nearest neighbour) and
  // added: d + s, both alpha bytes 0; the level only switches it on.
  bool StretchAdd(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int srcW, int srcH,
                  int level);
  // As StretchAdd with AddBlendAlpha's weighting; the source is not changed.
  bool StretchAddAlpha(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int srcW, int srcH,
                       int level);
};

// The one instance, made and deleted by the script engine; null otherwise.
extern PixelOps* GlobalPixelOps;
