// The wipes: the rule wipe along a rule image, the soft-edged wipes, the
// triangles, the diagonals and the bands.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/transition_effects.h"
#include "graphics/transition_effects_util.h"

using fx::Area;
using fx::Ch;
using fx::Cover;
using fx::Narrow;
using fx::Pixels;
using fx::PixelsOf;

namespace {

// The rule wipe's weight per rule value: a pixel whose rule value is k
// starts when f passes 256 - k and is done 64 steps of f later (255 tops out).
struct RuleWeights {
  std::int32_t w[256];
  explicit RuleWeights(int level) {
    const int f = std::clamp(level, 0, 256) * 320 / 256;
    for (int k = 0; k < 256; ++k) {
      const int t = 256 - k;
      w[k] = t >= f ? 0 : t + 64 <= f ? 255 : (f - t) * 4;
    }
  }
};

// The columns of a soft wipe, in drawing order: column x of A blended at
// opacity j onto D.
struct SoftLine {
  int x, j;
};

// Draws the columns as the calls CrossFadeOver(D, x, dy, A, null, x, sy, 1,
// 600, j) would, but row by row: each call clips its column to D and draws
// nothing when the clipped column leaves A; columns drawn twice keep their order.
void SoftColumns(Image* dst, Image* src, int dy, int sy, const std::vector<SoftLine>& lines) {
  const Pixels d = PixelsOf(dst), a = PixelsOf(src);
  if (!d || !a) return;
  const std::int64_t top = std::max<std::int64_t>(dy, 0), bottom = std::min<std::int64_t>(std::int64_t{dy} + 600, d.h);
  const std::int64_t srcTop = sy + (top - dy), srcBottom = sy + (bottom - dy);
  if (top >= bottom || srcTop < 0 || srcBottom > a.h) return;
  std::vector<SoftLine> drawn;
  for (const SoftLine& l : lines) {
    if (l.j > 0 && l.x >= 0 && l.x < d.w && l.x < a.w) drawn.push_back(l);
  }
  for (std::int64_t y = top; y < bottom; ++y) {
    std::uint32_t* dr = d.Row(y);
    const std::uint32_t* ar = a.Row(srcTop + (y - top));
    for (const SoftLine& l : drawn) dr[l.x] = fx::CrossFadePixel(ar[l.x], dr[l.x], static_cast<std::uint32_t>(l.j));
  }
}

void SoftRow(Image* d, Image* a, int y, int j) { Image::CrossFadeOver(d, 0, y, a, nullptr, 0, y, 800, 1, j); }

// The soft wipes' band offsets, taken as unsigned 16-bit where the wipe says so.
int Band16(int level, int span, int div) {
  return static_cast<std::uint16_t>(static_cast<std::int64_t>(level) * span / div);
}

// Effects 62 to 67 share their level rules.
bool SoftWipeDone(Image* d, Image* a, int level, int* result) {
  if (level <= 0) {
    *result = 0;
    return true;
  }
  if (level >= 255) {
    *result = fx::FullCopy(d, a, 0, 0, 0, 0, 800, 600);
    return true;
  }
  return false;
}

// Effects 71 and 72: row k of the triangle, W = 2i - 2k wide, from the row of
// A between sx and w (the right edge is w itself).
void TriangleRow(Image* d, Image* a, int dx, int dy, int sx, int sy, int w, std::int64_t i, std::int64_t k,
                 std::int64_t row) {
  std::int64_t W = 2 * i - 2 * k;
  if (W <= 0) return;
  W = std::min<std::int64_t>(W, w);
  const std::int64_t x = std::max<std::int64_t>(w / 2 - i + k, 0);
  const RECT src{sx, Narrow(sy + row), w, Narrow(sy + row + 1)};
  const SIZE size{Narrow(W), 1};
  d->CopyEx(a, Narrow(dx + x), Narrow(dy + row), &src, &size, nullptr);
}

int Triangle(Image* d, Image* a, int dx, int dy, int sx, int sy, int w, int h, int level, bool up) {
  if (!d) return 0;
  const std::int64_t i = std::int64_t{level} * (w / 2 + std::int64_t{h}) / 256;
  // Each row is drawn once, so the visible ones can go in any order.
  const fx::RowRange rows = fx::VisibleRows(d, dy, h);
  for (std::int64_t row = rows.first; row < rows.end; ++row)
    TriangleRow(d, a, dx, dy, sx, sy, w, i, up ? h - 1 - row : row, row);
  return 0;
}

// Effects 74 and 75: each row shows A on both sides of the diagonal out to
// fronts G = w x L / 256 away from it.
int Diagonal(Image* d, Image* a, int dx, int dy, int sx, int sy, int w, int h, int level, bool falling) {
  if (!d) return 0;
  const std::int64_t G = std::int64_t{w} * level / 256;
  const fx::RowRange rows = fx::VisibleRows(d, dy, h);
  for (std::int64_t i = rows.first; i < rows.end; ++i) {
    const std::int64_t diag = falling ? i * w / h : w - i * w / h;
    std::int64_t left = falling ? diag + h - i - G : diag + i - G;
    std::int64_t right = falling ? diag + G - i : diag + i + G - h;
    left = std::min(std::max<std::int64_t>(left, 0), diag);
    right = std::min<std::int64_t>(std::max(right, diag), w);
    const RECT src{Narrow(sx + left), Narrow(sy + i), Narrow(sx + right), Narrow(sy + i + 1)};
    const SIZE size{Narrow(right - left), 1};
    d->CopyEx(a, Narrow(dx + left), Narrow(dy + i), &src, &size, nullptr);
  }
  return 0;
}

// Effects 76 and 77: a diagonal per quadrant; `pattern` holds falling (74)
// or rising (75) for top-left, top-right, bottom-left and bottom-right.
int Quadrants(Image* d, Image* a, int dx, int dy, int sx, int sy, int w, int h, int level, const bool (&pattern)[4]) {
  const int hw = w / 2, hh = h / 2;
  for (int q = 0; q < 4; ++q) {
    const int ox = q & 1 ? hw : 0, oy = q & 2 ? hh : 0;
    Diagonal(d, a, dx + ox, dy + oy, sx + ox, sy + oy, hw, hh, level, pattern[q]);
  }
  return 0;
}

// A 2-pixel black line (the fill colour, alpha 0).
void Line(Image* d, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
  const RECT rect{Narrow(l), Narrow(t), Narrow(r), Narrow(b)};
  d->Clear(0xFFFFFFFFu, &rect);
}

}  // namespace

