// Transitions that read and write pixels directly: the mosaics, the
// interlaced crossfades, the ordered dither, the smears, the rule dissolve,
// the per-pixel crossfade and the fade through grey. Each works
// only where every picture it touches covers the work area.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/transition_effects.h"
#include "graphics/transition_effects_util.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using fx::Area;
using fx::Ch;
using fx::Cover;
using fx::Lut;
using fx::MapBgr;
using fx::Pixels;
using fx::PixelsOf;

namespace {

// Effects 3 and 38: every pixel of an n x n block (blocks from the area's
// top-left, cut at its edges) takes A's pixel at the block's top-left.
void Mosaic(Image* dst, Image* src, int dx, int dy, int w, int h, std::int64_t n) {
  n = std::clamp<std::int64_t>(n, 1, std::int64_t{1} << 30);
  const Pixels d = PixelsOf(dst), a = PixelsOf(src);
  const Area area = Cover(w, h, {{d, dx, dy}, {a, dx, dy}});
  if (area.Empty()) return;
  for (std::int64_t by = area.y0 / n * n; by < area.y1; by += n) {
    const std::int64_t y0 = std::max<std::int64_t>(by, area.y0), y1 = std::min<std::int64_t>(by + n, area.y1);
    for (std::int64_t bx = area.x0 / n * n; bx < area.x1; bx += n) {
      const std::int64_t x0 = std::max<std::int64_t>(bx, area.x0), x1 = std::min<std::int64_t>(bx + n, area.x1);
      // A block cut by a picture's edge samples its first covered pixel.
      const std::uint32_t p = a.At(dx + x0, dy + y0);
      for (std::int64_t y = y0; y < y1; ++y) std::fill(d.Row(dy + y) + dx + x0, d.Row(dy + y) + dx + x1, p);
    }
  }
}

// Effects 4 and 37: rows p, p + 2, ... of the images (dy and sy are not
// used), w pixels from dx in D and B and from sx in A; then A's parity flips.
template <class Blend>
void Interlace(Image* dst, Image* src, Image* old, int dx, int sx, int w, int h, bool needOld, Blend blend) {
  const Pixels d = PixelsOf(dst), a = PixelsOf(src), b = PixelsOf(old);
  const int parity = src ? src->rowParity & 1 : 0;
  const std::int64_t rows = (std::int64_t{h} + 1) / 2;
  // Columns j of [0, w) that D, A (and B) all hold; rows are checked singly.
  const Area cols = needOld ? Cover(w, 1, {{d, dx, 0}, {a, sx, 0}, {b, dx, 0}}) : Cover(w, 1, {{d, dx, 0}, {a, sx, 0}});
  if (!cols.Empty()) {
    for (std::int64_t k = 0; k < rows; ++k) {
      const std::int64_t y = parity + 2 * k;
      if (y >= d.h || y >= a.h || (needOld && y >= b.h)) break;
      std::uint32_t* dr = d.Row(y);
      const std::uint32_t* ar = a.Row(y);
      const std::uint32_t* br = needOld ? b.Row(y) : nullptr;
      for (int j = cols.x0; j < cols.x1; ++j) dr[dx + j] = blend(dr[dx + j], ar[sx + j], br ? br[dx + j] : 0u);
    }
  }
  if (src) src->rowParity ^= 1;
}

// Effect 15's patterns: pixel (x, y) is drawn at step s when
// pattern[s] & rowmask[y & 3] & colmask[x & 3] is not 0.
constexpr std::uint16_t kDitherPatterns[8] = {0x2080, 0xA0A0, 0xA1A4, 0xA5A5, 0xADA7, 0xAFAF, 0xEFBF, 0xFFFF};
constexpr std::uint16_t kDitherRows[4] = {0x8888, 0x4444, 0x2222, 0x1111};
constexpr std::uint16_t kDitherCols[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};

// Effects 28 and 29: the smeared row or column, clamped inside A.
int SmearIndex(int level, int span) {
  const auto k = static_cast<std::uint16_t>(static_cast<std::int64_t>(level) * (span - 1) >> 8);
  return std::min<int>(k, span - 1);
}

}  // namespace

