// Surface storage (heap pixels or a DIB section), fills and the blit set-up
// that every basic blit runs first.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/image.h"

namespace {

// `count` pixels of `colour` from `row`; a colour of four equal bytes (black,
// white) as bytes, which is several times faster.
void FillPixels(std::uint32_t* row, std::size_t count, std::uint32_t colour) {
  // The product repeats the low byte four times: 0xFFFFFFFF equals its own, while 0xFF000000 gives
  // 0 and goes to fill_n.
  if (colour == (colour & 0xFFu) * 0x01010101u) {
    std::memset(row, static_cast<int>(colour & 0xFFu), count * 4);
  } else {
    std::fill_n(row, count, colour);
  }
}

}  // namespace

Surface::Surface() = default;

Surface::~Surface() { Destroy(); }

// The DC goes first because GDI does not delete a bitmap still selected into one. A DIB section
// owns its pixels, so the heap block is freed only when there is no bitmap.
void Surface::Destroy() {
  if (dc_) plat::DeleteDC(dc_);
  dc_ = nullptr;
  if (bitmap_) {
    plat::DeleteObject(bitmap_);
  } else {
    std::free(heapBlock_);
  }
  bitmap_ = nullptr;
  heapBlock_ = nullptr;
  rows_.clear();
  rows_.shrink_to_fit();
  pixels_ = nullptr;
  bounds_ = RECT{};
  pitch_ = 0;
}

// The old pixels are dropped first, so each early return leaves an empty surface with null pixels_
// and zero bounds; Create detects failure by that null.
void Surface::Allocate(int width, int height) {
  Destroy();
  if (width <= 0 || height <= 0) return;
  // Sizes come from pictures and scripts: refuse them before any arithmetic
  // can overflow, as a failed allocation.
  const std::int64_t bytes = std::int64_t{width} * height * 4;
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide || bytes > kMaxSurfaceBytes) {
    // A fuzzer meets this on most inputs: its log would drown in the trace.
    if (!plat::kFuzzingBuild) std::fprintf(stderr, "velmora: no memory for a %dx%d picture\n", width, height);
    return;
  }
  if (flags_ & kSurfaceDibFlag) {
    void* bits = nullptr;
    bitmap_ = plat::CreateDIBSection32(width, height, &bits);
    if (!bitmap_) {
      std::fprintf(stderr, "velmora: no DIB section for a %dx%d picture\n", width, height);
      return;
    }
    pixels_ = static_cast<std::uint8_t*>(bits);
    dc_ = plat::CreateCompatibleDC(nullptr);
    if (dc_) plat::SelectObject(dc_, bitmap_);
  } else {
    heapBlock_ = std::malloc(static_cast<std::size_t>(bytes) + 7);
    if (!heapBlock_) {
      std::fprintf(stderr, "velmora: no memory for a %dx%d picture\n", width, height);
      return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(heapBlock_);
    // Rounds up to a multiple of 8 within the 7 spare bytes: an address ending in hex 4 becomes
    // one ending in 8. heapBlock_ keeps malloc's own pointer, which free needs.
    pixels_ = reinterpret_cast<std::uint8_t*>((address + 7) & ~std::uintptr_t{7});
  }
  bounds_ = RECT{0, 0, width, height};
  pitch_ = width * 4;
  rows_.resize(static_cast<std::size_t>(height));
  for (int i = 0; i < height; ++i) {
    // Rows follow each other without padding; Create relies on this to fill them as one run.
    rows_[static_cast<std::size_t>(i)] = reinterpret_cast<std::uint32_t*>(pixels_ + std::size_t{4} * width * i);
  }
}

void Surface::Create(int width, int height) {
  Allocate(width, height);
  if (!pixels_) return;
  FillPixels(reinterpret_cast<std::uint32_t*>(pixels_), std::size_t{1} * width * height, fillColour_);
}

void Surface::GetSize(int* width, int* height) const {
  if (width) *width = bounds_.right;
  if (height) *height = bounds_.bottom;
}

void Surface::SetColourKey(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Red lands in byte 2 and blue in byte 0: 10, 20, 30 gives 0x000A141E.
  colourKey_ = std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

int Surface::Fill(std::uint32_t colour, const RECT* rect) {
  if (!pixels_) return 1;
  // All ones selects the surface's own fill colour rather than asking for opaque white.
  if (colour == 0xFFFFFFFFu) colour = fillColour_;
  RECT r = rect ? *rect : bounds_;
  r.left = std::max(r.left, bounds_.left);
  r.top = std::max(r.top, bounds_.top);
  r.right = std::min(r.right, bounds_.right);
  r.bottom = std::min(r.bottom, bounds_.bottom);
  if (plat::IsRectEmpty(r)) return 0;
  const auto width = static_cast<std::size_t>(r.right - r.left);
  for (int y = r.top; y < r.bottom; ++y) FillPixels(Row(y) + r.left, width, colour);
  return 0;
}

std::uint8_t* Surface::PixelAddress(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= bounds_.right || y >= bounds_.bottom) return nullptr;
  return reinterpret_cast<std::uint8_t*>(Row(y) + x);
}

