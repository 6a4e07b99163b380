// The Image facade: construction by processor level, storage calls and the
// drawing calls that build rectangles and factors and pick a blit slot.
#include "graphics/image.h"

#include <algorithm>
#include <limits>

#include "data/processor_level.h"
#include "graphics/surface_clip.h"

// Each Image owns at most one Surface, picked in the constructor, and the storage calls forward to
// it or answer with a neutral value when there is none. The drawing calls that take a position and
// a size mostly funnel through CopyRect, CrossFadeRect and AlphaFaded, which build a source
// rectangle and call the destination's surface. Those helpers drop the blit's status, so true does
// not mean that pixels changed, whereas the calls ending in Ex and the warps hand the surface's
// int back. CopyInverted and CopySetAlpha work pixel by pixel instead.
Image* ImageTable[kImageTableSize] = {};

Image::Image() {
  switch (GetCpuLevel()) {
    case 1:
    case 2: surface_ = new SurfacePlain; break;
    case 3:
    case 4: surface_ = new SurfaceMmx; break;
    default: break;  // no surface: the image acts as one without pixels
  }
}

Image::~Image() { delete surface_; }

bool Image::Create(HWND, int width, int height, int) {
  if (!surface_) return true;
  // Sizes are cut to 16 bits before they reach the surface: 65537 becomes 1 and -1 becomes 65535.
  surface_->Create(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
  surface_->SetColourKey(0, 255, 0);
  return true;
}

// A null path becomes an empty string because building a std::string from null is undefined.
bool Image::Load(HWND, const char* path) { return LoadFile(path ? path : "", 0) == 0; }

int Image::LoadFile(std::string name, int flags) {
  HGLOBAL dib = ReadBmp(std::move(name));
  // A null handle short-circuits, so a failed read leaves the surface as it was. Otherwise
  // ownership of the DIB passes to CreateFromDib, and nothing is freed here.
  const bool ok = dib && CreateFromDib(dib, flags) == 0;
  loadState_ = ok ? 3 : 4;
  return ok ? 0 : 1;
}

// Takes ownership of the DIB on both paths: LoadDib frees it, and without a surface it is freed
// here.
int Image::CreateFromDib(HGLOBAL dib, int flags) {
  if (!surface_) {
    if (dib) plat::GlobalFree(dib);
    return 1;
  }
  return surface_->LoadDib(dib, flags);
}

bool Image::FillRect(int x, int y, int w, int h, std::uint32_t colour) {
  if (!surface_) return false;
  // The edges are summed in 64 bits and clamped, since a signed 32-bit overflow is undefined: x =
  // 2147483000 with w = 1000 gives a right edge of 2147483647.
  const RECT r{x, y, static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{x} + w, INT32_MIN, INT32_MAX)),
               static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{y} + h, INT32_MIN, INT32_MAX))};
  surface_->Fill(colour, &r);
  return surface_->HasPixels();
}

int Image::Clear(std::uint32_t colour, const RECT* rect) { return surface_ ? surface_->Fill(colour, rect) : 1; }

int Image::Width() const { return surface_ ? surface_->Width() : 0; }
int Image::Height() const { return surface_ ? surface_->Height() : 0; }
int Image::Pitch() const { return surface_ ? surface_->Pitch() : 0; }

std::uint8_t* Image::PixelAddress(int x, int y) const { return surface_ ? surface_->PixelAddress(x, y) : nullptr; }

// Bits are ORed in, so a call can add flags but cannot clear earlier ones.
void Image::SetFlags(std::uint32_t flags) {
  if (surface_) surface_->OrFlags(flags);
}

HDC Image::GetDC() const { return surface_ ? surface_->DeviceContext() : nullptr; }

void Image::GetSize(int* width, int* height) const {
  if (surface_) {
    surface_->GetSize(width, height);
    return;
  }
  if (width) *width = 0;
  if (height) *height = 0;
}

// Without a surface the result points to a static empty rectangle, so callers can dereference it
// either way.
const RECT* Image::GetBounds() const {
  static const RECT kEmpty{};
  return surface_ ? surface_->GetBounds() : &kEmpty;
}