int TransitionEffect3(Image* d, Image* a, Image*, int dx, int dy, int, int, int w, int h, int level, int) {
  Mosaic(d, a, dx, dy, w, h, std::int64_t{level} * 32 / 256 + 1);
  return 0;
}
int TransitionEffect38(Image* d, Image* a, Image*, int dx, int dy, int, int, int w, int h, int level, int) {
  Mosaic(d, a, dx, dy, w, h, (256 - std::int64_t{level}) * 32 / 256 + 1);
  return 0;
}

// D moves toward A by level / 256 on alternate rows.
int TransitionEffect4(Image* d, Image* a, Image*, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  if (level <= 0) return 0;
  if (fx::AtFull(level)) return fx::FullCopy(d, a, dx, dy, sx, sy, w, h);
  const Lut lut(level);
  Interlace(d, a, nullptr, dx, sx, w, h, false, [&](std::uint32_t dp, std::uint32_t ap, std::uint32_t) {
    return MapBgr(dp, [&](int c) { return Ch(dp, c) + lut[Ch(ap, c)] - lut[Ch(dp, c)]; });
  });
  return 0;
}

// A crossfade from B to A's negative on alternate rows.
int TransitionEffect37(Image* d, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level, int) {
  if (level <= 0) return 0;
  if (fx::AtFull(level)) return fx::FullCopy(d, a, dx, dy, sx, sy, w, h);
  const Lut lutA(level), lutB(256 - level);
  Interlace(d, a, b, dx, sx, w, h, true, [&](std::uint32_t dp, std::uint32_t ap, std::uint32_t bp) {
    return MapBgr(dp, [&](int c) { return lutA[255 - Ch(ap, c)] + lutB[Ch(bp, c)]; });
  });
  return 0;
}

// Ordered 4 x 4 dither from D to A in 8 nested steps over 800 x 600.
int TransitionEffect15(Image* dst, Image* src, Image*, int, int, int, int, int, int, int level, int) {
  const int step = std::clamp(level / 32, 0, 7);
  const Pixels d = PixelsOf(dst), a = PixelsOf(src);
  const Area area = Cover(800, 600, {{d, 0, 0}, {a, 0, 0}});
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* dr = d.Row(y);
    const std::uint32_t* ar = a.Row(y);
    const unsigned rowBits = kDitherPatterns[step] & kDitherRows[y & 3];
    for (int x = area.x0; x < area.x1; ++x) {
      if (rowBits & kDitherCols[x & 3]) dr[x] = (dr[x] & 0xFF000000u) | (ar[x] & 0x00FFFFFFu);
    }
  }
  return 0;
}

// Vertical smear: rows above k repeat A's row k.
int TransitionEffect28(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  const int k = SmearIndex(level, 600);
  for (int i = 0; i < k; ++i) Image::Copy(d, 0, i, a, 0, k, 800, 1);
  Image::Copy(d, 0, k, a, 0, k, 800, 600 - k);
  return 0;
}

// Horizontal smear: columns left of k repeat A's column k.
int TransitionEffect29(Image* dst, Image* src, Image*, int, int, int, int, int, int, int level, int) {
  const int k = SmearIndex(level, 800);
  const Pixels d = PixelsOf(dst), a = PixelsOf(src);
  const Area area = Cover(800, 600, {{d, 0, 0}, {a, 0, 0}});
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* dr = d.Row(y);
    const std::uint32_t* ar = a.Row(y);
    const int split = std::clamp(k, area.x0, area.x1);
    if (k < area.x1) std::fill(dr + area.x0, dr + split, ar[k]);
    std::copy(ar + split, ar + area.x1, dr + split);
  }
  return 0;
}

