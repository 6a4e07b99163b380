// The scalar row kernels: the per-channel formulas of each blitter set, kept
// as the reference of the SIMD forms and as the code for other processors.
#include <cstring>

#include "graphics/surface_kernels.h"
#include "graphics/surface_kernels_internal.h"
#include "platform/copy_bytes.h"

namespace blit {
namespace {

void KeyedRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  for (int i = 0; i < n; ++i) {
    if (s[i] != p.key) d[i] = s[i];
  }
}

void CopyRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams&) {
  plat::CopyBytes(d, s, static_cast<std::size_t>(n) * 4);
}

// Plain slot 4: source weight A-hat, destination weight 255 - a (256 at a = 0).
void PlainAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams&) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t a = s[i] >> 24;
    d[i] = MixColour(s[i], d[i], AlphaHat(a), a == 0 ? 256 : 255 - a);
  }
}

// MMX slot 4: 255 copies whole, 0 leaves the pixel, others weigh a : 256 - a.
void MmxAlphaRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams&) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t a = s[i] >> 24;
    if (a == 255) {
      d[i] = s[i];
    } else if (a != 0) {
      d[i] = MixColour(s[i], d[i], a, 256 - a);
    }
  }
}

void PlainFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  for (int i = 0; i < n; ++i) d[i] = MixFactors(s[i], d[i], p.srcFactor, p.dstFactor) & 0x00FFFFFFu;
}

// The MMX set blends the alpha byte with the factors' alpha bytes too.
void MmxFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  for (int i = 0; i < n; ++i) d[i] = MixFactors(s[i], d[i], p.srcFactor, p.dstFactor);
}

// Uses the blit's tables, or builds them for this row.
template <typename Body>
void WithTable(const RowParams& p, Body body) {
  if (p.table) {
    body(*p.table);
  } else {
    const AlphaFactorTable table(p.srcFactor, p.dstFactor);
    body(table);
  }
}

void PlainAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  WithTable(p, [&](const AlphaFactorTable& table) {
    for (int i = 0; i < n; ++i) d[i] = table.Mix(s[i], d[i]);
  });
}

// Unscaled, the MMX set leaves pixels of alpha 0 alone.
void MmxAlphaFactorRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  WithTable(p, [&](const AlphaFactorTable& table) {
    for (int i = 0; i < n; ++i) {
      if (p.scaled || (s[i] >> 24) != 0) d[i] = table.Mix(s[i], d[i]);
    }
  });
}

constexpr KernelSet kPlainScalar{KeyedRow, CopyRow, PlainAlphaRow, PlainFactorRow, PlainAlphaFactorRow};
constexpr KernelSet kMmxScalar{KeyedRow, CopyRow, MmxAlphaRow, MmxFactorRow, MmxAlphaFactorRow};

}  // namespace

AlphaFactorTable::AlphaFactorTable(std::uint32_t srcFactor, std::uint32_t dstFactor) {
  // Running sums: each factor added once per index, and once more before 255,
  // so that index i holds i-hat times the factor.
  for (int c = 0; c < 4; ++c) {
    const std::uint32_t f = (srcFactor >> (8 * c)) & 0xFF;
    const std::uint32_t g = 255 - ((dstFactor >> (8 * c)) & 0xFF);
    std::uint32_t sf = 0, sg = 0;
    for (int i = 0; i < 256; ++i) {
      if (i == 255) {
        sf += f;
        sg += g;
      }
      ws[c][i] = static_cast<std::uint16_t>(sf >> 8);
      wd[c][i] = static_cast<std::uint16_t>(255 - (sg >> 8));
      sf += f;
      sg += g;
    }
  }
}

std::uint32_t AlphaFactorTable::Mix(std::uint32_t s, std::uint32_t d) const {
  const std::uint32_t a = s >> 24;
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    out |= MixChannel(Channel(s, c), Channel(d, c), ws[c][a], wd[c][a]) << (8 * c);
  }
  return out;
}

const KernelSet& ScalarKernels(Set set) { return set == Set::kPlain ? kPlainScalar : kMmxScalar; }

}  // namespace blit
