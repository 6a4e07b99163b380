#include "graphics/pixel_ops.h"

#include <algorithm>
#include <cstdint>

#include "graphics/surface_clip.h"

PixelOps* GlobalPixelOps = nullptr;

namespace {

using std::uint32_t;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

int I16(int v) { return static_cast<std::int16_t>(v); }
int U16(int v) { return static_cast<std::uint16_t>(v); }

uint32_t Byte(uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

// Blue, green and red by `f(s_c, d_c)`, keeping `alpha` as the top byte.
template <typename F>
uint32_t PerChannel(uint32_t s, uint32_t d, uint32_t alpha, F f) {
  uint32_t out = alpha;
  for (int c = 0; c < 3; ++c) out |= std::min<uint32_t>(255, f(Byte(s, c), Byte(d, c))) << (8 * c);
  return out;
}

// Both alpha bytes cleared: the additive forms zero their source's alpha.
void AddScaled(uint32_t& d, uint32_t& s, uint32_t level) {
  d = PerChannel(s, d, 0, [level](uint32_t sc, uint32_t dc) { return dc + ((sc * level) >> 8); });
  s &= 0x00FFFFFFu;
}

void AddAlphaWeighted(uint32_t& d, uint32_t s, uint32_t level) {
  const uint32_t a = s >> 24;
  if (a == 0) return;
  d = PerChannel(s, d, 0, [a, level](uint32_t sc, uint32_t dc) { return dc + ((((sc * a) >> 8) * level) >> 8); });
}

// One axis of the stretched forms' nearest-neighbour set-up.
struct StretchAxis {
  std::int64_t whole, remainder, error;  // error as set up, before the final -1
  std::int64_t count;                    // destination pixels to walk
  std::int64_t start;                    // destination start (0 after a left/top clip)
};

StretchAxis SetUpAxis(int pos, int dstSize, int srcSize, int* srcStart, int bound) {
  StretchAxis a{srcSize / dstSize, srcSize - (srcSize / dstSize) * dstSize, -dstSize, dstSize, pos};
  if (pos < 0) {
    a.error = -std::int64_t{dstSize} - std::int64_t{pos} * srcSize;
    if (a.error > 0) {
      const std::int64_t k = a.error / dstSize + 1;
      *srcStart += static_cast<int>(k);
      a.error -= k * dstSize;
    }
    // Only the part right of (below) the edge is drawn.
    a.count = std::int64_t{dstSize} + pos;
    a.start = 0;
  }
  a.count = std::min<std::int64_t>(a.count, bound - a.start);
  return a;
}

template <typename Rule>
bool Stretch(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int srcW, int srcH, int level,
             Rule rule) {
  x = I16(x), y = I16(y), dstW = I16(dstW), dstH = I16(dstH);
  sx = I16(sx), sy = I16(sy), srcW = I16(srcW), srcH = I16(srcH);
  const uint32_t l = static_cast<uint32_t>(U16(level));
  if (l == 0 || dstW <= 0 || dstH <= 0) return false;
  if (!dst || !src || !dst->GetSurface() || !src->GetSurface()) return true;
  const StretchAxis ax = SetUpAxis(x, dstW, srcW, &sx, std::min(kScreenWidth, dst->Width()));
  StretchAxis ay = SetUpAxis(y, dstH, srcH, &sy, std::min(kScreenHeight, dst->Height()));
  ay.error -= 1;
  Surface* ds = dst->GetSurface();
  Surface* ss = src->GetSurface();
  std::int64_t srcY = sy;
  for (std::int64_t r = 0; r < ay.count; ++r) {
    const std::int64_t i = ay.remainder + ay.error;
    ay.error = i < 0 ? i : i - dstH;
    const bool rowInside = srcY >= 0 && srcY < ss->Height();
    uint32_t* d = ds->Row(static_cast<int>(ay.start + r)) + ax.start;
    std::int64_t srcX = sx, j = ax.error - 1;
    for (std::int64_t c = 0; c < ax.count; ++c) {
      if (rowInside && srcX >= 0 && srcX < ss->Width()) rule(d[c], ss->Row(static_cast<int>(srcY))[srcX], l);
      j += ax.remainder;
      srcX += ax.whole;
      if (j >= 0) {
        ++srcX;
        j -= dstW;
      }
    }
    srcY += ay.whole + (i >= 0 ? 1 : 0);
  }
  return true;
}

}  // namespace

bool PixelOps::AddBlend(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int level) {
  const uint32_t l = static_cast<uint32_t>(U16(level));
  if (l == 0) return false;
  if (l >= 256) return Image::Copy(dst, I16(x), I16(y), src, I16(sx), I16(sy), I16(w), I16(h));
  ForEachOverlapPixel(dst, I16(x), I16(y), src, I16(sx), I16(sy), I16(w), I16(h),
                      [l](uint32_t& d, uint32_t& s) { AddScaled(d, s, l); });
  return true;
}

bool PixelOps::MultiplyBlend(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int level) {
  const uint32_t l = static_cast<uint32_t>(U16(level));
  if (l == 0) return false;
  if (l >= 256) return Image::Copy(dst, I16(x), I16(y), src, I16(sx), I16(sy), I16(w), I16(h));
  ForEachOverlapPixel(dst, I16(x), I16(y), src, I16(sx), I16(sy), I16(w), I16(h), [l](uint32_t& d, uint32_t& s) {
    d = PerChannel(s, d, d & 0xFF000000u,
                   [l](uint32_t sc, uint32_t dc) { return ((((sc * dc) >> 8) * l) >> 8) + ((dc * (255 - l)) >> 8); });
  });
  return true;
}

bool PixelOps::AddBlendAlpha(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int level) {
  const uint32_t l = static_cast<uint32_t>(U16(level));
  if (l == 0) return false;
  ForEachOverlapPixel(dst, I16(x), I16(y), src, I16(sx), I16(sy), I16(w), I16(h),
                      [l](uint32_t& d, uint32_t& s) { AddAlphaWeighted(d, s, l); });
  return true;
}

bool PixelOps::StretchAdd(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int srcW,
                          int srcH, int level) {
  return Stretch(dst, x, y, dstW, dstH, src, sx, sy, srcW, srcH, level,
                 [](uint32_t& d, uint32_t& s, uint32_t) { AddScaled(d, s, 256); });
}

bool PixelOps::StretchAddAlpha(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int srcW,
                               int srcH, int level) {
  return Stretch(dst, x, y, dstW, dstH, src, sx, sy, srcW, srcH, level,
                 [](uint32_t& d, uint32_t& s, uint32_t l) { AddAlphaWeighted(d, s, l); });
}
