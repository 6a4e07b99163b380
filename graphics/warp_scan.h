// The scan conversion behind the quad warps: fills a destination quad row by
// row, mapping each pixel back into a source quad by linear interpolation in
// 12.20 fixed point (nearest neighbour). Edge and span arithmetic is 64-bit,
// so coordinates beyond the 12.20 range give wrong pictures but no undefined
// behaviour; inside the range the results are those of 32-bit 12.20.
#pragma once
#include <cstdint>

#include "graphics/image.h"

namespace warp {

enum class PixelOp {
  Keyed,          // d = s unless s is the source's colour key
  Copy,           // d = s
  Factor,         // keyed; each colour min(255, s x F >> 8 + d x G >> 8), alpha 0
  FactorUnkeyed,  // the same for every sampled pixel
};

struct Operation {
  PixelOp op = PixelOp::Copy;
  std::uint32_t dstFactor = 0;  // G, per channel bytes
  std::uint32_t srcFactor = 0;  // F
};

// The corners of a rectangle as a quad: top-left, top-right, bottom-left,
// bottom-right, the right and bottom ones inside the rectangle.
void RectQuad(const RECT& r, POINT out[4]);

// Fills dstQuad on `dst` from srcQuad of `src`, inside `clip` (already within
// the destination). Only the low byte of `mode` counts: 0 runs each span
// exactly from its left to its right edge values. Returns 1 for a crossed
// quad (nothing drawn), else 0.
int DrawQuad(Surface& dst, const RECT& clip, const Image* src, const POINT srcQuad[4], const POINT dstQuad[4], int mode,
             const Operation& op);

}  // namespace warp
