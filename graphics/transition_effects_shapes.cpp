// Transitions built from plain copies of A: the iris, the blinds and bands,
// the growing rectangles and the zooms.
#include <cstdint>

#include "graphics/transition_effects.h"
#include "graphics/transition_effects_util.h"

using fx::CopySame;
using fx::Narrow;

namespace {

// Integer square root, truncated.
std::int64_t ISqrt(std::int64_t n) {
  if (n <= 0) return 0;
  std::int64_t r = 0;
  for (std::int64_t bit = std::int64_t{1} << 62; bit; bit >>= 2) {
    if (n >= r + bit) {
      n -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
  }
  return r;
}

// Levels past these draw the same picture as the limit itself (everything
// covered, or nothing): the geometric effects clamp to them so that their
// sizes stay far inside int.
int GeometricLevel(int level) { return std::clamp(level, -4096, 4096); }

// Strip k of a blind gets min(20, n - k) pixels; nothing when that is <= 0.
int StripAmount(int n, int k) { return std::min(20, n - k); }

void VerticalStrip(Image* d, Image* a, int x, int v) {
  if (v > 0) CopySame(d, a, x, 0, v, 600);
}

void HorizontalStrip(Image* d, Image* a, int y, int v) {
  if (v > 0) CopySame(d, a, 0, y, 800, v);
}

// Effects 5 to 8: B, then strips of A opening in a wave.
int Blinds(Image* d, Image* a, Image* b, int first, int level, bool vertical, bool reverse) {
  Image::Copy(d, 0, 0, b, 0, 0, 800, 600);
  const int n = GeometricLevel(level) * 60 / 256;
  const int strips = vertical ? 40 : 30;
  for (int k = std::max(first, 0); k < strips; ++k) {
    const int v = StripAmount(n, k);
    if (v <= 0) continue;
    const int pos = reverse ? (vertical ? 780 : 580) - 20 * k : 20 * k;
    if (vertical)
      VerticalStrip(d, a, pos, v);
    else
      HorizontalStrip(d, a, pos, v);
  }
  return 0;
}

struct Grow {
  int a, b;  // half-extents: L x 400 >> 8 and L x 300 >> 8
  explicit Grow(int level) : a(GeometricLevel(level) * 400 >> 8), b(GeometricLevel(level) * 300 >> 8) {}
};

// Effects 30 and 31: 40 pairs of 20-pixel strips.
int StripPairs(Image* d, Image* a, int level, int scale, int left0, int leftStep, int right0, int rightStep) {
  const int n = GeometricLevel(level) * scale / 256;
  for (int k = 0; k < 40; ++k) {
    const int v = StripAmount(n, k);
    if (v <= 0) continue;
    VerticalStrip(d, a, left0 + leftStep * k, v);
    VerticalStrip(d, a, right0 + rightStep * k, v);
  }
  return 0;
}

// The zoomed sizes of effects 33 to 35: side x level >> 8.
struct Zoom {
  std::int64_t W, H;
  Zoom(int w, int h, std::int64_t level) : W(w * level >> 8), H(h * level >> 8) {}
  bool Visible() const { return W > 0 && H > 0; }
  int X(int w) const { return Narrow(w / 2 - W / 2); }
  int Y(int h) const { return Narrow(h / 2 - H / 2); }
};

}  // namespace

// Iris: a growing circle of A over whatever D shows.
int TransitionEffect0(Image* d, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  if (level <= 0) return 0;
  if (fx::AtFull(level)) return fx::FullCopy(d, a, dx, dy, dx, dy, w, h);
  // Diameters past 2^30 cover any picture; the limit keeps e x e in range.
  const std::int64_t e = std::min((std::int64_t{w} + h) * level >> 8, std::int64_t{1} << 30);
  const std::int64_t hh = h >> 1, hw = w >> 1;
  // Rows above the top are drawn into row 0, each chord inside the next, and
  // rows below the bottom, or outside D, draw nothing: only rows -1 to h
  // that land in D can show.
  const fx::RowRange visible = fx::VisibleRows(d, dy, h);
  const std::int64_t first = std::max<std::int64_t>({hh - (e >> 1), -1, dy < 0 ? visible.first : -1});
  const std::int64_t last = std::min<std::int64_t>({hh + (e >> 1) - 1, h, visible.end - 1});
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t f = i - hh;
    std::int64_t g = ISqrt(e * e - 4 * f * f);
    std::int64_t x0 = std::max<std::int64_t>(hw - (g >> 1), 0);
    if (x0 + g > w) g = w - x0;
    const std::int64_t r = std::max<std::int64_t>(i, 0);
    const std::int64_t rows = r + 1 > h ? h - r : 1;
    CopySame(d, a, dx + x0, dy + r, g, rows);
  }
  return 0;
}

