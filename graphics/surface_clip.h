// Clipping of the per-pixel routines that walk a w x h rectangle from (sx, sy)
// in a source and (x, y) in a destination directly: only positions inside
// both images are touched.
#pragma once
#include <algorithm>
#include <cstdint>

#include "graphics/image.h"

struct PixelOverlap {
  int x = 0, y = 0;    // first destination pixel
  int sx = 0, sy = 0;  // matching source pixel
  int w = 0, h = 0;
};

// False when nothing overlaps (either image null or without pixels included).
inline bool ClipToBoth(const Image* dst, std::int64_t x, std::int64_t y, const Image* src, std::int64_t sx,
                       std::int64_t sy, std::int64_t w, std::int64_t h, PixelOverlap* out) {
  if (!dst || !src || w <= 0 || h <= 0) return false;
  // Cut the leading part that lies left of / above either image.
  const std::int64_t skipX = std::max<std::int64_t>({0, -x, -sx});
  const std::int64_t skipY = std::max<std::int64_t>({0, -y, -sy});
  x += skipX, sx += skipX, w -= skipX;
  y += skipY, sy += skipY, h -= skipY;
  w = std::min<std::int64_t>({w, dst->Width() - x, src->Width() - sx});
  h = std::min<std::int64_t>({h, dst->Height() - y, src->Height() - sy});
  if (w <= 0 || h <= 0) return false;
  *out = PixelOverlap{static_cast<int>(x),  static_cast<int>(y), static_cast<int>(sx),
                      static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h)};
  return true;
}

// Runs fn(dstPixel, srcPixel) over the overlap, rows top to bottom.
template <typename Fn>
void ForEachOverlapPixel(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, Fn fn) {
  PixelOverlap o;
  if (!ClipToBoth(dst, x, y, src, sx, sy, w, h, &o)) return;
  for (int r = 0; r < o.h; ++r) {
    std::uint32_t* d = dst->GetSurface()->Row(o.y + r) + o.x;
    std::uint32_t* s = src->GetSurface()->Row(o.sy + r) + o.sx;
    for (int i = 0; i < o.w; ++i) fn(d[i], s[i]);
  }
}