// Rule dissolve: bright rule pixels change first. Without a usable rule
// image nothing is drawn.
int TransitionEffect32(Image* dst, Image* src, Image* old, int dx, int dy, int, int, int w, int h, int level, int) {
  const Pixels d = PixelsOf(dst), a = PixelsOf(src), b = PixelsOf(old), m = PixelsOf(TransitionMask);
  const Area area = Cover(w, h, {{d, dx, dy}, {a, dx, dy}, {b, dx, dy}, {m, dx, dy}});
  const std::int64_t L = level;
  const std::int64_t bias = L * L >> 8;  // lut[L], computed directly for any level
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* dr = d.Row(dy + y) + dx;
    const std::uint32_t *ar = a.Row(dy + y) + dx, *br = b.Row(dy + y) + dx, *mr = m.Row(dy + y) + dx;
    for (int x = area.x0; x < area.x1; ++x) {
      const std::int64_t o = ((mr[x] & 0xFF) * L >> 8) + bias;
      if (o > 255) {
        dr[x] = ar[x];
      } else if (o > 0) {
        const auto wgt = static_cast<std::int32_t>(o);
        dr[x] = MapBgr(dr[x], [&](int c) {
          const std::int32_t bv = Ch(br[x], c);
          return static_cast<std::uint32_t>(bv + ((static_cast<std::int32_t>(Ch(ar[x], c)) - bv) * wgt >> 8));
        });
      }
    }
  }
  return 0;
}

#if defined(__SSE2__)
// Effect 68's row four pixels at a time: a x L >> 8 + b x (256 - L) >> 8 in
// 16-bit lanes (the products fit, the sum stays below 256), D's alpha kept;
// returns where it stopped.
int CrossfadeRowSse2(std::uint32_t* dr, const std::uint32_t* ar, const std::uint32_t* br, int x0, int x1, int level) {
  const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i la = _mm_set1_epi16(static_cast<short>(level)), lb = _mm_set1_epi16(static_cast<short>(256 - level));
  auto mix = [&](__m128i a16, __m128i b16) {
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(a16, la), 8), _mm_srli_epi16(_mm_mullo_epi16(b16, lb), 8));
  };
  int x = x0;
  for (; x + 4 <= x1; x += 4) {
    const __m128i ap = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ar + x));
    const __m128i bp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(br + x));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dr + x));
    const __m128i out = _mm_packus_epi16(mix(_mm_unpacklo_epi8(ap, zero), _mm_unpacklo_epi8(bp, zero)),
                                         mix(_mm_unpackhi_epi8(ap, zero), _mm_unpackhi_epi8(bp, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + x),
                     _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, dp)));
  }
  return x;
}
#endif

// Per-pixel crossfade with A at (sx, sy); without B, D's own pixels stand in.
int TransitionEffect68(Image* dst, Image* src, Image* old, int dx, int dy, int sx, int sy, int w, int h, int level,
                       int) {
  if (level <= 0) return 0;
  level = std::min(level, 256);
  const Lut lutA(level), lutB(256 - level);
  const Pixels d = PixelsOf(dst), a = PixelsOf(src), b = old ? PixelsOf(old) : d;
  const Area area = Cover(w, h, {{d, dx, dy}, {a, sx, sy}, {b, dx, dy}});
  // B is read where D is written; A, read elsewhere, must not be D.
  [[maybe_unused]] const bool blocks = !fx::Overlap(d, a) && (b.base == d.base || !fx::Overlap(d, b));
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* dr = d.Row(dy + y) + dx;
    const std::uint32_t *ar = a.Row(sy + y) + sx, *br = b.Row(dy + y) + dx;
    int x = area.x0;
#if defined(__SSE2__)
    if (blocks) x = CrossfadeRowSse2(dr, ar, br, x, area.x1, level);
#endif
    for (; x < area.x1; ++x) {
      const std::uint32_t ap = ar[x], bp = br[x];
      dr[x] = MapBgr(dr[x], [&](int c) { return lutA[Ch(ap, c)] + lutB[Ch(bp, c)]; });
    }
  }
  return 0;
}

// Through grey: a channel moves from `from` towards `to` by r / 256.
inline std::uint32_t Toward(std::int32_t from, std::int32_t to, std::int32_t r) {
  return static_cast<std::uint32_t>(from + ((to - from) * r >> 8));
}
// A's grey value (blue + green + red) / 3.
inline std::int32_t GreyOf(std::uint32_t p) { return static_cast<std::int32_t>(Ch(p, 0) + Ch(p, 1) + Ch(p, 2)) / 3; }

