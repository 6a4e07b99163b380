// The loops shared by the basic blits of both sets: ClipBlit, then one row
// kernel per destination row, unscaled or by nearest-neighbour stepping.
#pragma once
#include "graphics/image.h"
#include "graphics/surface_kernels.h"

namespace blit {

int RunBasicBlit(Surface* dst, Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip,
                 RowFn row, RowParams params);

// The kernels the surfaces of a set draw with.
const KernelSet& ActiveKernels(Set set);
// Test hook: draw with the scalar kernels even where SIMD ones exist.
void SetScalarKernelsForTesting(bool scalar);

}  // namespace blit