int TransitionEffect5(Image* d, Image* a, Image* b, int, int, int, int, int, int, int level, int) {
  return Blinds(d, a, b, 0, level, true, false);
}
int TransitionEffect6(Image* d, Image* a, Image* b, int, int, int, int, int, int, int level, int) {
  return Blinds(d, a, b, 0, level, true, true);
}
// Effects 7 and 8 take dx as the number of the first strip drawn.
int TransitionEffect7(Image* d, Image* a, Image* b, int dx, int, int, int, int, int, int level, int) {
  return Blinds(d, a, b, dx, level, false, false);
}
int TransitionEffect8(Image* d, Image* a, Image* b, int dx, int, int, int, int, int, int level, int) {
  return Blinds(d, a, b, dx, level, false, true);
}

int TransitionEffect9(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  const Grow g(level);
  CopySame(d, a, 400 - g.a, 0, 2 * g.a, 600);
  return 0;
}
int TransitionEffect10(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  const Grow g(level);
  CopySame(d, a, 0, 0, g.a, 600);
  CopySame(d, a, 800 - g.a, 0, g.a, 600);
  return 0;
}
int TransitionEffect11(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  const Grow g(level);
  CopySame(d, a, 0, 300 - g.b, 800, 2 * g.b);
  return 0;
}
int TransitionEffect12(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  const Grow g(level);
  CopySame(d, a, 0, 0, 800, g.b);
  CopySame(d, a, 0, 600 - g.b, 800, g.b);
  return 0;
}
int TransitionEffect13(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  const Grow g(level);
  CopySame(d, a, 400 - g.a, 300 - g.b, 2 * g.a, 2 * g.b);
  return 0;
}
int TransitionEffect14(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  const int l = GeometricLevel(level);
  CopySame(d, a, 0, 0, l * 800 >> 8, l * 600 >> 8);
  return 0;
}

int TransitionEffect30(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  return StripPairs(d, a, level, 60, 400, -20, 400, 20);
}
// The first right strip sits at 800, out of view: the right edge opens a step late.
int TransitionEffect31(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  return StripPairs(d, a, level, 40, 0, 20, 800, -20);
}

// The zooms centre on the w x h area at (0, 0) of D; dx and dy are not used.
int TransitionEffect33(Image* d, Image* a, Image*, int, int, int sx, int sy, int w, int h, int level, int) {
  const Zoom z(w, h, level);
  if (z.Visible()) Image::StretchCopy(d, z.X(w), z.Y(h), Narrow(z.W), Narrow(z.H), a, sx, sy, w, h);
  return 0;
}
int TransitionEffect34(Image* d, Image* a, Image*, int, int, int sx, int sy, int w, int h, int level, int) {
  const Zoom z(w, h, level);
  if (z.Visible()) Image::StretchCrossFade(d, z.X(w), z.Y(h), Narrow(z.W), Narrow(z.H), a, 0, sx, sy, w, h, level);
  return 0;
}
int TransitionEffect35(Image* d, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  CopySame(d, a, dx, dy, w, h);
  const Zoom z(w, h, 255 - std::int64_t{level});
  if (z.Visible()) Image::StretchCopy(d, z.X(w), z.Y(h), Narrow(z.W), Narrow(z.H), b, sx, sy, w, h);
  return 0;
}
