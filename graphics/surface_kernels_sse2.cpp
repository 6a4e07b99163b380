// SSE2 forms of the row kernels: four pixels per step, each unpacked to four
// 16-bit lanes, multiplied, shifted right by 8, summed and packed back with
// unsigned saturation, which is exactly the scalar per-channel arithmetic.
// Short rows and row tails go through the same four-pixel body via a small
// buffer, so every width takes the same arithmetic. (SSE registers only: MMX
// registers would alias the x87 stack that the extended-precision code uses.)
#include "graphics/surface_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace blit {
namespace {

// Runs body(s4, d4) -> new d4 over n pixels.
template <typename Body>
inline void ForEach4(std::uint32_t* d, const std::uint32_t* s, int n, Body body) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), body(sv, dv));
  }
  if (i < n) {
    alignas(16) std::uint32_t sb[4] = {}, db[4] = {};
    const std::size_t bytes = static_cast<std::size_t>(n - i) * 4;
    std::memcpy(sb, s + i, bytes);
    std::memcpy(db, d + i, bytes);
    const __m128i r = body(_mm_load_si128(reinterpret_cast<const __m128i*>(sb)),
                           _mm_load_si128(reinterpret_cast<const __m128i*>(db)));
    _mm_store_si128(reinterpret_cast<__m128i*>(db), r);
    std::memcpy(d + i, db, bytes);
  }
}

inline __m128i Lo16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i Hi16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// (s * ws >> 8) + (d * wd >> 8) per 16-bit lane; at most 510.
inline __m128i Mix16(__m128i s16, __m128i d16, __m128i ws, __m128i wd) {
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, ws), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, wd), 8));
}

// Each pixel's alpha in all four of its lanes.
inline __m128i Alpha16(__m128i x16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// a, except 256 for 255.
inline __m128i AlphaHat16(__m128i a) { return _mm_sub_epi16(a, _mm_cmpeq_epi16(a, _mm_set1_epi16(255))); }

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

inline __m128i ColourOnly(__m128i v) { return _mm_and_si128(v, _mm_set1_epi32(0x00FFFFFF)); }

// A packed 0xAARRGGBB weight as the lanes of two pixels.
inline __m128i Factor16(std::uint32_t f) { return Lo16(_mm_set1_epi32(static_cast<int>(f))); }

void KeyedRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const __m128i key = _mm_set1_epi32(static_cast<int>(p.key));
  ForEach4(d, s, n, [key](__m128i sv, __m128i dv) { return Select(_mm_cmpeq_epi32(sv, key), dv, sv); });
}

void CopyRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams&) {
  const std::size_t bytes = static_cast<std::size_t>(n) * 4;
  const auto* sb = reinterpret_cast<const unsigned char*>(s);
  auto* db = reinterpret_cast<unsigned char*>(d);
  if (db < sb + bytes && sb < db + bytes) {  // overlapping rows of one image
    std::memmove(d, s, bytes);
    return;
  }
  std::size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sb + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sb + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sb + i + 32));
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sb + i + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(db + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(db + i + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(db + i + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(db + i + 48), e);
  }
  for (; i + 16 <= bytes; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(db + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(sb + i)));
  }
  if (i < bytes) std::memcpy(db + i, sb + i, bytes - i);
}

// Source weight a-hat, destination weight 255 - a (256 at a = 0); alpha 0.
inline __m128i PlainAlphaHalf(__m128i s16, __m128i d16) {
  const __m128i a = Alpha16(s16);
  const __m128i wd = _mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(255), a), _mm_cmpeq_epi16(a, _mm_setzero_si128()));
  return Mix16(s16, d16, AlphaHat16(a), wd);
}

void PlainAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams&) {
  ForEach4(d, s, n, [](__m128i sv, __m128i dv) {
    return ColourOnly(_mm_packus_epi16(PlainAlphaHalf(Lo16(sv), Lo16(dv)), PlainAlphaHalf(Hi16(sv), Hi16(dv))));
  });
}

// x * w >> 8 per lane, for a weight w given as w << 8.
inline __m128i MulShifted(__m128i x16, __m128i w8) { return _mm_mulhi_epu16(x16, w8); }

inline __m128i AlphaBytes(__m128i v) { return _mm_and_si128(v, _mm_set1_epi32(static_cast<int>(0xFF000000u))); }

// Weights a and 256 - a, both shifted left by 8; at a = 0 the second wraps to
// 0, so such pixels mix to 0 and take the destination through the mask. The
// channels are taken two per pixel (blue with red, green with alpha), and as
// the weights sum to 256 no sum passes 255.
void MmxAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams&) {
  ForEach4(d, s, n, [](__m128i sv, __m128i dv) {
    const __m128i alpha = AlphaBytes(sv);
    const __m128i ws = _mm_or_si128(alpha, _mm_srli_epi32(alpha, 16));  // [a << 8, a << 8] per pixel
    const __m128i zero = _mm_setzero_si128();
    const __m128i wd = _mm_sub_epi16(zero, ws);
    const __m128i even = _mm_set1_epi32(0x00FF00FF);
    const __m128i blueRed = _mm_add_epi16(MulShifted(_mm_and_si128(sv, even), ws),
                                          MulShifted(_mm_and_si128(dv, even), wd));
    const __m128i greenAlpha = _mm_add_epi16(MulShifted(_mm_srli_epi16(sv, 8), ws),
                                             MulShifted(_mm_srli_epi16(dv, 8), wd));
    const __m128i mixed = ColourOnly(_mm_or_si128(blueRed, _mm_slli_epi16(greenAlpha, 8)));
    const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    return _mm_or_si128(Select(opaque, sv, mixed), _mm_and_si128(clear, dv));
  });
}

