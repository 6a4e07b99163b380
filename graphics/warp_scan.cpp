#include "graphics/warp_scan.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace warp {
namespace {

constexpr int kFrac = 20;
constexpr std::int64_t kOne = std::int64_t{1} << kFrac;

std::int64_t Fixed(std::int64_t v) { return v * kOne; }
std::int64_t FloorInt(std::int64_t fixedValue) { return fixedValue >> kFrac; }  // arithmetic: floor

struct Corner {
  std::int64_t x, y;  // in the destination
  std::int64_t u, v;  // in the source
};

// One boundary of the polygon: walks the corners from the top in one
// direction, one edge at a time, carrying x, u, v in 12.20.
struct Side {
  std::array<int, 4> order{};  // corner numbers, top first
  int at = 0;                  // current edge runs order[at] -> order[at + 1]
  std::int64_t x = 0, u = 0, v = 0;
  std::int64_t dx = 0, du = 0, dv = 0;  // per row, subtracted
  std::int64_t endY = 0;
  bool stepped = false;  // the current edge has rows

  void Enter(const Corner* c) {
    const Corner& up = c[order[at]];
    u = Fixed(up.u);
    v = Fixed(up.v);
    dx = du = dv = 0;
    if (at == 3) {  // past the last corner: stay put
      endY = INT64_MAX;
      stepped = false;
      return;
    }
    const Corner& lo = c[order[at + 1]];
    endY = lo.y;
    const std::int64_t rows = lo.y - up.y;
    stepped = rows > 0;
    // Steps only for an edge that will be stepped: a flat edge has no rows.
    if (stepped) {
      dx = Fixed(up.x - lo.x) / rows;
      du = Fixed(up.u - lo.u) / rows;
      dv = Fixed(up.v - lo.v) / rows;
    }
  }
  void Begin(const Corner* c) {
    at = 0;
    x = Fixed(c[order[0]].x);
    Enter(c);
  }
  // Replaces every edge that ends at or above row y by the next one down. x
  // carries on from the value reached; after a flat edge it starts at the
  // new corner.
  void Reach(const Corner* c, std::int64_t y) {
    while (at < 3 && endY <= y) {
      const bool wasStepped = stepped;
      ++at;
      if (!wasStepped) x = Fixed(c[order[at]].x);
      Enter(c);
    }
  }
  void Step(std::int64_t rows) {
    x -= dx * rows;
    u -= du * rows;
    v -= dv * rows;
  }
};

// The polygon visits the corners top-left, top-right, bottom-right,
// bottom-left.
constexpr std::array<int, 4> kCycle = {0, 1, 3, 2};
int CyclePos(int corner) { return static_cast<int>(std::find(kCycle.begin(), kCycle.end(), corner) - kCycle.begin()); }

std::array<int, 4> Walk(int top, int dir) {
  std::array<int, 4> o{};
  const int p = CyclePos(top);
  for (int i = 0; i < 4; ++i) o[i] = kCycle[(p + dir * i + 8) % 4];
  return o;
}

// The factors of the factor blends, one byte per colour channel.
struct Factors {
  std::uint32_t f[3], g[3];
  explicit Factors(const Operation& op) {
    for (int c = 0; c < 3; ++c) {
      f[c] = (op.srcFactor >> (8 * c)) & 0xFF;
      g[c] = (op.dstFactor >> (8 * c)) & 0xFF;
    }
  }
};

std::uint32_t FactorBlend(std::uint32_t s, std::uint32_t d, const Factors& k) {
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t sv = (s >> (8 * c)) & 0xFF, dv = (d >> (8 * c)) & 0xFF;
    out |= std::min<std::uint32_t>(255, (sv * k.f[c] >> 8) + (dv * k.g[c] >> 8)) << (8 * c);
  }
  return out;
}

struct Span {
  std::int64_t x0, x1;  // destination columns, clipped
  std::int64_t u, v, du, dv;
};

// Everything the pixel loop reads is held in locals: the stores into the
// row could otherwise alias the source's and the operation's fields, which
// would then be read again for every pixel. Without `kChecked` every sample
// is known to lie inside the source.
template <PixelOp kOp, bool kChecked>
void DrawSamples(std::uint32_t* row, const Surface& src, std::uint32_t key, const Span& s, const Factors& k) {
  const std::int64_t w = src.Width(), h = src.Height();
  const auto* const base = src.PixelAddress(0, 0);
  const std::int64_t pitch = src.Pitch();
  const std::int64_t du = s.du, dv = s.dv, x1 = s.x1;
  std::int64_t u = s.u, v = s.v;
  for (std::int64_t x = s.x0; x < x1; ++x, u -= du, v -= dv) {
    const std::int64_t su = FloorInt(u), sv = FloorInt(v);
    if (kChecked && (su < 0 || sv < 0 || su >= w || sv >= h)) continue;  // outside the source: leave
    std::uint32_t p;
    std::memcpy(&p, base + sv * pitch + su * 4, 4);
    if constexpr (kOp == PixelOp::Copy) {
      row[x] = p;
    } else if constexpr (kOp == PixelOp::Keyed) {
      if (p != key) row[x] = p;
    } else if constexpr (kOp == PixelOp::Factor) {
      if (p != key) row[x] = FactorBlend(p, row[x], k);
    } else {
      row[x] = FactorBlend(p, row[x], k);
    }
  }
}

