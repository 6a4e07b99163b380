#include "graphics/pixel_ops.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Blue, green and red of both added, each saturated at 255; alpha 0.
uint32_t SaturatedAdd(uint32_t d, uint32_t s) {
  d &= 0x00FFFFFFu, s &= 0x00FFFFFFu;
  const uint32_t low = (d & 0x7F7F7Fu) + (s & 0x7F7F7Fu);  // no carry leaves a byte
  const uint32_t sum = low ^ ((d ^ s) & 0x808080u);        // the bytes' sums modulo 256
  const uint32_t carry = ((d & s) | ((d | s) & ~sum)) & 0x808080u;
  return sum | (carry >> 7) * 0xFF;
}

// min(255, x * level >> 8) for every byte value x: adding it saturates just
// as adding the unbounded product would.
struct LevelTable {
  uint32_t v[256];
  explicit LevelTable(uint32_t level) {
    for (uint32_t x = 0; x < 256; ++x) v[x] = std::min<uint32_t>(255, (x * level) >> 8);
  }
};

#if defined(__SSE2__)
__m128i Gather(const uint32_t* s, const std::int32_t* at) {
  return _mm_set_epi32(static_cast<int>(s[at[3]]), static_cast<int>(s[at[2]]), static_cast<int>(s[at[1]]),
                       static_cast<int>(s[at[0]]));
}
void Store(uint32_t* d, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v); }

// Two pixels in 16-bit lanes: d + min(255, ((s x a >> 8) x level) >> 8) per
// channel, a being each pixel's alpha; the alpha lanes come out as garbage.
__m128i AddWeighed(__m128i s, __m128i d, __m128i levels) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i x = _mm_srli_epi16(_mm_mullo_epi16(s, alpha), 8);
  const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(x, levels), 8);
  const __m128i small = _mm_cmpeq_epi16(_mm_mulhi_epu16(x, levels), _mm_setzero_si128());
  const __m128i v = _mm_or_si128(_mm_and_si128(small, low), _mm_andnot_si128(small, _mm_set1_epi16(255)));
  return _mm_add_epi16(d, v);
}

// StretchAdd's four pixels: saturated adds, alpha 0, the sources' alpha
// cleared.
void AddBlock(uint32_t* d, uint32_t* s, const std::int32_t* at) {
  const __m128i sp = Gather(s, at);
  const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  Store(d, _mm_and_si128(_mm_adds_epu8(dp, sp), _mm_set1_epi32(0x00FFFFFF)));
  for (int k = 0; k < 4; ++k)
    if (s[at[k]] >> 24) s[at[k]] &= 0x00FFFFFFu;
}

// StretchAddAlpha's four pixels; a source alpha of 0 leaves its pixel,
// alpha byte included.
void AddWeighedBlock(uint32_t* d, const uint32_t* s, const std::int32_t* at, __m128i levels) {
  const __m128i sp = Gather(s, at);
  const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i zero = _mm_setzero_si128();
  const __m128i sum = _mm_packus_epi16(AddWeighed(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), levels),
                                       AddWeighed(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), levels));
  const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(sp, 24), zero);
  const __m128i out = _mm_and_si128(sum, _mm_set1_epi32(0x00FFFFFF));
  Store(d, _mm_or_si128(_mm_and_si128(clear, dp), _mm_andnot_si128(clear, out)));
}
#else
// The block of four, pixel by pixel.
template <typename Rule>
auto PerPixel(Rule rule, uint32_t l) {
  return [rule, l](uint32_t* d, uint32_t* s, const std::int32_t* at) {
    for (int k = 0; k < 4; ++k) rule(d[k], s[at[k]], l);
  };
}
#endif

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

// The columns of a stretched row: the source column of each destination
// column from the left edge, -1 where it lies outside the source. The same
// for every row, so stepped once per call.
struct StretchColumns {
  std::int32_t at[kScreenWidth];
  std::int64_t count = 0;
  StretchColumns(const StretchAxis& ax, int sx, int dstW, int srcWidth) {
    count = std::max<std::int64_t>(0, ax.count);
    std::int64_t srcX = sx, j = ax.error - 1;
    for (std::int64_t c = 0; c < count; ++c) {
      at[c] = srcX >= 0 && srcX < srcWidth ? static_cast<std::int32_t>(srcX) : -1;
      j += ax.remainder;
      srcX += ax.whole;
      if (j >= 0) {
        ++srcX;
        j -= dstW;
      }
    }
  }
};

// Walks the stretched rectangle: `rule(d, s, level)` for each destination
// pixel whose source pixel exists, or `block(d, s, at)` for four such pixels
// in a row when the two images differ (a block reads its four sources before
// it writes).
template <typename Rule, typename Block>
bool Stretch(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int srcW, int srcH, int level,
             Rule rule, Block block) {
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
  const StretchColumns columns(ax, sx, dstW, ss->Width());
  std::int64_t srcY = sy;
  for (std::int64_t r = 0; r < ay.count; ++r) {
    const std::int64_t i = ay.remainder + ay.error;
    ay.error = i < 0 ? i : i - dstH;
    if (srcY >= 0 && srcY < ss->Height()) {
      uint32_t* d = ds->Row(static_cast<int>(ay.start + r)) + ax.start;
      uint32_t* s = ss->Row(static_cast<int>(srcY));
      std::int64_t c = 0;
      if (ss != ds) {
        for (; c + 4 <= columns.count; c += 4) {
          const std::int32_t* at = columns.at + c;
          if ((at[0] | at[1] | at[2] | at[3]) >= 0) {
            block(d + c, s, at);
            continue;
          }
          for (int k = 0; k < 4; ++k)
            if (at[k] >= 0) rule(d[c + k], s[at[k]], l);
        }
      }
      for (; c < columns.count; ++c) {
        const std::int32_t at = columns.at[c];
        if (at >= 0) rule(d[c], s[at], l);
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

bool PixelOps::StretchAdd(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int srcW, int srcH,
                          int level) {
  auto add = [](uint32_t& d, uint32_t& s, uint32_t) {
    d = SaturatedAdd(d, s);
    if (s >> 24) s &= 0x00FFFFFFu;
  };
#if defined(__SSE2__)
  return Stretch(dst, x, y, dstW, dstH, src, sx, sy, srcW, srcH, level, add, AddBlock);
#else
  return Stretch(dst, x, y, dstW, dstH, src, sx, sy, srcW, srcH, level, add, PerPixel(add, 0));
#endif
}

bool PixelOps::StretchAddAlpha(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int srcW,
                               int srcH, int level) {
  const uint32_t l = static_cast<uint32_t>(U16(level));
  const LevelTable scaled(l);
  auto add = [&scaled](uint32_t& d, uint32_t& s, uint32_t) {
    const uint32_t a = s >> 24;
    if (a == 0) return;
    const uint32_t v =
        scaled.v[(Byte(s, 0) * a) >> 8] | scaled.v[(Byte(s, 1) * a) >> 8] << 8 | scaled.v[(Byte(s, 2) * a) >> 8] << 16;
    d = SaturatedAdd(d, v);
  };
#if defined(__SSE2__)
  const __m128i levels = _mm_set1_epi16(static_cast<short>(l));
  return Stretch(dst, x, y, dstW, dstH, src, sx, sy, srcW, srcH, level, add,
                 [levels](uint32_t* d, uint32_t* s, const std::int32_t* at) { AddWeighedBlock(d, s, at, levels); });
#else
  return Stretch(dst, x, y, dstW, dstH, src, sx, sy, srcW, srcH, level, add, PerPixel(add, l));
#endif
}