std::uint32_t Image::ColourKey() const { return surface_ ? surface_->ColourKey() : 0x00FF00; }

namespace {

std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Turns position and size into edges: (10, 20, 30, 40) becomes left 10, top 20, right 40, bottom
// 60.
RECT SourceRect(int sx, int sy, int w, int h) {
  return RECT{sx, sy, Saturate(std::int64_t{sx} + w), Saturate(std::int64_t{sy} + h)};
}

// The low 16 bits of an opacity are what counts.
int Opacity(int value) { return value & 0xFFFF; }
// Source factor o in blue, green and red; destination factor 255 - o.
std::uint32_t SourceFactor(int o) { return static_cast<std::uint32_t>(o | o << 8 | o << 16); }
// The complement gives 255 - o in each byte without borrows: o = 0x40 gives source 0x404040 and
// destination 0xBFBFBF. This needs o within 0 to 255, as a larger value would spill into the next
// channel; the callers test for that first.
std::uint32_t DestinationFactor(int o) { return ~SourceFactor(o) & 0xFFFFFFu; }

Surface* SurfaceOf(Image* image) { return image ? image->GetSurface() : nullptr; }

bool CopyRect(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, const SIZE* size = nullptr) {
  Surface* d = SurfaceOf(dst);
  if (!d || !src) return true;
  const RECT r = SourceRect(sx, sy, w, h);
  d->Copy(src, x, y, &r, size, nullptr);
  return true;
}

// Slot 5 with the opacity's factors.
void CrossFadeRect(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int o,
                   const SIZE* size = nullptr) {
  Surface* d = SurfaceOf(dst);
  if (!d || !src) return;
  const RECT r = SourceRect(sx, sy, w, h);
  d->BlendFactor(src, x, y, DestinationFactor(o), SourceFactor(o), &r, size, nullptr);
}

// Slots 6 (below 255) and 4.
bool AlphaFaded(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int opacity, const SIZE* size) {
  Surface* d = SurfaceOf(dst);
  const int o = Opacity(opacity);
  // Only the low 16 bits are tested, so 65536 draws nothing, while -1 becomes 65535 and takes the
  // full-opacity path.
  if (!d || !src || o == 0) return true;
  const RECT r = SourceRect(sx, sy, w, h);
  if (o < 255) {
    d->BlendAlphaFactor(src, x, y, DestinationFactor(o), SourceFactor(o), &r, size, nullptr);
  } else {
    d->BlendAlpha(src, x, y, &r, size, nullptr);
  }
  return true;
}

}  // namespace

bool Image::Copy(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h) {
  return CopyRect(dst, x, y, src, sx, sy, w, h);
}

bool Image::BlendAlpha(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h) {
  // The constant 255 steers AlphaFaded past the factor blit to the surface's BlendAlpha.
  return AlphaFaded(dst, x, y, src, sx, sy, w, h, 255, nullptr);
}

bool Image::CopyTo(Image* dst, int x, int y, int sx, int sy, int w, int h) {
  return CopyRect(dst, x, y, this, sx, sy, w, h);
}

bool Image::StretchCopy(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int w, int h) {
  const SIZE size{dstW, dstH};
  return CopyRect(dst, x, y, src, sx, sy, w, h, &size);
}

bool Image::BlendAlphaFaded(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int opacity) {
  return AlphaFaded(dst, x, y, src, sx, sy, w, h, opacity, nullptr);
}

bool Image::StretchBlendAlphaFaded(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int w,
                                   int h, int opacity) {
  const SIZE size{dstW, dstH};
  return AlphaFaded(dst, x, y, src, sx, sy, w, h, opacity, &size);
}

bool Image::StretchCrossFade(Image* dst, int x, int y, int dstW, int dstH, Image* src, int, int sx, int sy, int w,
                             int h, int opacity) {
  const int o = Opacity(opacity);
  const SIZE size{dstW, dstH};
  if (o == 0) return true;
  // The plain copy starts at 256, not 255 as in AlphaFaded; 255 still goes through the factors,
  // with a destination factor of 0.
  if (o < 256) {
    CrossFadeRect(dst, x, y, src, sx, sy, w, h, o, &size);
  } else {
    CopyRect(dst, x, y, src, sx, sy, w, h, &size);
  }
  return true;
}

