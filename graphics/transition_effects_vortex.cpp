// The vortices (16 to 18), centred on the rectangle and read from the lookup
// block's cosine and distance tables.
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

using fx::MulWrap;
using fx::Pixels;
using fx::PixelsOf;

namespace {

enum class Vortex { Zoom, Fade, Untwist };

struct VortexParams {
  Vortex kind;
  int level, param;
  Image* sampled;
  int twist;  // K
};

// The turn of each ring (E - R) >> 16, counted from the rectangle's corners
// inward: t = ring x K >> 7 steps of the 512 in a full turn.
struct Turn {
  std::int32_t c, s;
};
std::vector<Turn> RingTurns(const TransitionLookupBlock& t, std::int32_t E, int twist) {
  std::vector<Turn> turns(static_cast<std::size_t>(E >> 16) + 1);
  for (std::size_t ring = 0; ring < turns.size(); ++ring) {
    const std::int32_t turn = (static_cast<std::int32_t>(ring) * twist >> 7) % 512;
    const std::int32_t i = (512 - turn) & 511;
    turns[ring] = {fx::Cos(t, i), fx::Cos(t, i - 128)};
  }
  return turns;
}

// Offsets from the centre zoomed for effect 16, by distance a from 0 to n:
// a x 256 / div. Truncating division is odd, so -a maps to minus the same.
std::vector<std::int32_t> ZoomedOffsets(int n, bool zoom, int div) {
  std::vector<std::int32_t> z(static_cast<std::size_t>(n) + 1);
  for (int a = 0; a <= n; ++a) z[static_cast<std::size_t>(a)] = zoom ? a * 256 / div : a;
  return z;
}

// Where the pixels of one row take their samples: the offset of the sampled
// pixel in the sampled picture, or -1 when the sample lies outside it.
// The pixels cx + a and cx - a of a row sit on one ring and share its turn;
// their products differ only in sign, and the negated wrapped product is the
// product with the negated offset, so one multiplication serves both.
class SampleRows {
 public:
  SampleRows(const TransitionLookupBlock& t, const VortexParams& p, const Pixels& s, int w, int h, int cols)
      : t_(t),
        s_(s),
        cx_(w / 2),
        cy_(h / 2),
        cols_(cols),
        E_(t.Dist(cy_, cx_)),
        turns_(RingTurns(t, E_, p.twist)),
        zoomed_(ZoomedOffsets(std::max(cx_, cy_), p.kind == Vortex::Zoom, p.param == 0 ? 256 - p.level : p.level)) {
    for (std::vector<std::ptrdiff_t>& at : at_) at.resize(static_cast<std::size_t>(cols));
  }

  // Row y's offsets, and with `mirror` those of row 2cy - y as well: the
  // rows on both sides of the centre share their rings and products too.
  const std::ptrdiff_t* Row(int y, bool mirror = false) {
    const int ay = std::abs(y - cy_);
    const std::int32_t zy = y < cy_ ? -zoomed_[static_cast<std::size_t>(ay)] : zoomed_[static_cast<std::size_t>(ay)];
    const std::int32_t* dist = &t_.dist[ay * kDistColumns];
    const int right = cols_ - 1 - cx_;  // the last a with cx + a in the row
    // From the edges inward, so that the first pixels blended are the first
    // prefetched.
    for (int a = cx_; a >= std::max(0, cx_ - cols_ + 1); --a) {
      const Turn turn = turns_[static_cast<std::size_t>((E_ - dist[a]) >> 16)];
      const std::int32_t z = zoomed_[static_cast<std::size_t>(a)];
      // The zoomed offsets meet the cosines in wrapping 32-bit products.
      const std::int32_t pc = MulWrap(turn.c, z), ps = MulWrap(turn.s, z);
      const std::int32_t qs = MulWrap(turn.s, zy), qc = MulWrap(turn.c, zy);
      Put(0, a, a <= right, cx_ - (qs >> 16), cy_ + (qc >> 16), pc, ps);
      if (mirror) Put(1, a, a <= right, cx_ - (NegWrap(qs) >> 16), cy_ + (NegWrap(qc) >> 16), pc, ps);
    }
    return at_[0].data();
  }
  const std::ptrdiff_t* Mirror() const { return at_[1].data(); }

 private:
  static std::int32_t NegWrap(std::int32_t v) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)); }
  // The pixels cx - a and (when inside) cx + a of buffer k.
  void Put(int k, int a, bool right, std::int32_t u0, std::int32_t v0, std::int32_t pc, std::int32_t ps) {
    std::vector<std::ptrdiff_t>& at = at_[k];
    at[static_cast<std::size_t>(cx_ - a)] = Offset(u0 + (NegWrap(pc) >> 16), v0 + (NegWrap(ps) >> 16));
    if (right) at[static_cast<std::size_t>(cx_ + a)] = Offset(u0 + (pc >> 16), v0 + (ps >> 16));
  }
  std::ptrdiff_t Offset(std::int32_t u, std::int32_t v) const {
    if (!s_.Contains(u, v)) return -1;
    const std::ptrdiff_t at = v * s_.stride + u;
    __builtin_prefetch(s_.base + at);  // the blend reads it a moment later
    return at;
  }

  const TransitionLookupBlock& t_;
  const Pixels& s_;
  const int cx_, cy_, cols_;
  const std::int32_t E_;
  const std::vector<Turn> turns_;
  const std::vector<std::int32_t> zoomed_;
  std::vector<std::ptrdiff_t> at_[2];
};

