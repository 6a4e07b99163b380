// Effect 36, the ripple: rings travel out from the centre (400, 300) during a
// crossfade from B to A, displacing A's pixels and brightening or darkening
// them. Worked row by row: the geometry of a row first, then its pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/transition_effects.h"
#include "graphics/transition_effects_util.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using fx::Pixels;

namespace {

constexpr int kCx = 400, kCy = 300, kMaxU = 792, kMaxV = 592;

// The displacement per radius r = trunc(distance + 1), 1 to 501 on 800 x 600.
class RippleRings {
 public:
  RippleRings(const TransitionLookupBlock& t, int level) : reciprocals_(kMaxRadius) {
    for (int r = 1; r <= kMaxRadius; ++r) {
      const std::int32_t c = fx::Cos(t, (r - 8 * level - 16) * 8) >> 13;  // -8 to 8
      m_[r] = (512 - std::min(r, 512)) * c / 512;
    }
  }
  // k x m / r for an offset k from 0 to 400: |k x m| x r <= 3200 x 502.
  std::int32_t Scaled(std::int32_t k, int r) const { return reciprocals_.Div(k * m_[r], r); }

 private:
  static constexpr int kMaxRadius = 502;
  std::int32_t m_[kMaxRadius + 1] = {};
  fx::Reciprocals reciprocals_;
};

// The displacements of the two rows 300 - ky and 300 + ky: u = x + du[x]
// and v = y + dv[x] before clamping, and the brightness shift o = dv[x], with
// dv negated above the centre. All are at most 8 in size.
struct RippleRow {
  std::vector<std::int16_t> du = std::vector<std::int16_t>(kCx * 2 + 1), down = du, up = du;

  // du = (x - 400) x m / r and dv = (y - 300) x m / r: with truncating
  // division both are odd in the offsets from the centre, so the pixels
  // 400 + kx and 400 - kx, and the rows above and below, share one pair of
  // quotients.
  void Build(const TransitionLookupBlock& t, const RippleRings& rings, int ky) {
    const std::int32_t* dist = &t.dist[ky * kDistColumns];
    for (int kx = 0; kx <= kCx; ++kx) {
      const int r = (dist[kx] >> 16) + 1;  // trunc(sqrt(kx^2 + ky^2) + 1)
      const std::int32_t qu = rings.Scaled(kx, r), qo = rings.Scaled(ky, r);
      const auto right = static_cast<std::size_t>(kCx + kx), left = static_cast<std::size_t>(kCx - kx);
      du[right] = static_cast<std::int16_t>(qu);
      du[left] = static_cast<std::int16_t>(-qu);
      down[right] = down[left] = static_cast<std::int16_t>(qo);
      up[right] = up[left] = static_cast<std::int16_t>(-qo);
    }
  }
  const std::int16_t* Dv(int y) const { return y < kCy ? up.data() : down.data(); }
};

// Pixels x0 to x1 of row y, one after the other.
void BlendRipple(std::uint32_t* dr, const std::uint32_t* br, const RippleRow& row, const Pixels& a, const fx::Lut& lutA,
                 const fx::Lut& lutB, int y, int x0, int x1) {
  for (int x = x0; x < x1; ++x) {
    const std::int32_t o = row.Dv(y)[x];
    const std::int32_t u = std::clamp(x + row.du[static_cast<std::size_t>(x)], 0, kMaxU);
    const std::int32_t v = std::clamp(y + o, 0, kMaxV);
    if (!a.Contains(u, v)) continue;
    const std::uint32_t ap = a.At(u, v), bp = br[x];
    dr[x] =
        fx::MapBgr(dr[x], [&](int ch) { return fx::Clamp255(lutB[fx::Ch(bp, ch)] + lutA[fx::Ch(ap, ch)] + 2 * o); });
  }
}

#if defined(__SSE2__)
// The same four pixels at a time, for an A that holds every clamped sample
// position and whose rows are less than 2^15 pixels apart; returns where it
// stopped. Each channel's two terms are floored apart, as the tables do, and
// packing with unsigned saturation clamps to 0..255.
int BlendRippleSse2(std::uint32_t* dr, const std::uint32_t* br, const RippleRow& row, const Pixels& a, int level, int y,
                    int x0, int x1) {
  const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i wA = _mm_set1_epi16(static_cast<short>(level)), wB = _mm_set1_epi16(static_cast<short>(256 - level));
  const __m128i maxU = _mm_set1_epi16(kMaxU), maxV = _mm_set1_epi16(kMaxV);
  const __m128i step = _mm_setr_epi16(0, 1, 2, 3, 0, 0, 0, 0), rowY = _mm_set1_epi16(static_cast<short>(y));
  const __m128i pitch = _mm_set1_epi32(static_cast<int>(a.stride) << 16 | 1);  // (u, v) pairs times (1, pitch)
  auto mix = [&](__m128i a16, __m128i b16, __m128i o16) {
    return _mm_add_epi16(
        _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(b16, wB), 8), _mm_srli_epi16(_mm_mullo_epi16(a16, wA), 8)), o16);
  };
  int x = x0;
  for (; x + 4 <= x1; x += 4) {
    const __m128i du = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.du.data() + x));
    const __m128i dv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.Dv(y) + x));
    const __m128i xs = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(x)), step);
    const __m128i u = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(xs, du), zero), maxU);
    const __m128i v = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(rowY, dv), zero), maxV);
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(_mm_unpacklo_epi16(u, v), pitch));
    const __m128i ap = _mm_setr_epi32(static_cast<int>(a.base[at[0]]), static_cast<int>(a.base[at[1]]),
                                      static_cast<int>(a.base[at[2]]), static_cast<int>(a.base[at[3]]));
    const __m128i bp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(br + x));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dr + x));
    // 2 x o for the four channels of each pixel.
    const __m128i o2 = _mm_unpacklo_epi16(_mm_add_epi16(dv, dv), _mm_add_epi16(dv, dv));
    const __m128i lo = mix(_mm_unpacklo_epi8(ap, zero), _mm_unpacklo_epi8(bp, zero), _mm_unpacklo_epi32(o2, o2));
    const __m128i hi = mix(_mm_unpackhi_epi8(ap, zero), _mm_unpackhi_epi8(bp, zero), _mm_unpackhi_epi32(o2, o2));
    __m128i out = _mm_packus_epi16(lo, hi);
    out = _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, dp));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + x), out);
  }
  return x;
}
#endif

}  // namespace