// Entries 40 to 59, 69 and 70. Without a usable rule image nothing is drawn.
int TransitionRuleWipe(Image* dst, Image* src, Image* old, int dx, int dy, int, int, int w, int h, int level, int) {
  const RuleWeights weights(level);
  const Pixels d = PixelsOf(dst), a = PixelsOf(src), b = PixelsOf(old), m = PixelsOf(TransitionMask);
  const Area area = Cover(w, h, {{d, dx, dy}, {a, dx, dy}, {b, dx, dy}, {m, dx, dy}});
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* dr = d.Row(dy + y) + dx;
    const std::uint32_t *ar = a.Row(dy + y) + dx, *br = b.Row(dy + y) + dx, *mr = m.Row(dy + y) + dx;
    for (int x = area.x0; x < area.x1; ++x) {
      const std::int32_t o = weights.w[mr[x] & 0xFF];
      const std::uint32_t ap = ar[x], bp = br[x];
      dr[x] = fx::MapBgr(dr[x], [&](int c) {
        const std::int32_t bv = Ch(bp, c);
        return static_cast<std::uint32_t>(bv + ((static_cast<std::int32_t>(Ch(ap, c)) - bv) * o >> 8));
      });
    }
  }
  return 0;
}

// Soft wipe from left to right.
int TransitionEffect62(Image* d, Image* a, Image*, int, int dy, int, int sy, int, int, int level, int) {
  int result;
  if (SoftWipeDone(d, a, level, &result)) return result;
  const int n = Band16(level, 1056, 256);
  std::vector<SoftLine> lines;
  for (int j = 0; j < 256; ++j) {
    if (n - j <= 800) lines.push_back({n - j, j});
  }
  SoftColumns(d, a, dy, sy, lines);
  return 0;
}
// Soft wipe from right to left.
int TransitionEffect63(Image* d, Image* a, Image*, int, int dy, int, int sy, int, int, int level, int) {
  int result;
  if (SoftWipeDone(d, a, level, &result)) return result;
  const int n = level * 1056 / 256;
  std::vector<SoftLine> lines;
  lines.reserve(256);
  for (int j = 0; j < 256; ++j) lines.push_back({800 - n + j, j});
  SoftColumns(d, a, dy, sy, lines);
  return 0;
}
// Soft wipe from top to bottom.
int TransitionEffect64(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  int result;
  if (SoftWipeDone(d, a, level, &result)) return result;
  const int n = Band16(level, 856, 256);
  for (int j = 0; j < 256; ++j) {
    if (n - j <= 600) SoftRow(d, a, n - j, j);
  }
  return 0;
}
// Soft wipe from bottom to top.
int TransitionEffect65(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  int result;
  if (SoftWipeDone(d, a, level, &result)) return result;
  const int n = level * 856 / 256;
  for (int j = 0; j < 256; ++j) SoftRow(d, a, 600 - n + j, j);
  return 0;
}
// Two soft edges moving from the centre to the left and right.
int TransitionEffect66(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  int result;
  if (SoftWipeDone(d, a, level, &result)) return result;
  const int half = level * 1056 / 512;
  std::vector<SoftLine> lines;
  for (int j = 0; j <= half && j < 256; ++j) {
    lines.push_back({400 - half + j, j});
    lines.push_back({400 + half - j, j});
  }
  SoftColumns(d, a, 0, 0, lines);
  return 0;
}
// Two soft edges moving from the centre up and down.
int TransitionEffect67(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  int result;
  if (SoftWipeDone(d, a, level, &result)) return result;
  const int half = Band16(level, 856, 512);
  for (int j = 0; j <= half && j < 256; ++j) {
    SoftRow(d, a, 300 - half + j, j);
    SoftRow(d, a, 300 + half - j, j);
  }
  return 0;
}

