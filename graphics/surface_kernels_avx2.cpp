// AVX2 forms of the MMX set's alpha blends: the bodies of
// surface_kernels_simd.h on 256-bit registers, eight pixels per step. Only
// these functions are compiled for AVX2; the kernel table picks them when
// the processor reports AVX2 (HaveAvx2) and keeps the SSE2 forms otherwise.
#include "graphics/surface_kernels.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include <cstring>

#include "graphics/surface_kernels_internal.h"
#define VELMORA_SIMD_TARGET __attribute__((target("avx2")))
#include "graphics/surface_kernels_simd.h"
#include "platform/cpu.h"

namespace blit {
namespace {

// The lane operations of the shared bodies on 256-bit registers.
struct V256 {
  using Reg = __m256i;
  static constexpr int kPixels = 8;
  VELMORA_SIMD_TARGET static Reg Load(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  VELMORA_SIMD_TARGET static void Store(std::uint32_t* p, Reg v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  VELMORA_SIMD_TARGET static Reg Set32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  VELMORA_SIMD_TARGET static Reg Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  VELMORA_SIMD_TARGET static Reg Zero() { return _mm256_setzero_si256(); }
  VELMORA_SIMD_TARGET static Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  VELMORA_SIMD_TARGET static Reg Or(Reg a, Reg b) { return _mm256_or_si256(a, b); }
  VELMORA_SIMD_TARGET static Reg Add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
  VELMORA_SIMD_TARGET static Reg Sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
  VELMORA_SIMD_TARGET static Reg MulLo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
  VELMORA_SIMD_TARGET static Reg MulHi16(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
  VELMORA_SIMD_TARGET static Reg AddSatU8(Reg a, Reg b) { return _mm256_adds_epu8(a, b); }
  VELMORA_SIMD_TARGET static Reg CmpEq16(Reg a, Reg b) { return _mm256_cmpeq_epi16(a, b); }
  VELMORA_SIMD_TARGET static Reg CmpEq32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }
  template <int kBits>
  VELMORA_SIMD_TARGET static Reg Sll16(Reg a) {
    return _mm256_slli_epi16(a, kBits);
  }
  template <int kBits>
  VELMORA_SIMD_TARGET static Reg Srl16(Reg a) {
    return _mm256_srli_epi16(a, kBits);
  }
  // The masks are whole 32-bit lanes, so a byte blend selects pixels.
  VELMORA_SIMD_TARGET static Reg Select(Reg mask, Reg ifSet, Reg ifClear) {
    return _mm256_blendv_epi8(ifClear, ifSet, mask);
  }
  // Every alpha byte 0, or every one 255.
  VELMORA_SIMD_TARGET static bool AllAlphaZero(Reg v) { return _mm256_testz_si256(v, Set32(0xFF000000u)) != 0; }
  VELMORA_SIMD_TARGET static bool AllAlphaFull(Reg v) { return _mm256_testc_si256(v, Set32(0xFF000000u)) != 0; }
  // Each pixel's alpha in both of its 16-bit lanes: byte 3 to bytes 0 and 2.
  VELMORA_SIMD_TARGET static Reg AlphaPair(Reg v) {
    const Reg pick = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                      3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    return _mm256_shuffle_epi8(v, pick);
  }
};

}  // namespace

bool HaveAvx2() { return plat::HasAvx2(); }

VELMORA_SIMD_TARGET void Avx2MmxAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  MmxAlphaRowOf<V256>(d, s, n, p);
}

VELMORA_SIMD_TARGET void Avx2MmxAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  MmxAlphaFactorRowOf<V256>(d, s, n, p);
}

}  // namespace blit

#endif