int TransitionEffect36(Image* dst, Image* src, Image* old, int dx, int dy, int, int, int w, int h, int level, int) {
  if (fx::AtFull(level)) return fx::FullCopy(dst, src, dx, dy, dx, dy, w, h);
  const TransitionLookupBlock* t = fx::Lookup();
  if (level <= 0 || !t) return 0;
  const fx::Lut lutA(level), lutB(256 - level);
  const RippleRings rings(*t, level);
  const Pixels d = fx::PixelsOf(dst), a = fx::PixelsOf(src), b = fx::PixelsOf(old);
  const fx::Area area = fx::Cover(800, 600, {{d, 0, 0}, {b, 0, 0}});
  if (!a || area.Empty()) return 0;
  // Reading A while writing D several pixels at a time, or out of order,
  // would differ from the plain order if they were one picture; four pixels
  // at a time also need every sample inside A.
  const bool inPlace = fx::Overlap(d, a);
  [[maybe_unused]] const bool wide = a.w > kMaxU && a.h > kMaxV && a.stride > 0 && a.stride < (1 << 15) && !inPlace;
  RippleRow row;
  auto draw = [&](int y) {
    std::uint32_t* dr = d.Row(y);
    const std::uint32_t* br = b.Row(y);
    int x = area.x0;
#if defined(__SSE2__)
    if (wide) x = BlendRippleSse2(dr, br, row, a, level, y, x, area.x1);
#endif
    BlendRipple(dr, br, row, a, lutA, lutB, y, x, area.x1);
  };
  for (int y = area.y0; y < area.y1; ++y) {
    const int mirror = 2 * kCy - y;
    if (!inPlace && y > kCy && mirror >= area.y0) continue;  // drawn with row `mirror`
    row.Build(*t, rings, std::abs(y - kCy));
    draw(y);
    if (!inPlace && y < kCy && mirror < area.y1) draw(mirror);
  }
  return 0;
}