int TransitionEffect71(Image* d, Image* a, Image*, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  return Triangle(d, a, dx, dy, sx, sy, w, h, level, false);
}
int TransitionEffect72(Image* d, Image* a, Image*, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  return Triangle(d, a, dx, dy, sx, sy, w, h, level, true);
}

int TransitionEffect74(Image* d, Image* a, Image*, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  return Diagonal(d, a, dx, dy, sx, sy, w, h, level, true);
}
int TransitionEffect75(Image* d, Image* a, Image*, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  return Diagonal(d, a, dx, dy, sx, sy, w, h, level, false);
}
int TransitionEffect76(Image* d, Image* a, Image*, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  static constexpr bool kPattern[4] = {true, false, false, true};
  return Quadrants(d, a, dx, dy, sx, sy, w, h, level, kPattern);
}
int TransitionEffect77(Image* d, Image* a, Image*, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  static constexpr bool kPattern[4] = {false, true, true, false};
  return Quadrants(d, a, dx, dy, sx, sy, w, h, level, kPattern);
}

// 64-row bands from the bottom up: a growing line along the band's top, then
// B's band sliding down to uncover A.
int TransitionEffect78(Image* d, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  if (!d) return 0;
  const std::int64_t W = w, N = h / 64 + 1;
  std::int64_t p = std::int64_t{level} * (W * (N + 3) + 4 * std::int64_t{h}) / 256;
  for (std::int64_t n = N - 1; n >= 0 && p > 0; --n, p -= W) {
    const std::int64_t y = dy + 64 * n;
    if (p <= W) {
      Line(d, dx, y, dx + p, y + 2);
    } else if (p <= 4 * W) {
      Line(d, dx, y, dx + W, y + 2);
    } else {
      Image::Copy(d, dx, Narrow(y), a, sx, Narrow(sy + 64 * n), w, 64);
      Image::Copy(d, dx, Narrow(y + (p - 4 * W) / 4), b, sx, Narrow(sy + 64 * n), w, 64);
    }
  }
  return 0;
}

// 64-column bands from the right: a line growing upward, then B's band
// sliding down to uncover A. Band k gets g - k x h.
int TransitionEffect79(Image* d, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  if (!d) return 0;
  const std::int64_t H = h, bands = w / 64;
  const std::int64_t g = H * (bands + 8) * level / 256;
  for (std::int64_t k = 0; k <= bands; ++k) {
    const std::int64_t share = g - k * H;
    if (share <= 0) break;
    const std::int64_t m = dx + 64 * (bands - k);
    if (share <= H) {
      Line(d, m, dy + H - share, m + 2, dy + H);
    } else if (share <= 4 * H) {
      Line(d, m, dy, m + 2, dy + H);
    } else {
      const std::int64_t o = (share - 4 * H) / 4;
      const int srcX = Narrow(sx + m - dx);
      Image::Copy(d, Narrow(m), dy, a, srcX, sy, 64, Narrow(o));
      Image::Copy(d, Narrow(m), Narrow(dy + o), b, srcX, sy, 64, h);
    }
  }
  return 0;
}
