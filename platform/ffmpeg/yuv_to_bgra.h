// Planar YUV 4:2:0 (studio range, BT.601, as MPEG-1 and MPEG-2 pictures are)
// to 32-bit B, G, R, A rows (alpha 255), eight pixels at a time with SSE2: the
// movie window converts each picture once, straight into the window.
#pragma once
#include <cstdint>

namespace plat {

struct YuvPlanes {
  const std::uint8_t* y;
  const std::uint8_t* u;
  const std::uint8_t* v;
  int yStride, uStride, vStride;  // bytes
};

void YuvToBgra(const YuvPlanes& in, int width, int height, std::uint32_t* out, int stride);

}  // namespace plat
