// The glyph blend, in scalar form (the reference) and in SSE2 and AVX2 forms
// that give the same bytes: every value k x w + d x f stays within 255 x 255,
// so 16-bit lanes hold it exactly.
#include <cstring>

#include "graphics/font_renderer.h"

#if defined(__x86_64__)
#include <immintrin.h>
#include "platform/cpu.h"
#define VELMORA_GLYPH_SIMD 1
#endif

namespace {

// d := (k x w + d x f) >> 8 with f = (256 - step x c) mod 256, w = 255 - f.
inline std::uint32_t Mix(std::uint32_t k, std::uint32_t d, std::uint32_t f) { return (k * (255 - f) + d * f) >> 8; }

void BlendRowScalar(std::uint8_t* p, const std::uint8_t* levels, int count, const std::uint8_t k[4], std::uint32_t step,
                    bool twice) {
  for (int j = 0; j < count; ++j, p += 4) {
    const std::uint32_t c = levels[j];
    if (c == 0) continue;  // level 0 leaves the pixel
    const std::uint32_t f = (256 - step * c) & 0xFF;
    for (int b = 0; b < (twice ? 4 : 3); ++b)
      p[b] = static_cast<std::uint8_t>(twice ? Mix(k[b], Mix(k[b], p[b], f), f) : Mix(k[b], p[b], f));
  }
}

#if VELMORA_GLYPH_SIMD
// The vector forms give level 0 (and, blending once, the alpha lanes) f = 256
// and w = 0: (0 + 256 d) >> 8 is d again, so nothing needs selecting after.

std::int64_t Lanes(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  return static_cast<std::int64_t>(a | static_cast<std::uint64_t>(b) << 16 | static_cast<std::uint64_t>(c) << 32 |
                                   static_cast<std::uint64_t>(d) << 48);
}

// What every turn needs, made once per glyph: the colour, and which lanes
// blend, four 16-bit lanes a pixel.
struct Consts {
  __m128i colour, colourLanes, alphaKeep, shift;
  Consts(const std::uint8_t k[4], std::uint32_t step, bool twice)
      : colour(_mm_set1_epi64x(Lanes(k[0], k[1], k[2], k[3]))),
        colourLanes(_mm_set1_epi64x(twice ? -1 : Lanes(0xFFFF, 0xFFFF, 0xFFFF, 0))),
        alphaKeep(_mm_set1_epi64x(twice ? 0 : Lanes(0, 0, 0, 256))),
        shift(_mm_cvtsi32_si128(step == 4 ? 2 : 4)) {}
};

// Per-pixel f and w of up to eight levels in 16-bit lanes.
inline void Factors(__m128i c, __m128i shift, __m128i* f, __m128i* w) {
  const __m128i none = _mm_cmpeq_epi16(c, _mm_setzero_si128());
  const __m128i f0 = _mm_and_si128(_mm_sub_epi16(_mm_set1_epi16(256), _mm_sll_epi16(c, shift)), _mm_set1_epi16(0xFF));
  *f = _mm_add_epi16(f0, _mm_and_si128(none, _mm_set1_epi16(256)));
  *w = _mm_andnot_si128(none, _mm_sub_epi16(_mm_set1_epi16(255), f0));
}

template <bool Twice>
inline __m128i Pass(__m128i d, __m128i f, __m128i w, const Consts& c) {
  if (!Twice) {
    f = _mm_or_si128(_mm_and_si128(f, c.colourLanes), c.alphaKeep);
    w = _mm_and_si128(w, c.colourLanes);
  }
  const __m128i kw = _mm_mullo_epi16(c.colour, w);
  __m128i t = _mm_srli_epi16(_mm_add_epi16(kw, _mm_mullo_epi16(d, f)), 8);
  if (Twice) t = _mm_srli_epi16(_mm_add_epi16(kw, _mm_mullo_epi16(t, f)), 8);
  return t;
}

// Four pixels.
template <bool Twice>
inline void Blend4(std::uint8_t* p, std::uint32_t four, const Consts& c) {
  const __m128i zero = _mm_setzero_si128();
  __m128i f, w;
  Factors(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), c.shift, &f, &w);
  f = _mm_unpacklo_epi16(f, f);
  w = _mm_unpacklo_epi16(w, w);
  const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i lo = Pass<Twice>(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi32(f, f), _mm_unpacklo_epi32(w, w), c);
  const __m128i hi = Pass<Twice>(_mm_unpackhi_epi8(px, zero), _mm_unpackhi_epi32(f, f), _mm_unpackhi_epi32(w, w), c);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
}

template <bool Twice>
inline int Row4(std::uint8_t* p, const std::uint8_t* levels, int count, const Consts& c, int j) {
  for (; j + 4 <= count; j += 4) {
    std::uint32_t four;
    std::memcpy(&four, levels + j, 4);
    if (four) Blend4<Twice>(p + 4 * j, four, c);
  }
  return j;
}