#if defined(__SSE2__)
// The factor blends four samples at a time, all inside the source: the
// products in 16-bit lanes, the sums saturated by the pack, alpha 0 (its
// factors are 0). Leaves `s` at the first pixel it did not draw.
template <bool kKeyed>
void FactorSamplesSse2(std::uint32_t* row, const Surface& src, std::uint32_t key, Span& s, const Operation& op) {
  const auto* const base = src.PixelAddress(0, 0);
  const std::int64_t pitch = src.Pitch(), du = s.du, dv = s.dv;
  const __m128i zero = _mm_setzero_si128();
  const __m128i f = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(op.srcFactor & 0xFFFFFF)), zero);
  const __m128i g = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(op.dstFactor & 0xFFFFFF)), zero);
  const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
  auto blend = [&](__m128i sp, __m128i dp) {
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sp, f), 8), _mm_srli_epi16(_mm_mullo_epi16(dp, g), 8));
  };
  std::int64_t x = s.x0, u = s.u, v = s.v;
  for (; x + 4 <= s.x1; x += 4) {
    alignas(16) std::uint32_t p[4];
    for (int i = 0; i < 4; ++i, u -= du, v -= dv) std::memcpy(&p[i], base + FloorInt(v) * pitch + FloorInt(u) * 4, 4);
    const __m128i sp = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    __m128i out = _mm_packus_epi16(blend(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero)),
                                   blend(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero)));
    if constexpr (kKeyed) {
      const __m128i keyed = _mm_cmpeq_epi32(sp, keys);
      out = _mm_or_si128(_mm_and_si128(keyed, dp), _mm_andnot_si128(keyed, out));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
  }
  s.x0 = x;
  s.u = u;
  s.v = v;
}
#endif

// The samples move linearly, so those inside the source form one run: the
// samples outside, which leave their pixels, are cut off both ends (a span
// whose ends fall on the source's far edges loses a pixel or two), and when
// what is left starts and ends inside, it is inside throughout.
template <PixelOp kOp>
void DrawSpan(std::uint32_t* row, const Surface& src, std::uint32_t key, const Span& whole, const Operation& op) {
  const Factors k(op);
  auto inside = [&src](__int128 u, __int128 v) {
    const __int128 su = u >> kFrac, sv = v >> kFrac;
    return su >= 0 && sv >= 0 && su < src.Width() && sv < src.Height();
  };
  auto insideAt = [&](std::int64_t x) {
    const __int128 i = x - whole.x0;
    return inside(whole.u - static_cast<__int128>(whole.du) * i, whole.v - static_cast<__int128>(whole.dv) * i);
  };
  constexpr int kTrimmed = 4;
  Span s = whole;
  for (int n = 0; n < kTrimmed && s.x0 < s.x1 && !inside(s.u, s.v); ++n, ++s.x0, s.u -= s.du, s.v -= s.dv) {
  }
  for (int n = 0; n < kTrimmed && s.x1 > s.x0 && !insideAt(s.x1 - 1); ++n) --s.x1;
  if (s.x0 >= s.x1) return;
  if (inside(s.u, s.v) && insideAt(s.x1 - 1)) {
#if defined(__SSE2__)
    if constexpr (kOp == PixelOp::Factor || kOp == PixelOp::FactorUnkeyed) {
      Span rest = s;
      FactorSamplesSse2<kOp == PixelOp::Factor>(row, src, key, rest, op);
      DrawSamples<kOp, false>(row, src, key, rest, k);
      return;
    }
#endif
    DrawSamples<kOp, false>(row, src, key, s, k);
  } else {
    DrawSamples<kOp, true>(row, src, key, s, k);
  }
}