bool Image::BlendOver(Image* base, int x, int y, Image* overlay, int sx, int sy, int w, int h, int opacity, int) {
  const int o = Opacity(opacity);
  if (o == 0) return true;
  if (o < 256) {
    // The base must land first, because the cross-fade mixes the overlay with what the receiver
    // then holds. At opacity 0 the method has already returned, so not even the base is copied.
    CopyRect(this, x, y, base, sx, sy, w, h);
    CrossFadeRect(this, x, y, overlay, sx, sy, w, h, o);
  } else {
    CopyRect(this, x, y, overlay, sx, sy, w, h);
  }
  return true;
}

bool Image::CrossFadeOver(Image* dst, int x, int y, Image* overlay, Image* base, int sx, int sy, int w, int h,
                          int opacity) {
  // Copied before the opacity test, so opacity 0 still shows the base, unlike BlendOver. With a
  // null base the overlay fades over the destination's present pixels.
  if (base) CopyRect(dst, x, y, base, sx, sy, w, h);
  const int o = Opacity(opacity);
  if (o == 0) return true;
  if (o < 256) {
    CrossFadeRect(dst, x, y, overlay, sx, sy, w, h, o);
  } else {
    CopyRect(dst, x, y, overlay, sx, sy, w, h);
  }
  return true;
}

// Also writes to the source, clearing its alpha: 0xFF102030 leaves 0x00102030 there and puts
// 0x00EFDFCF in the destination. A later CopySetAlpha from those source pixels therefore writes
// alpha 0.
bool Image::CopyInverted(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h) {
  ForEachOverlapPixel(dst, x, y, src, sx, sy, w, h, [](std::uint32_t& d, std::uint32_t& s) {
    const std::uint32_t v = s;
    s = v & 0x00FFFFFFu;
    d = ~v & 0x00FFFFFFu;
  });
  return true;
}

// Alpha acts as a mask: with alpha 0x80, 0x01112233 becomes 0x80112233, but 0x00112233 keeps alpha
// 0. Only the low 8 bits of the argument count, so 256 acts as 0.
bool Image::CopySetAlpha(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int alpha) {
  const std::uint32_t a = static_cast<std::uint32_t>(alpha & 0xFF) << 24;
  ForEachOverlapPixel(dst, x, y, src, sx, sy, w, h,
                      [a](std::uint32_t& d, std::uint32_t& s) { d = (s & 0x00FFFFFFu) | ((s >> 24) != 0 ? a : 0); });
  return true;
}

bool Image::NullFilter(Image*, int, int, Image*, int, int, int, int) { return true; }

int Image::CopyKeyedEx(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) {
  return surface_ ? surface_->CopyKeyed(src, x, y, srcRect, dstSize, clip) : 0;
}

int Image::CopyEx(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) {
  return surface_ ? surface_->Copy(src, x, y, srcRect, dstSize, clip) : 0;
}

int Image::BlendAlphaFactorEx(Image* src, int x, int y, std::uint32_t dstFactor, std::uint32_t srcFactor,
                              const RECT* srcRect, const SIZE* dstSize, RECT* clip) {
  return surface_ ? surface_->BlendAlphaFactor(src, x, y, dstFactor, srcFactor, srcRect, dstSize, clip) : 0;
}

// Without a surface the result is 0, the same as for an uncrossed quad, so 0 alone does not show
// that anything was drawn.
int Image::WarpCopy(Image* src, const POINT srcQuad[4], const POINT dstQuad[4], RECT* clip, int mode) {
  return surface_ ? surface_->WarpCopy(src, srcQuad, dstQuad, clip, mode) : 0;
}

int Image::WarpFactorUnkeyed(Image* src, const POINT srcQuad[4], const POINT dstQuad[4], std::uint32_t dstFactor,
                             std::uint32_t srcFactor, RECT* clip, int mode) {
  return surface_ ? surface_->WarpFactorUnkeyed(src, srcQuad, dstQuad, dstFactor, srcFactor, clip, mode) : 0;
}
