/*
 * Keeps bitmaps, device contexts and global blocks as plain heap objects whose handles are simply
 * pointers to them. Pixels are reached by creating a DIB section, selecting it into a context and
 * blitting between two contexts. A context only borrows its bitmap, so each is deleted separately,
 * and a bitmap should be deselected before DeleteObject frees its pixels.
 */
#include "platform/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/copy_bytes.h"

namespace plat {

struct GlobalBlock {
  std::size_t size = 0;
  unsigned char* bytes = nullptr;
};

namespace {
// Caps the area, not each side: 268,435,456 pixels, or 1 GiB at 4 bytes each, so 32768 x 8192
// still passes.
constexpr std::int64_t kMaxDibPixels = 16384LL * 16384LL;
}

HBITMAP CreateDIBSection32(int width, int height, void** bits) {
  // Cleared first, so every failure below leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxDibPixels) return nullptr;
  auto* dib = new (std::nothrow) DibSection;
  if (!dib) return nullptr;
  dib->pixels = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(width) * height, 4));
  if (!dib->pixels) {
    delete dib;
    return nullptr;
  }
  dib->width = width;
  dib->height = height;
  if (bits) *bits = dib->pixels;
  return dib;
}

// The reference context is ignored. The new one has no bitmap, and BitBlt returns 0 until one is
// selected.
HDC CreateCompatibleDC(HDC) { return new (std::nothrow) DeviceContext; }

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
  if (!dc) return nullptr;
  HBITMAP old = dc->bitmap;
  dc->bitmap = bitmap;
  return old;
}

BOOL DeleteDC(HDC dc) {
  delete dc;
  return dc != nullptr;
}

BOOL DeleteObject(HBITMAP bitmap) {
  if (!bitmap) return 0;
  std::free(bitmap->pixels);
  delete bitmap;
  return 1;
}

// Intersects the rectangle with both bitmaps and the clip in destination coordinates, then copies
// row by row; the raster operation is ignored. For x = -10, w = 100, sx = 5, a 64-wide destination
// and a 50-wide source, `ox` is -15, columns 0 to 34 are drawn, and reading starts at source
// column 15.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD) {
  if (!dst || !src || !dst->bitmap || !src->bitmap || w <= 0 || h <= 0) return 0;
  const DibSection& d = *dst->bitmap;
  const DibSection& s = *src->bitmap;
  // Work in 64 bits so that no offset can overflow.
  std::int64_t dl = x, dt = y, dr = std::int64_t(x) + w, db = std::int64_t(y) + h;
  std::int64_t cl = 0, ct = 0, cr = d.width, cb = d.height;
  if (dst->clipped) {
    cl = std::max<std::int64_t>(cl, dst->clip.left);
    ct = std::max<std::int64_t>(ct, dst->clip.top);
    cr = std::min<std::int64_t>(cr, dst->clip.right);
    cb = std::min<std::int64_t>(cb, dst->clip.bottom);
  }
  // The source bounds, moved into destination space.
  std::int64_t ox = std::int64_t(x) - sx, oy = std::int64_t(y) - sy;
  cl = std::max(cl, ox);
  ct = std::max(ct, oy);
  cr = std::min(cr, ox + s.width);
  cb = std::min(cb, oy + s.height);
  dl = std::max(dl, cl);
  dt = std::max(dt, ct);
  dr = std::min(dr, cr);
  db = std::min(db, cb);
  // Being clipped away entirely counts as success, unlike an empty size or a missing bitmap.
  if (dr <= dl || db <= dt) return 1;
  const std::size_t n = static_cast<std::size_t>(dr - dl) * 4;
  for (std::int64_t row = dt; row < db; ++row) {
    CopyBytes(d.pixels + row * d.width + dl, s.pixels + (row - oy) * s.width + (dl - ox), n);
  }
  return 1;
}

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  auto* g = new (std::nothrow) GlobalBlock;
  if (!g) return nullptr;
  // Asks for at least one byte, since a zero-byte allocation may return null and look like a
  // failure; GlobalSize still reports 0.
  g->bytes = static_cast<unsigned char*>((flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1)
                                                                 : std::malloc(bytes ? bytes : 1));
  if (!g->bytes) {
    delete g;
    return nullptr;
  }
  g->size = bytes;
  return g;
}

// No lock count is kept: the block never moves, so the address holds until GlobalFree.
void* GlobalLock(HGLOBAL block) { return block ? block->bytes : nullptr; }
BOOL GlobalUnlock(HGLOBAL block) { return block != nullptr; }

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block) {
    std::free(block->bytes);
    delete block;
  }
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) { return block ? block->size : 0; }

}  // namespace plat
