// Row kernels of the five basic blits, per blitter set. Each set has a scalar
// form, which is the reference of its arithmetic, and on x86-64 an SSE2 form
// and (for the MMX set's alpha blends, on processors that have it) an AVX2
// form, each of which must equal the scalar one bit for bit (16-bit lane
// products, >> 8, unsigned saturating sums). The surfaces pick the fastest.
#pragma once
#include <cstdint>

namespace blit {

struct AlphaFactorTable;

struct RowParams {
  std::uint32_t key = 0;        // keyed copy: the source's colour key
  std::uint32_t dstFactor = 0;  // factor blends: per-channel weights (byte 0 blue ... byte 3 alpha)
  std::uint32_t srcFactor = 0;
  bool scaled = false;  // the MMX set's slot 6 treats alpha 0 differently when scaled
  // Slot 6's weight tables, built once per blit for the scalar kernels (null:
  // the kernel builds its own).
  const AlphaFactorTable* table = nullptr;
};

// d and s hold n pixels each and do not overlap (copy allows any overlap).
using RowFn = void (*)(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p);

struct KernelSet {
  RowFn keyed;
  RowFn copy;
  RowFn alpha;
  RowFn factor;
  RowFn alphaFactor;
};

enum class Set { kPlain, kMmx };

enum class Form { kScalar, kSse2, kAvx2 };

const KernelSet& ScalarKernels(Set set);
// One form's kernels, or null when this build or processor lacks the form.
const KernelSet* FormKernels(Set set, Form form);
// The fastest form on this machine (the scalar one without SSE2).
const KernelSet& FastKernels(Set set);
// True when FastKernels differs from ScalarKernels.
bool HaveSimdKernels();

}  // namespace blit
