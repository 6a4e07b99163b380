/*
 * Converts a picture row by row, eight pixels at a time in 16-bit vector arithmetic, and finishes
 * the rest of each row with a scalar version of the same sums. Both paths scale and round alike,
 * so no seam shows where one takes over from the other. Neighbouring pairs of pixels and of rows
 * share one chroma sample.
 */
#include "platform/ffmpeg/yuv_to_bgra.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Each term in eighths of a level: value * 128 times the coefficient, high
// 16 bits (so coefficient / 512 per unit), then rounded down to levels.
constexpr std::int16_t kY = 4767;    // 1.164 * 8 * 512
constexpr std::int16_t kVR = 6537;   // 1.596
constexpr std::int16_t kUG = -1606;  // -0.392
constexpr std::int16_t kVG = -3330;  // -0.813
constexpr std::int16_t kUB = 8261;   // 2.017

// Matches _mm_mulhi_epi16: the high half of the product, rounded down.
int MulHi(int a, int k) { return (a * k) >> 16; }
// Adding 4 rounds to the nearest level. Luma 235 gives 2039 eighths, and 2043 >> 3 is 255; luma 16
// gives 0.
std::uint32_t Level(int eighths) { return static_cast<std::uint32_t>(std::clamp((eighths + 4) >> 3, 0, 255)); }

// The same sums as the vector code, one pixel.
std::uint32_t Pixel(int y, int u, int v) {
  // A shift of 7 is the most that fits the vector code's signed 16 bits: (255 - 16) * 128 is
  // 30592, while twice that would overflow.
  int c = MulHi((y - 16) << 7, kY), d = (u - 128) << 7, e = (v - 128) << 7;
  std::uint32_t r = Level(c + MulHi(e, kVR)), g = Level(c + MulHi(d, kUG) + MulHi(e, kVG)),
                b = Level(c + MulHi(d, kUB));
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// No clamping here; values outside 0 to 255 are left to the saturating pack in Eight.
__m128i Level8(__m128i eighths) { return _mm_srai_epi16(_mm_add_epi16(eighths, _mm_set1_epi16(4)), 3); }

// Eight pixels of a row from eight luma and four chroma samples of each kind.
void Eight(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  std::int32_t u4, v4;
  // Exactly four bytes are copied, so nothing past the chroma samples in use is read.
  std::memcpy(&u4, u, 4);
  std::memcpy(&v4, v, 4);
  __m128i yy = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y)), zero);
  __m128i uu = _mm_cvtsi32_si128(u4), vv = _mm_cvtsi32_si128(v4);
  uu = _mm_unpacklo_epi8(_mm_unpacklo_epi8(uu, uu), zero);  // each sample twice
  vv = _mm_unpacklo_epi8(_mm_unpacklo_epi8(vv, vv), zero);
  __m128i c = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(yy, _mm_set1_epi16(16)), 7), _mm_set1_epi16(kY));
  __m128i d = _mm_slli_epi16(_mm_sub_epi16(uu, _mm_set1_epi16(128)), 7);
  __m128i e = _mm_slli_epi16(_mm_sub_epi16(vv, _mm_set1_epi16(128)), 7);
  __m128i r = Level8(_mm_add_epi16(c, _mm_mulhi_epi16(e, _mm_set1_epi16(kVR))));
  __m128i g = Level8(_mm_add_epi16(_mm_add_epi16(c, _mm_mulhi_epi16(d, _mm_set1_epi16(kUG))),
                                   _mm_mulhi_epi16(e, _mm_set1_epi16(kVG))));
  __m128i b = Level8(_mm_add_epi16(c, _mm_mulhi_epi16(d, _mm_set1_epi16(kUB))));
  // The pack saturates to 0..255, which does the work of Level's clamp.
  __m128i b8 = _mm_packus_epi16(b, zero), g8 = _mm_packus_epi16(g, zero), r8 = _mm_packus_epi16(r, zero);
  // Interleaving bytes, then pairs, gives B, G, R, 255 in memory, the same as Pixel's
  // little-endian word.
  __m128i bg = _mm_unpacklo_epi8(b8, g8), ra = _mm_unpacklo_epi8(r8, _mm_set1_epi8(static_cast<char>(0xFF)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
}

}  // namespace

// Plane strides are in bytes, `stride` in pixels. An odd width or height needs the chroma rounded
// up: width 5 reads three samples per row.
void YuvToBgra(const YuvPlanes& in, int width, int height, std::uint32_t* out, int stride) {
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* y = in.y + static_cast<std::ptrdiff_t>(row) * in.yStride;
    const std::uint8_t* u = in.u + static_cast<std::ptrdiff_t>(row / 2) * in.uStride;
    const std::uint8_t* v = in.v + static_cast<std::ptrdiff_t>(row / 2) * in.vStride;
    std::uint32_t* o = out + static_cast<std::ptrdiff_t>(row) * stride;
    int x = 0;
    // A width of 20 takes two vector steps and then pixels 16 to 19 singly, so no write goes past
    // the row's width.
    for (; x + 8 <= width; x += 8) Eight(y + x, u + x / 2, v + x / 2, o + x);
    for (; x < width; ++x) o[x] = Pixel(y[x], u[x / 2], v[x / 2]);
  }
}

}  // namespace plat
