// Helpers shared by the transition effects: direct pixel access that never
// leaves a picture, the work area that every picture involved covers, the
// per-level weight tables, and narrowing of 64-bit positions.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/image.h"
#include "graphics/transition.h"

namespace fx {

// Positions and sizes are worked out in 64 bits and handed to the blits as
// int; anything this far out is off every picture anyway.
constexpr std::int64_t kFarAway = std::int64_t{1} << 30;
inline int Narrow(std::int64_t v) { return static_cast<int>(std::clamp(v, -kFarAway, kFarAway)); }

// A signed 32-bit product that wraps as the original arithmetic does, without
// C++ signed overflow.
inline std::int32_t MulWrap(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The effects with a full-level branch: at or above `full` they copy A.
inline bool AtFull(int level, int full = 256) { return level >= full; }
inline int FullCopy(Image* dst, Image* a, int dx, int dy, int sx, int sy, int w, int h) {
  Image::Copy(dst, dx, dy, a, sx, sy, w, h);
  return 1;
}
// copy A (x, y, w, h): A's rectangle at the same place in D.
inline void CopySame(Image* dst, Image* a, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  Image::Copy(dst, Narrow(x), Narrow(y), a, Narrow(x), Narrow(y), Narrow(w), Narrow(h));
}

// The rows i of [0, h) whose row dy + i lies inside D: the row-by-row
// effects skip the others, which would draw nothing, so that no rectangle
// height can keep them looping.
struct RowRange {
  std::int64_t first = 0, end = 0;
};
inline RowRange VisibleRows(const Image* dst, std::int64_t dy, std::int64_t h) {
  const std::int64_t height = dst ? dst->Height() : 0;
  return {std::max<std::int64_t>(0, -dy), std::min<std::int64_t>(h, height - dy)};
}

// A picture's pixels for direct reads and writes; empty for a null image or
// one without pixels.
struct Pixels {
  std::uint32_t* base = nullptr;
  std::ptrdiff_t stride = 0;  // in pixels
  int w = 0, h = 0;

  explicit operator bool() const { return base != nullptr; }
  std::uint32_t* Row(std::int64_t y) const { return base + static_cast<std::ptrdiff_t>(y) * stride; }
  std::uint32_t& At(std::int64_t x, std::int64_t y) const { return Row(y)[x]; }
  bool Contains(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};
inline Pixels PixelsOf(const Image* img) {
  Pixels p;
  if (!img || img->Width() <= 0 || img->Height() <= 0 || !img->PixelAddress(0, 0)) return p;
  p.base = reinterpret_cast<std::uint32_t*>(img->PixelAddress(0, 0));
  p.stride = img->Pitch() / 4;
  p.w = img->Width();
  p.h = img->Height();
  return p;
}

// Whether two pictures share pixels: an effect that reads one while writing
// the other several pixels at a time must go pixel by pixel when they do.
inline bool Overlap(const Pixels& a, const Pixels& b) {
  const auto end = [](const Pixels& p) { return p.Row(p.h - 1) + p.w; };
  return a && b && a.base < end(b) && b.base < end(a);
}

// The part of a w x h work area (area coordinates from 0) that every picture
// covers when the area's origin sits at (x, y) in that picture.
struct Area {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};
struct Placed {
  const Pixels& px;
  std::int64_t x, y;
};
inline Area Cover(std::int64_t w, std::int64_t h, std::initializer_list<Placed> pictures) {
  std::int64_t x0 = 0, y0 = 0, x1 = w, y1 = h;
  for (const Placed& p : pictures) {
    if (!p.px) return {};
    x0 = std::max(x0, -p.x);
    y0 = std::max(y0, -p.y);
    x1 = std::min(x1, p.px.w - p.x);
    y1 = std::min(y1, p.px.h - p.y);
  }
  if (x0 >= x1 || y0 >= y1) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

// lut[i] = i x level >> 8 for the 256 byte values.
struct Lut {
  std::int32_t v[256];
  explicit Lut(std::int64_t level) {
    for (int i = 0; i < 256; ++i) v[i] = static_cast<std::int32_t>(i * level >> 8);
  }
  std::int32_t operator[](std::uint32_t i) const { return v[i & 0xFF]; }
};

// Byte c (0 blue, 1 green, 2 red) of a pixel, and a pixel rebuilt from three
// channel values with the alpha of `keep`.
inline std::uint32_t Ch(std::uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }
inline std::uint32_t WithBgr(std::uint32_t keep, std::uint32_t b, std::uint32_t g, std::uint32_t r) {
  return (keep & 0xFF000000u) | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}
// Applies f(channel value of each input...) to blue, green and red.
template <class F>
inline std::uint32_t MapBgr(std::uint32_t keep, F f) {
  return WithBgr(keep, f(0), f(1), f(2));
}
inline std::uint32_t Clamp255(std::int32_t v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }

// (s x ws + d x (256 - ws)) >> 8 in each colour channel, alpha of d, for ws
// from 0 to 256; red and blue share one product (no lane can carry).
inline std::uint32_t Mix256(std::uint32_t s, std::uint32_t d, std::uint32_t ws) {
  const std::uint32_t wd = 256 - ws;
  const std::uint32_t rb = (((s & 0xFF00FFu) * ws + (d & 0xFF00FFu) * wd) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((s & 0xFF00u) * ws + (d & 0xFF00u) * wd) >> 8) & 0xFF00u;
  return (d & 0xFF000000u) | rb | g;
}

// The factor blend of `Image::CrossFadeOver` at an opacity o from 1 to 255:
// (s x o >> 8) + (d x (255 - o) >> 8) in each colour channel, alpha 0 (the
// facade's factors carry no alpha weight in either blitter set).
inline std::uint32_t CrossFadePixel(std::uint32_t s, std::uint32_t d, std::uint32_t o) {
  return MapBgr(0, [&](int c) { return (Ch(s, c) * o >> 8) + (Ch(d, c) * (255 - o) >> 8); });
}

// The distance table reaches 449 rows and 599 columns from a centre; larger
// rectangles draw nothing below full level in the centred effects.
inline bool CentreInTable(int w, int h) {
  return w / 2 <= kDistColumns - 1 && h / 2 <= kDistRows - 1 && w > 0 && h > 0;
}

// Truncating division n / r through a table of rounded-up reciprocals
// inv = 2^32 / r + 1 = (2^32 + e) / r with 0 < e <= r, for divisors 1 to max.
// n x inv / 2^32 = n / r + n x e / (r x 2^32): the excess stays below 1 / r,
// the smallest gap to the next integer, while |n| x r < 2^32.
class Reciprocals {
 public:
  explicit Reciprocals(int max) : inv_(static_cast<std::size_t>(max) + 1) {
    for (int r = 1; r <= max; ++r)
      inv_[static_cast<std::size_t>(r)] = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(r) + 1;
  }
  std::int32_t Div(std::int32_t n, int r) const {
    const auto wide = static_cast<std::int64_t>(n);
    const auto m = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    const auto q = static_cast<std::int32_t>(m * inv_[static_cast<std::size_t>(r)] >> 32);
    return n < 0 ? -q : q;
  }

 private:
  std::vector<std::uint64_t> inv_;
};

// The lookup block, or null when it could not be built.
inline const TransitionLookupBlock* Lookup() { return EnsureTransitionLookup() ? TransitionLookup : nullptr; }
inline std::int32_t Cos(const TransitionLookupBlock& t, std::int32_t i) { return t.cos[i & 511]; }

}  // namespace fx
