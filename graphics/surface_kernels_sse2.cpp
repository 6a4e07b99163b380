// SSE2 forms of the row kernels: four pixels per step, each unpacked to four
// 16-bit lanes (or kept packed, two lanes per pixel, by the alpha blends of
// surface_kernels_simd.h), multiplied, shifted right by 8, summed and packed
// back with unsigned saturation, which is exactly the scalar per-channel
// arithmetic. Short rows and row tails go through the same four-pixel body
// via a small buffer, so every width takes the same arithmetic. (SSE
// registers only: MMX registers would alias the x87 stack that the
// extended-precision code uses.) Where the processor has AVX2, the MMX set's
// alpha blends take the eight-pixel form of surface_kernels_avx2.cpp.
#include "graphics/surface_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

#include "graphics/surface_kernels_internal.h"
#define VELMORA_SIMD_TARGET
#include "graphics/surface_kernels_simd.h"

namespace blit {
namespace {

// The lane operations of the shared bodies on 128-bit registers.
struct V128 {
  using Reg = __m128i;
  static constexpr int kPixels = 4;
  static Reg Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(std::uint32_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Reg Set32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static Reg Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static Reg Zero() { return _mm_setzero_si128(); }
  static Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
  static Reg Or(Reg a, Reg b) { return _mm_or_si128(a, b); }
  static Reg Add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
  static Reg Sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
  static Reg MulLo16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
  static Reg MulHi16(Reg a, Reg b) { return _mm_mulhi_epu16(a, b); }
  static Reg AddSatU8(Reg a, Reg b) { return _mm_adds_epu8(a, b); }
  static Reg CmpEq16(Reg a, Reg b) { return _mm_cmpeq_epi16(a, b); }
  static Reg CmpEq32(Reg a, Reg b) { return _mm_cmpeq_epi32(a, b); }
  template <int kBits>
  static Reg Sll16(Reg a) {
    return _mm_slli_epi16(a, kBits);
  }
  template <int kBits>
  static Reg Srl16(Reg a) {
    return _mm_srli_epi16(a, kBits);
  }
  static Reg Select(Reg mask, Reg ifSet, Reg ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
  }
  // Every alpha byte 0, or every one 255.
  static bool AllAlphaZero(Reg v) { return AlphaBytesAll(_mm_cmpeq_epi8(v, Zero())); }
  static bool AllAlphaFull(Reg v) { return AlphaBytesAll(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1))); }
  static bool AlphaBytesAll(Reg byteMask) { return (_mm_movemask_epi8(byteMask) & 0x8888) == 0x8888; }
  // Each pixel's alpha in both of its 16-bit lanes.
  static Reg AlphaPair(Reg v) {
    const Reg a = _mm_srli_epi32(v, 24);
    return _mm_or_si128(a, _mm_slli_epi32(a, 16));
  }
};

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

inline __m128i ColourOnly(__m128i v) { return _mm_and_si128(v, _mm_set1_epi32(0x00FFFFFF)); }

// A packed 0xAARRGGBB weight as the lanes of two pixels.
inline __m128i Factor16(std::uint32_t f) { return Lo16(_mm_set1_epi32(static_cast<int>(f))); }

void KeyedRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const __m128i key = _mm_set1_epi32(static_cast<int>(p.key));
  ForEachVector<V128>(d, s, n,
                      [key](__m128i sv, __m128i dv) { return V128::Select(_mm_cmpeq_epi32(sv, key), dv, sv); });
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
  ForEachVector<V128>(d, s, n, [](__m128i sv, __m128i dv) {
    return ColourOnly(_mm_packus_epi16(PlainAlphaHalf(Lo16(sv), Lo16(dv)), PlainAlphaHalf(Hi16(sv), Hi16(dv))));
  });
}

inline __m128i FactorMix(__m128i sv, __m128i dv, __m128i ws, __m128i wd) {
  return _mm_packus_epi16(Mix16(Lo16(sv), Lo16(dv), ws, wd), Mix16(Hi16(sv), Hi16(dv), ws, wd));
}

void PlainFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const __m128i ws = Factor16(p.srcFactor), wd = Factor16(p.dstFactor);
  ForEachVector<V128>(d, s, n, [ws, wd](__m128i sv, __m128i dv) { return ColourOnly(FactorMix(sv, dv, ws, wd)); });
}

void MmxFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  const __m128i ws = Factor16(p.srcFactor), wd = Factor16(p.dstFactor);
  ForEachVector<V128>(d, s, n, [ws, wd](__m128i sv, __m128i dv) { return FactorMix(sv, dv, ws, wd); });
}

void PlainAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  AlphaFactorRowOf<V128, false>(d, s, n, p);
}

constexpr KernelSet kPlainSse2{KeyedRow, CopyRow, PlainAlphaRow, PlainFactorRow, PlainAlphaFactorRow};
constexpr KernelSet kMmxSse2{KeyedRow, CopyRow, MmxAlphaRowOf<V128>, MmxFactorRow, MmxAlphaFactorRowOf<V128>};

// The MMX set's alpha blends in eight-pixel steps; the rest as with SSE2.
constexpr KernelSet kMmxAvx2{KeyedRow, CopyRow, Avx2MmxAlphaRow, MmxFactorRow, Avx2MmxAlphaFactorRow};

}  // namespace

const KernelSet* FormKernels(Set set, Form form) {
  switch (form) {
    case Form::kScalar: return &ScalarKernels(set);
    case Form::kSse2: return set == Set::kPlain ? &kPlainSse2 : &kMmxSse2;
    case Form::kAvx2: return set == Set::kMmx && HaveAvx2() ? &kMmxAvx2 : nullptr;
  }
  return nullptr;
}

const KernelSet& FastKernels(Set set) {
  const KernelSet* avx2 = FormKernels(set, Form::kAvx2);
  return avx2 ? *avx2 : *FormKernels(set, Form::kSse2);
}
bool HaveSimdKernels() { return true; }

}  // namespace blit

#else

namespace blit {
const KernelSet* FormKernels(Set set, Form form) { return form == Form::kScalar ? &ScalarKernels(set) : nullptr; }
const KernelSet& FastKernels(Set set) { return ScalarKernels(set); }
bool HaveSimdKernels() { return false; }
}  // namespace blit

#endif
