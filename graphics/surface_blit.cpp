#include "graphics/surface_blit.h"

#include <cstring>
#include <vector>

namespace blit {
namespace {

bool forceScalar = false;

// The source columns of one scaled row; the x error restarts on every row,
// so all rows sample the same columns. Stops at the source's edge.
std::vector<int> ScaledColumns(const BlitState& st, int width, int sourceWidth) {
  std::vector<int> cols;
  cols.reserve(static_cast<std::size_t>(width));
  std::int64_t col = st.src.left, err = st.x.error;
  for (int k = 0; k < width && col < sourceWidth; ++k) {
    cols.push_back(static_cast<int>(col));
    col += st.x.step;
    err += st.x.remainder;
    if (err >= 0) {
      ++col;
      err -= st.x.extent;
    }
  }
  return cols;
}

}  // namespace

const KernelSet& ActiveKernels(Set set) { return forceScalar ? ScalarKernels(set) : FastKernels(set); }
void SetScalarKernelsForTesting(bool scalar) { forceScalar = scalar; }

int RunBasicBlit(Surface* dst, Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip,
                 RowFn row, RowParams params) {
  BlitState st;
  if (dst->ClipBlit(src, x, y, srcRect, dstSize, clip, &st) != 0) return 0;
  const Surface* ss = src->GetSurface();
  const int width = st.dst.right - st.dst.left;
  const int height = st.dst.bottom - st.dst.top;
  // Within one image, rows go top to bottom and each behaves as if its source
  // were read before it is written.
  const bool sameImage = ss == dst;
  std::vector<std::uint32_t> buffer;
  if (st.unscaled) {
    if (sameImage) buffer.resize(static_cast<std::size_t>(width));
    for (int r = 0; r < height; ++r) {
      std::uint32_t* d = dst->Row(st.dst.top + r) + st.dst.left;
      const std::uint32_t* s = ss->Row(st.src.top + r) + st.src.left;
      if (!buffer.empty()) {
        std::memcpy(buffer.data(), s, buffer.size() * 4);
        s = buffer.data();
      }
      row(d, s, width, params);
    }
    return 0;
  }
  params.scaled = true;
  const std::vector<int> cols = ScaledColumns(st, width, ss->Width());
  buffer.resize(cols.size());
  std::int64_t sy = st.src.top, err = st.y.error;
  for (int r = 0; r < height && sy < ss->Height(); ++r) {
    const std::uint32_t* s = ss->Row(static_cast<int>(sy));
    for (std::size_t k = 0; k < cols.size(); ++k) buffer[k] = s[cols[k]];
    row(dst->Row(st.dst.top + r) + st.dst.left, buffer.data(), static_cast<int>(cols.size()), params);
    sy += st.y.step;
    err += st.y.remainder;
    if (err >= 0) {
      ++sy;
      err -= st.y.extent;
    }
  }
  return 0;
}

}  // namespace blit
