// Per-channel arithmetic shared by the scalar kernels: every blend is
// min(255, (s * ws >> 8) + (d * wd >> 8)), each term floored on its own.
// Also the entry points of the AVX2 forms, for the kernel table.
#pragma once
#include <cstdint>

#include "graphics/surface_kernels.h"

namespace blit {

inline std::uint32_t Channel(std::uint32_t pixel, int c) { return (pixel >> (8 * c)) & 0xFF; }

inline std::uint32_t MixChannel(std::uint32_t s, std::uint32_t d, std::uint32_t ws, std::uint32_t wd) {
  const std::uint32_t v = ((s * ws) >> 8) + ((d * wd) >> 8);
  return v > 255 ? 255 : v;
}

// The source weight of an alpha: a, except 256 for 255.
inline std::uint32_t AlphaHat(std::uint32_t a) { return a == 255 ? 256 : a; }

// Blue, green and red with one weight pair; alpha 0.
inline std::uint32_t MixColour(std::uint32_t s, std::uint32_t d, std::uint32_t ws, std::uint32_t wd) {
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= MixChannel(Channel(s, c), Channel(d, c), ws, wd) << (8 * c);
  return out;
}

// All four bytes, each with its own factor byte.
inline std::uint32_t MixFactors(std::uint32_t s, std::uint32_t d, std::uint32_t srcFactor, std::uint32_t dstFactor) {
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    out |= MixChannel(Channel(s, c), Channel(d, c), Channel(srcFactor, c), Channel(dstFactor, c)) << (8 * c);
  }
  return out;
}

// Slot 6's weights by source alpha, rebuilt for every call:
// ws(i) = i-hat * F >> 8 and wd(i) = 255 - (i-hat * (255 - G) >> 8).
struct AlphaFactorTable {
  AlphaFactorTable(std::uint32_t srcFactor, std::uint32_t dstFactor);
  // Blue, green and red by the source's alpha; alpha 0.
  std::uint32_t Mix(std::uint32_t s, std::uint32_t d) const;
  std::uint16_t ws[4][256];
  std::uint16_t wd[4][256];
};

// The AVX2 forms of the MMX set's alpha blends (surface_kernels_avx2.cpp);
// they may run only where HaveAvx2() is true.
bool HaveAvx2();
void Avx2MmxAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p);
void Avx2MmxAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p);

}  // namespace blit