void DrawRowSpan(std::uint32_t* row, const Surface& src, std::uint32_t key, const Span& s, const Operation& op) {
  switch (op.op) {
    case PixelOp::Keyed: return DrawSpan<PixelOp::Keyed>(row, src, key, s, op);
    case PixelOp::Copy: return DrawSpan<PixelOp::Copy>(row, src, key, s, op);
    case PixelOp::Factor: return DrawSpan<PixelOp::Factor>(row, src, key, s, op);
    case PixelOp::FactorUnkeyed: return DrawSpan<PixelOp::FactorUnkeyed>(row, src, key, s, op);
  }
}

// The span of one row between the two sides' current values, cut to the clip;
// false when nothing of it is visible.
bool MakeSpan(const Side& l, const Side& r, const RECT& clip, bool exact, Span* out) {
  const std::int64_t xs = FloorInt(l.x);
  const std::int64_t n = FloorInt(r.x) - xs;
  if (n <= 0) return false;
  Span s{xs, xs + n, l.u, l.v, 0, 0};
  if (n > 1) {
    const std::int64_t len = Fixed(n) - (exact ? kOne : 0);
    s.du = static_cast<std::int64_t>((static_cast<__int128>(l.u - r.u) * kOne) / len);
    s.dv = static_cast<std::int64_t>((static_cast<__int128>(l.v - r.v) * kOne) / len);
  }
  s.x1 = std::min<std::int64_t>(s.x1, clip.right);
  if (clip.left > s.x0) {  // skipped pixels still advance u and v
    const std::int64_t skip = clip.left - s.x0;
    if (skip >= n) return false;
    s.u -= s.du * skip;
    s.v -= s.dv * skip;
    s.x0 = clip.left;
  }
  if (s.x0 >= s.x1) return false;
  *out = s;
  return true;
}

}  // namespace

void RectQuad(const RECT& r, POINT out[4]) {
  out[0] = {r.left, r.top};
  out[1] = {r.right - 1, r.top};
  out[2] = {r.left, r.bottom - 1};
  out[3] = {r.right - 1, r.bottom - 1};
}

int DrawQuad(Surface& dst, const RECT& clip, const Image* src, const POINT srcQuad[4], const POINT dstQuad[4], int mode,
             const Operation& op) {
  Corner c[4];
  for (int i = 0; i < 4; ++i) c[i] = {dstQuad[i].x, dstQuad[i].y, srcQuad[i].x, srcQuad[i].y};

  // Corners by y, ties by x.
  std::array<int, 4> sorted = {0, 1, 2, 3};
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](int a, int b) { return c[a].y != c[b].y ? c[a].y < c[b].y : c[a].x < c[b].x; });
  const int top = sorted[0];
  static constexpr int kNeighbours[4][2] = {{1, 2}, {0, 3}, {0, 3}, {1, 2}};
  const int na = kNeighbours[top][0], nb = kNeighbours[top][1];
  if (sorted[1] != na && sorted[1] != nb) return 1;  // crossed
  const Corner& e = c[top];
  const __int128 k =
      static_cast<__int128>(c[na].y - e.y) * (c[nb].x - e.x) - static_cast<__int128>(c[nb].y - e.y) * (c[na].x - e.x);
  const int right = k < 0 ? na : nb;

  const Surface* ss = src ? src->GetSurface() : nullptr;
  if (!ss || !ss->HasPixels() || !dst.HasPixels() || clip.left >= clip.right || clip.top >= clip.bottom) return 0;

  Side rs, ls;
  const int dirRight = kCycle[(CyclePos(top) + 1) % 4] == right ? 1 : -1;
  rs.order = Walk(top, dirRight);
  ls.order = Walk(top, -dirRight);
  rs.Begin(c);
  ls.Begin(c);

  const bool exact = (mode & 0xFF) == 0;
  const std::uint32_t key = src->ColourKey();
  const std::int64_t yEnd = std::min<std::int64_t>(c[sorted[3]].y, clip.bottom);
  std::int64_t y = e.y;
  while (y < yEnd) {
    ls.Reach(c, y);
    rs.Reach(c, y);
    // Rows up to the next corner share their edges; those above the clip are
    // stepped over in one go.
    const std::int64_t sectionEnd = std::min({ls.endY, rs.endY, yEnd});
    if (y < clip.top) {
      const std::int64_t jump = std::min<std::int64_t>(clip.top, sectionEnd) - y;
      ls.Step(jump);
      rs.Step(jump);
      y += jump;
      continue;
    }
    for (; y < sectionEnd; ++y) {
      // Row y is drawn with the edge values that belong to row y + 1.
      ls.Step(1);
      rs.Step(1);
      Span s;
      if (MakeSpan(ls, rs, clip, exact, &s)) DrawRowSpan(dst.Row(static_cast<int>(y)), *ss, key, s, op);
    }
  }
  return 0;
}

}  // namespace warp