template <bool Twice>
void GlyphSse2(const GlyphBlend& g, const std::uint8_t k[4]) {
  const Consts c(k, g.step, Twice);
  for (int i = 0; i < g.rows; ++i) {
    std::uint8_t* p = g.pixels + i * g.pixelPitch;
    const std::uint8_t* levels = g.levels + i * g.levelPitch;
    const int j = Row4<Twice>(p, levels, g.count, c, 0);
    BlendRowScalar(p + 4 * j, levels + j, g.count - j, k, g.step, Twice);
  }
}

template <bool Twice>
__attribute__((target("avx2"))) inline __m256i Pass8(__m256i d, __m256i f, __m256i w, __m256i colour,
                                                     __m256i colourLanes, __m256i alphaKeep) {
  if (!Twice) {
    f = _mm256_or_si256(_mm256_and_si256(f, colourLanes), alphaKeep);
    w = _mm256_and_si256(w, colourLanes);
  }
  const __m256i kw = _mm256_mullo_epi16(colour, w);
  __m256i t = _mm256_srli_epi16(_mm256_add_epi16(kw, _mm256_mullo_epi16(d, f)), 8);
  if (Twice) t = _mm256_srli_epi16(_mm256_add_epi16(kw, _mm256_mullo_epi16(t, f)), 8);
  return t;
}

// Eight pixels a turn, each 256-bit half holding four; then four, then one.
template <bool Twice>
__attribute__((target("avx2"))) void GlyphAvx2(const GlyphBlend& g, const std::uint8_t k[4]) {
  const Consts c(k, g.step, Twice);
  const __m256i colour = _mm256_broadcastsi128_si256(c.colour);
  const __m256i colourLanes = _mm256_broadcastsi128_si256(c.colourLanes);
  const __m256i alphaKeep = _mm256_broadcastsi128_si256(c.alphaKeep);
  // Spreads each pixel's 16-bit factor over its four lanes: pixels 0-3 and
  // 4-7 of eight, the upper 128 bits taking the second pair.
  const __m256i spreadLo =
      _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7);
  const __m256i spreadHi = _mm256_add_epi8(spreadLo, _mm256_set1_epi8(8));
  for (int i = 0; i < g.rows; ++i) {
    std::uint8_t* p = g.pixels + i * g.pixelPitch;
    const std::uint8_t* levels = g.levels + i * g.levelPitch;
    int j = 0;
    for (; j + 8 <= g.count; j += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, levels + j, 8);
      if (eight == 0) continue;
      __m128i f8, w8;
      Factors(_mm_cvtepu8_epi16(_mm_cvtsi64_si128(static_cast<long long>(eight))), c.shift, &f8, &w8);
      const __m256i f = _mm256_broadcastsi128_si256(f8), w = _mm256_broadcastsi128_si256(w8);
      std::uint8_t* q = p + 4 * j;
      const __m256i dLo = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
      const __m256i dHi = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16)));
      const __m256i lo = Pass8<Twice>(dLo, _mm256_shuffle_epi8(f, spreadLo), _mm256_shuffle_epi8(w, spreadLo), colour,
                                      colourLanes, alphaKeep);
      const __m256i hi = Pass8<Twice>(dHi, _mm256_shuffle_epi8(f, spreadHi), _mm256_shuffle_epi8(w, spreadHi), colour,
                                      colourLanes, alphaKeep);
      // packus works per 128 bits (pixels 0-1, 4-5, 2-3, 6-7): put them back in order.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(q),
                          _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    j = Row4<Twice>(p, levels, g.count, c, j);
    BlendRowScalar(p + 4 * j, levels + j, g.count - j, k, g.step, Twice);
  }
}
#endif

}  // namespace

bool HasGlyphBlendKernel(GlyphBlendKernel kernel) {
#if VELMORA_GLYPH_SIMD
  if (kernel == GlyphBlendKernel::Avx2) {
    return plat::HasAvx2();
  }
  return true;
#else
  return kernel == GlyphBlendKernel::Scalar || kernel == GlyphBlendKernel::Best;
#endif
}

void BlendGlyph(const GlyphBlend& g, GlyphBlendKernel kernel) {
  const std::uint8_t k[4] = {static_cast<std::uint8_t>(g.colour), static_cast<std::uint8_t>(g.colour >> 8),
                             static_cast<std::uint8_t>(g.colour >> 16), 255};
#if VELMORA_GLYPH_SIMD
  if (kernel == GlyphBlendKernel::Best)
    kernel = HasGlyphBlendKernel(GlyphBlendKernel::Avx2) ? GlyphBlendKernel::Avx2 : GlyphBlendKernel::Sse2;
  if (kernel == GlyphBlendKernel::Avx2 && HasGlyphBlendKernel(kernel)) {
    g.twice ? GlyphAvx2<true>(g, k) : GlyphAvx2<false>(g, k);
    return;
  }
  if (kernel != GlyphBlendKernel::Scalar) {
    g.twice ? GlyphSse2<true>(g, k) : GlyphSse2<false>(g, k);
    return;
  }
#endif
  for (int i = 0; i < g.rows; ++i)
    BlendRowScalar(g.pixels + i * g.pixelPitch, g.levels + i * g.levelPitch, g.count, k, g.step, g.twice);
}