inline __m128i FactorMix(__m128i sv, __m128i dv, __m128i ws, __m128i wd) {
  return _mm_packus_epi16(Mix16(Lo16(sv), Lo16(dv), ws, wd), Mix16(Hi16(sv), Hi16(dv), ws, wd));
}

void PlainFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const __m128i ws = Factor16(p.srcFactor), wd = Factor16(p.dstFactor);
  ForEach4(d, s, n, [ws, wd](__m128i sv, __m128i dv) { return ColourOnly(FactorMix(sv, dv, ws, wd)); });
}

void MmxFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const __m128i ws = Factor16(p.srcFactor), wd = Factor16(p.dstFactor);
  ForEach4(d, s, n, [ws, wd](__m128i sv, __m128i dv) { return FactorMix(sv, dv, ws, wd); });
}

// Slot 6: ws = a-hat * F >> 8, wd = 255 - (a-hat * (255 - G) >> 8), both
// kept shifted left by 8 (the low byte of the product cleared) for
// MulShifted. The facade's factors weigh blue, green and red alike; then the
// weights are worked out once per pixel rather than per channel.
template <bool kUniform>
struct AlphaFactorWeights {
  __m128i f, g;  // F and 255 - G as lanes (one channel's value in every lane when uniform)
  AlphaFactorWeights(std::uint32_t srcFactor, std::uint32_t dstFactor)
      : f(kUniform ? _mm_set1_epi16(static_cast<short>(srcFactor & 0xFF)) : Factor16(srcFactor)),
        g(_mm_sub_epi16(_mm_set1_epi16(255),
                        kUniform ? _mm_set1_epi16(static_cast<short>(dstFactor & 0xFF)) : Factor16(dstFactor))) {}
  static __m128i High() { return _mm_set1_epi16(static_cast<short>(0xFF00)); }
  __m128i SourceWeight(__m128i hat) const { return _mm_and_si128(_mm_mullo_epi16(hat, f), High()); }
  __m128i DestinationWeight(__m128i hat) const {
    return _mm_sub_epi16(High(), _mm_and_si128(_mm_mullo_epi16(hat, g), High()));
  }
  __m128i Mix(__m128i sv, __m128i dv) const {
    // a-hat for the four pixels as [a-hat, a-hat] per pixel.
    __m128i t = _mm_srli_epi32(sv, 24);
    t = _mm_or_si128(t, _mm_slli_epi32(t, 16));
    const __m128i hat = AlphaHat16(t);
    __m128i wsLo, wsHi, wdLo, wdHi;
    if (kUniform) {
      const __m128i ws = SourceWeight(hat), wd = DestinationWeight(hat);
      wsLo = _mm_unpacklo_epi32(ws, ws), wsHi = _mm_unpackhi_epi32(ws, ws);
      wdLo = _mm_unpacklo_epi32(wd, wd), wdHi = _mm_unpackhi_epi32(wd, wd);
    } else {
      const __m128i hatLo = _mm_unpacklo_epi32(hat, hat), hatHi = _mm_unpackhi_epi32(hat, hat);
      wsLo = SourceWeight(hatLo), wsHi = SourceWeight(hatHi);
      wdLo = DestinationWeight(hatLo), wdHi = DestinationWeight(hatHi);
    }
    const __m128i lo = _mm_add_epi16(MulShifted(Lo16(sv), wsLo), MulShifted(Lo16(dv), wdLo));
    const __m128i hi = _mm_add_epi16(MulShifted(Hi16(sv), wsHi), MulShifted(Hi16(dv), wdHi));
    return ColourOnly(_mm_packus_epi16(lo, hi));
  }
};

// Blue, green and red weighed alike (the alpha byte's weight is never used).
bool Uniform(std::uint32_t factor) {
  const std::uint32_t b = factor & 0xFF;
  return ((factor >> 8) & 0xFF) == b && ((factor >> 16) & 0xFF) == b;
}

template <bool kUniform, bool kKeepClear>
void AlphaFactorLoop(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const AlphaFactorWeights<kUniform> w(p.srcFactor, p.dstFactor);
  ForEach4(d, s, n, [&w](__m128i sv, __m128i dv) {
    const __m128i mixed = w.Mix(sv, dv);
    return kKeepClear ? Select(_mm_cmpeq_epi32(AlphaBytes(sv), _mm_setzero_si128()), dv, mixed) : mixed;
  });
}

template <bool kKeepClear>
void AlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  if (Uniform(p.srcFactor) && Uniform(p.dstFactor)) {
    AlphaFactorLoop<true, kKeepClear>(d, s, n, p);
  } else {
    AlphaFactorLoop<false, kKeepClear>(d, s, n, p);
  }
}

void PlainAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  AlphaFactorRow<false>(d, s, n, p);
}

// Unscaled, the MMX set leaves pixels of alpha 0 alone.
void MmxAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  if (p.scaled) {
    AlphaFactorRow<false>(d, s, n, p);
  } else {
    AlphaFactorRow<true>(d, s, n, p);
  }
}

constexpr KernelSet kPlainSse2{KeyedRow, CopyRow, PlainAlphaRow, PlainFactorRow, PlainAlphaFactorRow};
constexpr KernelSet kMmxSse2{KeyedRow, CopyRow, MmxAlphaRow, MmxFactorRow, MmxAlphaFactorRow};

}  // namespace

const KernelSet& FastKernels(Set set) { return set == Set::kPlain ? kPlainSse2 : kMmxSse2; }
bool HaveSimdKernels() { return true; }

}  // namespace blit

#else

namespace blit {
const KernelSet& FastKernels(Set set) { return ScalarKernels(set); }
bool HaveSimdKernels() { return false; }
}  // namespace blit

#endif