// Pixels x0 to x1 of a row: from grey to A's colour, or from B (br not null)
// to A's grey.
void GreyRow(std::uint32_t* dr, const std::uint32_t* ar, const std::uint32_t* br, int x0, int x1, std::int32_t r) {
  for (int x = x0; x < x1; ++x) {
    const std::uint32_t ap = ar[x];
    const std::int32_t g = GreyOf(ap);
    dr[x] = MapBgr(dr[x], [&](int c) {
      return br ? Toward(static_cast<std::int32_t>(Ch(br[x], c)), g, r)
                : Toward(g, static_cast<std::int32_t>(Ch(ap, c)), r);
    });
  }
}

#if defined(__SSE2__)
// Sum / 3 for the sums 0 to 765 of three bytes, as (sum x 43691) >> 17:
// 3 x 43691 = 2^17 + 1, so the excess sum / (3 x 2^17) stays below 1 / 3.
constexpr bool ThirdsExact() {
  for (std::int32_t sum = 0; sum <= 765; ++sum)
    if ((sum * 43691) >> 17 != sum / 3) return false;
  return true;
}
static_assert(ThirdsExact());

// The same four pixels at a time in 16-bit lanes; returns where it stopped.
int GreyRowSse2(std::uint32_t* dr, const std::uint32_t* ar, const std::uint32_t* br, int x0, int x1, std::int32_t r) {
  const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i bgr = _mm_setr_epi16(1, 1, 1, 0, 1, 1, 1, 0), third = _mm_set1_epi16(static_cast<short>(43691));
  const __m128i weight = _mm_set1_epi16(static_cast<short>(r));
  // from + ((to - from) x r >> 8): the product needs 17 bits, so its middle
  // 16 bits come from the high and low halves; the result fits in a lane.
  auto toward = [&](__m128i from, __m128i to) {
    const __m128i diff = _mm_sub_epi16(to, from);
    const __m128i lo = _mm_mullo_epi16(diff, weight), hi = _mm_mulhi_epi16(diff, weight);
    return _mm_add_epi16(from, _mm_or_si128(_mm_slli_epi16(hi, 8), _mm_srli_epi16(lo, 8)));
  };
  // Each pixel's grey in all four of its lanes.
  auto grey = [&](__m128i a16) {
    __m128i sum = _mm_madd_epi16(a16, bgr);                                     // blue + green, red
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));  // the sum, twice per pixel
    sum = _mm_packs_epi32(sum, sum);
    sum = _mm_unpacklo_epi16(sum, sum);
    return _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
  };
  int x = x0;
  for (; x + 4 <= x1; x += 4) {
    const __m128i ap = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ar + x));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dr + x));
    const __m128i aLo = _mm_unpacklo_epi8(ap, zero), aHi = _mm_unpackhi_epi8(ap, zero);
    const __m128i gLo = grey(aLo), gHi = grey(aHi);
    __m128i out;
    if (br) {
      const __m128i bp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(br + x));
      out = _mm_packus_epi16(toward(_mm_unpacklo_epi8(bp, zero), gLo), toward(_mm_unpackhi_epi8(bp, zero), gHi));
    } else {
      out = _mm_packus_epi16(toward(gLo, aLo), toward(gHi, aHi));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + x),
                     _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, dp)));
  }
  return x;
}
#endif

// Through grey: B to A's grey picture below level 128, then grey to A.
int TransitionEffect73(Image* dst, Image* src, Image* old, int dx, int dy, int, int, int w, int h, int level, int) {
  const bool toColour = level >= 128;
  const std::int32_t r = static_cast<std::int32_t>((std::int64_t{level} * 2) & 255);
  const Pixels d = PixelsOf(dst), a = PixelsOf(src), b = PixelsOf(old);
  const Area area =
      toColour ? Cover(w, h, {{d, dx, dy}, {a, dx, dy}}) : Cover(w, h, {{d, dx, dy}, {a, dx, dy}, {b, dx, dy}});
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* dr = d.Row(dy + y) + dx;
    const std::uint32_t* ar = a.Row(dy + y) + dx;
    const std::uint32_t* br = toColour ? nullptr : b.Row(dy + y) + dx;
    int x = area.x0;
#if defined(__SSE2__)
    x = GreyRowSse2(dr, ar, br, x, area.x1, r);
#endif
    GreyRow(dr, ar, br, x, area.x1, r);
  }
  return 0;
}