// dr[x] = Mix256(sample, dr[x], ws) for the pixels whose sample lies inside,
// from x = `from` on, one pixel after the other.
void BlendRow(std::uint32_t* dr, const std::ptrdiff_t* at, const std::uint32_t* s, int from, int n, std::uint32_t ws) {
  for (int x = from; x < n; ++x)
    if (at[x] >= 0) dr[x] = fx::Mix256(s[at[x]], dr[x], ws);
}

#if defined(__SSE2__)
// The same four pixels at a time; the samples of a group are all read
// before its pixels are written. Returns how many pixels it did.
int BlendRowSse2(std::uint32_t* dr, const std::ptrdiff_t* at, const std::uint32_t* s, int n, std::uint32_t ws) {
  const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i wS = _mm_set1_epi16(static_cast<short>(ws)), wD = _mm_set1_epi16(static_cast<short>(256 - ws));
  // An outside pixel reads the first sample and keeps its own value.
  auto sample = [&](int x) { return static_cast<int>(s[std::max<std::ptrdiff_t>(at[x], 0)]); };
  auto outside = [&](int x) { return at[x] < 0 ? -1 : 0; };
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m128i sp = _mm_setr_epi32(sample(x), sample(x + 1), sample(x + 2), sample(x + 3));
    const __m128i keep = _mm_setr_epi32(outside(x), outside(x + 1), outside(x + 2), outside(x + 3));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dr + x));
    // s x ws + d x (256 - ws) is at most 255 x 256 in each 16-bit lane.
    auto mix = [&](__m128i s16, __m128i d16) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, wS), _mm_mullo_epi16(d16, wD)), 8);
    };
    __m128i out = _mm_packus_epi16(mix(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero)),
                                   mix(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero)));
    out = _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, dp));
    out = _mm_or_si128(_mm_and_si128(keep, dp), _mm_andnot_si128(keep, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + x), out);
  }
  return x;
}
#endif

// One vortex frame over the w x h rectangle counted from 0 in D and in the
// sampled picture: each pixel takes the sample its ring turns it to, mixed
// in at weight ws (256: the sample itself, with D's alpha).
void DrawVortex(const TransitionLookupBlock& t, Image* dst, const VortexParams& p, int w, int h) {
  const Pixels d = PixelsOf(dst), s = PixelsOf(p.sampled);
  if (!d || !s) return;
  const int rows = std::min(h, d.h), cols = std::min(w, d.w);
  // Effect 17 with param 0 fades the sample out; otherwise it fades in.
  const std::uint32_t ws = p.kind == Vortex::Zoom                   ? 256
                           : p.kind == Vortex::Fade && p.param == 0 ? static_cast<std::uint32_t>(256 - p.level)
                                                                    : static_cast<std::uint32_t>(p.level);
  SampleRows samples(t, p, s, w, h, cols);
  auto blend = [&](int y, const std::ptrdiff_t* at, bool wide) {
    std::uint32_t* dr = d.Row(y);
    int done = 0;
#if defined(__SSE2__)
    if (wide) done = BlendRowSse2(dr, at, s.base, cols, ws);
#endif
    BlendRow(dr, at, s.base, done, cols, ws);
  };
  if (fx::Overlap(d, s)) {
    for (int y = 0; y < rows; ++y) blend(y, samples.Row(y), false);
    return;
  }
  // Pixels of different pictures can go in any order: the rows above the
  // centre are drawn together with their mirrors below.
  const int cy = h / 2;
  for (int y = 0; y < rows; ++y) {
    const int mirror = 2 * cy - y;
    if (y > cy && mirror >= 0) continue;  // drawn with row `mirror`
    const bool pair = y < cy && mirror < rows;
    blend(y, samples.Row(y, pair), true);
    if (pair) blend(mirror, samples.Mirror(), true);
  }
}

int RunVortex(Vortex kind, Image* d, Image* a, Image* b, int dx, int dy, int w, int h, int level, int param) {
  const TransitionLookupBlock* t = fx::Lookup();
  if (level <= 0) return 0;
  if (fx::AtFull(level, kind == Vortex::Untwist ? 255 : 256)) return fx::FullCopy(d, a, dx, dy, dx, dy, w, h);
  if (!t || !fx::CentreInTable(w, h)) return 0;
  VortexParams p{kind, level, param, a, 0};
  if (kind == Vortex::Untwist) {
    p.twist = 2 * (255 - level);
  } else {
    Image::Copy(d, dx, dy, param == 0 ? a : b, dx, dy, w, h);
    p.sampled = param == 0 ? b : a;
    p.twist = param == 0 ? 2 * level : 2 * (256 - level);
  }
  DrawVortex(*t, d, p, w, h);
  return 0;
}

}  // namespace

// Vortex with zoom: B twists and swells out of view over A (param 0), or A
// untwists into place over B.
int TransitionEffect16(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int param) {
  return RunVortex(Vortex::Zoom, d, a, b, dx, dy, w, h, level, param);
}
// Vortex without zoom, with a crossfade.
int TransitionEffect17(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int param) {
  return RunVortex(Vortex::Fade, d, a, b, dx, dy, w, h, level, param);
}
// A untwisting and fading in over D; the full copy comes at 255 already.
int TransitionEffect18(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int param) {
  return RunVortex(Vortex::Untwist, d, a, b, dx, dy, w, h, level, param);
}