int Surface::ReservedBlit(Image*, int, int, const RECT*, const SIZE*, RECT*) { return 0; }

namespace {

// A rectangle in 64 bits: positions far off screen arrive unchecked from
// script-driven callers, and their sums must not overflow.
struct Rect64 {
  std::int64_t left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

// The scaled left (or top) clip of one axis: j destination pixels cut off.
void ClipScaledStart(std::int64_t j, std::int64_t sw, std::int64_t dw, std::int64_t* srcStart, BlitAxis* axis) {
  if (j <= 0) return;
  const __int128 e = -static_cast<__int128>(dw) + static_cast<__int128>(sw) * j;
  if (e > 0) {
    const __int128 q = e / dw + 1;
    // A cut this far beyond the source empties it; keep the value in range.
    *srcStart = q > (std::int64_t{1} << 40) ? (std::int64_t{1} << 40) : *srcStart + static_cast<std::int64_t>(q);
    axis->error = static_cast<std::int64_t>(e - static_cast<__int128>(dw) * q);
  } else {
    axis->error = static_cast<std::int64_t>(e);
  }
}

}  // namespace

// Returns 0 when there is something to draw, 1 when nothing is left or the source has no surface,
// and 2 when the clipped source rectangle leaves the source. state is written only on 0, but clip
// is narrowed even when the result is 2.
int Surface::ClipBlit(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip,
                      BlitState* state) {
  const Surface* ss = src ? src->GetSurface() : nullptr;
  if (!ss) return 1;
  const RECT sr = srcRect ? *srcRect : *ss->GetBounds();
  Rect64 s{sr.left, sr.top, sr.right, sr.bottom};

  RECT c = clip ? *clip : bounds_;
  c.left = std::max(c.left, bounds_.left);
  c.top = std::max(c.top, bounds_.top);
  c.right = std::min(c.right, bounds_.right);
  c.bottom = std::min(c.bottom, bounds_.bottom);
  if (clip) *clip = c;

  const std::int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  Rect64 d{};
  BlitState st;
  st.unscaled = !dstSize || (dstSize->cx == sw && dstSize->cy == sh);
  if (st.unscaled) {
    d = Rect64{x, y, x + sw, y + sh};
    // Each cut shortens both rectangles equally: x -5 against a clip at 0 skips 5 source columns.
    // Testing s alone for emptiness is therefore enough.
    if (c.left > d.left) {
      s.left += c.left - d.left;
      d.left = c.left;
    }
    if (c.top > d.top) {
      s.top += c.top - d.top;
      d.top = c.top;
    }
    if (d.right > c.right) {
      s.right -= d.right - c.right;
      d.right = c.right;
    }
    if (d.bottom > c.bottom) {
      s.bottom -= d.bottom - c.bottom;
      d.bottom = c.bottom;
    }
    if (s.Empty()) return 1;
  } else {
    const std::int64_t dw = dstSize->cx, dh = dstSize->cy;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 1;
    d = Rect64{x, y, x + dw, y + dh};
    st.x = BlitAxis{-dw, sw, dw, 0};
    st.y = BlitAxis{-dh, sh, dh, 0};
    ClipScaledStart(c.left - d.left, sw, dw, &s.left, &st.x);
    ClipScaledStart(c.top - d.top, sh, dh, &s.top, &st.y);
    d.left = std::max<std::int64_t>(d.left, c.left);
    d.top = std::max<std::int64_t>(d.top, c.top);
    // Only d shrinks on the far sides; s keeps its right and bottom, so the bounds check below
    // still covers source pixels whose destination was cut off there.
    d.right = std::min<std::int64_t>(d.right, c.right);
    d.bottom = std::min<std::int64_t>(d.bottom, c.bottom);
    if (s.Empty() || d.Empty()) return 1;
    st.x.step = sw / dw;
    st.x.remainder = sw % dw;
    st.y.step = sh / dh;
    st.y.remainder = sh % dh;
    // The extra -1, applied after the clip arithmetic, delays a step landing exactly on 0: 2
    // source columns over 4 are sampled as 0, 0, 0, 1 rather than 0, 0, 1, 1.
    st.x.error -= 1;
    st.y.error -= 1;
  }
  const RECT& sb = *ss->GetBounds();
  // Tested after clipping, so an unscaled source rectangle starting at -5 passes if the
  // destination clip removes those 5 columns.
  if (s.left < 0 || s.top < 0 || s.right > sb.right || s.bottom > sb.bottom) return 2;
  st.src = RECT{static_cast<std::int32_t>(s.left), static_cast<std::int32_t>(s.top), static_cast<std::int32_t>(s.right),
                static_cast<std::int32_t>(s.bottom)};
  st.dst = RECT{static_cast<std::int32_t>(d.left), static_cast<std::int32_t>(d.top), static_cast<std::int32_t>(d.right),
                static_cast<std::int32_t>(d.bottom)};
  if (state) *state = st;
  return 0;
}
