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
inline __m128i AlphaIs(__m128i s, int value) {
  return _mm_cmpeq_epi32(_mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u))),
                         _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(value) << 24)));
}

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

inline __m128i MmxAlphaHalf(__m128i s16, __m128i d16) {
  const __m128i a = Alpha16(s16);
  return Mix16(s16, d16, a, _mm_sub_epi16(_mm_set1_epi16(256), a));
}

void MmxAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams&) {
  ForEach4(d, s, n, [](__m128i sv, __m128i dv) {
    const __m128i mixed =
        ColourOnly(_mm_packus_epi16(MmxAlphaHalf(Lo16(sv), Lo16(dv)), MmxAlphaHalf(Hi16(sv), Hi16(dv))));
    return Select(AlphaIs(sv, 0), dv, Select(AlphaIs(sv, 255), sv, mixed));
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

// Slot 6: ws = a-hat * F >> 8, wd = 255 - (a-hat * (255 - G) >> 8).
struct AlphaFactorWeights {
  __m128i f, g;  // F and 255 - G as lanes
  AlphaFactorWeights(std::uint32_t srcFactor, std::uint32_t dstFactor)
      : f(Factor16(srcFactor)), g(_mm_sub_epi16(_mm_set1_epi16(255), Factor16(dstFactor))) {}
  __m128i Half(__m128i s16, __m128i d16) const {
    const __m128i hat = AlphaHat16(Alpha16(s16));
    const __m128i ws = _mm_srli_epi16(_mm_mullo_epi16(hat, f), 8);
    const __m128i wd = _mm_sub_epi16(_mm_set1_epi16(255), _mm_srli_epi16(_mm_mullo_epi16(hat, g), 8));
    return Mix16(s16, d16, ws, wd);
  }
  __m128i Mix(__m128i sv, __m128i dv) const {
    return ColourOnly(_mm_packus_epi16(Half(Lo16(sv), Lo16(dv)), Half(Hi16(sv), Hi16(dv))));
  }
};

void PlainAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const AlphaFactorWeights w(p.srcFactor, p.dstFactor);
  ForEach4(d, s, n, [&w](__m128i sv, __m128i dv) { return w.Mix(sv, dv); });
}

void MmxAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const AlphaFactorWeights w(p.srcFactor, p.dstFactor);
  if (p.scaled) {
    ForEach4(d, s, n, [&w](__m128i sv, __m128i dv) { return w.Mix(sv, dv); });
  } else {
    ForEach4(d, s, n, [&w](__m128i sv, __m128i dv) { return Select(AlphaIs(sv, 0), dv, w.Mix(sv, dv)); });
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
