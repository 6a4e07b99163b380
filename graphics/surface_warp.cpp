// Quad warps, rotation and the displacement copy: one implementation shared by
// both blitter sets (slots 7 to 24).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/image.h"
#include "graphics/warp_scan.h"

using warp::Operation;
using warp::PixelOp;

namespace {

// A given clip is first cut to the destination, so that no clip can reach
// outside it.
RECT ClipWithin(const RECT* clip, const RECT& bounds) {
  if (!clip) return bounds;
  // The result can be inverted: bounds 0 to 100 with a clip of 150 to 200 give left 150 and right
  // 100. The drawing code must take right <= left as empty.
  return RECT{std::max(clip->left, bounds.left), std::max(clip->top, bounds.top), std::min(clip->right, bounds.right),
              std::min(clip->bottom, bounds.bottom)};
}

// The quad of a rectangle, or of the image's bounds when the rectangle is null.
bool QuadOf(const RECT* rect, const Image* image, POINT out[4]) {
  // A given rectangle is enough without an image; only when both are null is there nothing to
  // build the quad from, and out stays unwritten.
  if (!rect && !image) return false;
  warp::RectQuad(rect ? *rect : *image->GetBounds(), out);
  return true;
}

// MulDiv: a x b / c rounded half away from zero; -1 when c is 0 or the
// result leaves int.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t p = std::int64_t{a} * b;
  // Works on magnitudes, so that adding half of c rounds both signs alike: 5 x 1 / 2 gives (5 + 1)
  // / 2 = 3, and -5 gives -3. The 64-bit product of two ints cannot overflow.
  const std::int64_t q = (std::abs(p) + std::abs(std::int64_t{c}) / 2) / std::abs(std::int64_t{c});
  const std::int64_t r = (p < 0) != (c < 0) ? -q : q;
  return r < INT32_MIN || r > INT32_MAX ? -1 : static_cast<int>(r);
}

std::int32_t TruncToInt(long double v) {
  // Both tests are negated so that a NaN fails the first one and becomes INT32_MIN. The clamping
  // is needed because converting a floating value outside int's range is undefined.
  if (!(v > INT32_MIN)) return INT32_MIN;
  if (!(v < INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(v);
}

}  // namespace

// Returns 0 with out filled, -1 without a source, or 1 when the rectangle, the scale or the scaled
// size is empty; out is written only on 0. The corners come out as top left, top right, bottom
// left, bottom right of the unturned rectangle.
int RotateQuad(POINT out[4], Image* src, const RECT* srcRect, int x, int y, int degrees, int scale, int anchor) {
  if (!src) return -1;
  const RECT r = srcRect ? *srcRect : *src->GetBounds();
  const std::int64_t W = std::int64_t{r.right} - r.left, H = std::int64_t{r.bottom} - r.top;
  // The upper limits guard the casts to int in the next step, since the difference of two int
  // edges can need 33 bits.
  if (W <= 0 || H <= 0 || W > INT32_MAX || H > INT32_MAX || scale == 0) return 1;
  // The scale is 16.16 fixed point, 65536 being full size: width 100 at 32768 gives 50. A negative
  // scale gives a negative size, which puts the far corners on the other side of (x, y).
  const std::int64_t sw = MulDiv(static_cast<int>(W), scale, 65536), sh = MulDiv(static_cast<int>(H), scale, 65536);
  // A small size can round away although the scale is not 0: width 1 at scale 32767 gives 0.
  if (sw == 0 || sh == 0) return 1;
  const std::int64_t corners[4][2] = {{x, y}, {x + sw, y}, {x, y + sh}, {x + sw, y + sh}};
  std::int64_t px = x, py = y;
  // The anchor picks the corner, or for 4 the centre, that stays fixed while the rest turns round
  // it; any other value keeps (x, y). It does not move the unturned rectangle, whose first corner
  // is at (x, y) in each case.
  switch (anchor) {
    case 1: px = x + sw; break;
    case 2: py = y + sh; break;
    case 3: px = x + sw, py = y + sh; break;
    // The shift floors, so a size of 5 puts the centre at 2 and a size of -5 at -3, where a
    // division would give -2.
    case 4: px = x + (sw >> 1), py = y + (sh >> 1); break;
    default: break;
  }
  // A positive angle turns counter-clockwise on the screen (y grows downward).
  const long double theta = -static_cast<long double>(degrees) * 3.141592653589793238462643383279502884L / 180.0L;
  // At 90 degrees the cosine is about 0 and the sine -1, so a corner 10 to the right of the pivot
  // ends 10 above it.
  const long double cs = std::cos(theta), sn = std::sin(theta);
  for (int i = 0; i < 4; ++i) {
    const long double dx = static_cast<long double>(corners[i][0] - px),
                      dy = static_cast<long double>(corners[i][1] - py);
    // Only the offset from the pivot is truncated, before the pivot is added. Offsets of 7.07 and
    // -7.07 thus become 7 and -7, and the quad's shape does not depend on where it stands on the
    // surface.
    out[i].x = TruncToInt(static_cast<long double>(px) + std::trunc(dx * cs - dy * sn));
    out[i].y = TruncToInt(static_cast<long double>(py) + std::trunc(dx * sn + dy * cs));
  }
  return 0;
}

namespace {

int Warp(Surface& dst, Image* src, const POINT* srcQuad, const POINT* dstQuad, const RECT* clip, int mode,
         const Operation& op) {
  // Missing arguments draw nothing and return 0, the value the rotation and displacement paths
  // also give when they have nothing to draw.
  if (!src || !srcQuad || !dstQuad) return 0;
  return warp::DrawQuad(dst, ClipWithin(clip, *dst.GetBounds()), src, srcQuad, dstQuad, mode, op);
}
int WarpFromRect(Surface& dst, Image* src, const RECT* srcRect, const POINT* dstQuad, const RECT* clip,
                 const Operation& op) {
  POINT q[4];
  if (!src || !QuadOf(srcRect, src, q)) return 0;
  return Warp(dst, src, q, dstQuad, clip, 0, op);
}
int WarpToRect(Surface& dst, Image* src, const POINT* srcQuad, const RECT* dstRect, const RECT* clip,
               const Operation& op) {
  POINT q[4];
  // A null rectangle stretches the source quad over the whole destination; the clip is applied
  // later, in Warp, and does not change the mapping.
  warp::RectQuad(dstRect ? *dstRect : *dst.GetBounds(), q);
  // This path passes mode 1, whereas WarpFromRect passes 0; only the quad-to-quad methods let the
  // caller choose.
  return Warp(dst, src, srcQuad, q, clip, 1, op);
}
int Rotate(Surface& dst, Image* src, const RECT* srcRect, int x, int y, int degrees, int scale, int anchor,
           const RECT* clip, const Operation& op) {
  POINT q[4];
  // Both failure codes, -1 and 1, end here as a plain 0, so the caller cannot tell a missing
  // source from an empty quad.
  if (RotateQuad(q, src, srcRect, x, y, degrees, scale, anchor) != 0) return 0;
  // The same srcRect must go to both calls, as the turned quad was sized from it and its corners
  // pair up with those of the source quad.
  return WarpFromRect(dst, src, srcRect, q, clip, op);
}

constexpr Operation kKeyed{PixelOp::Keyed};
constexpr Operation kCopy{PixelOp::Copy};
// Destination factor first, in the order of Operation's fields. Both are plain 32-bit values, so
// the compiler would not notice a swap.
Operation Factor(std::uint32_t dstFactor, std::uint32_t srcFactor) { return {PixelOp::Factor, dstFactor, srcFactor}; }
Operation FactorUnkeyed(std::uint32_t dstFactor, std::uint32_t srcFactor) {
  return {PixelOp::FactorUnkeyed, dstFactor, srcFactor};
}

}  // namespace

int Surface::WarpKeyed(Image* src, const POINT* s, const POINT* d, RECT* clip, int mode) {
  return Warp(*this, src, s, d, clip, mode, kKeyed);
}
int Surface::WarpKeyedFromRect(Image* src, const RECT* r, const POINT* d, RECT* clip) {
  return WarpFromRect(*this, src, r, d, clip, kKeyed);
}
int Surface::WarpKeyedToRect(Image* src, const POINT* s, const RECT* r, RECT* clip) {
  return WarpToRect(*this, src, s, r, clip, kKeyed);
}
int Surface::WarpCopy(Image* src, const POINT* s, const POINT* d, RECT* clip, int mode) {
  return Warp(*this, src, s, d, clip, mode, kCopy);
}
int Surface::WarpCopyFromRect(Image* src, const RECT* r, const POINT* d, RECT* clip) {
  return WarpFromRect(*this, src, r, d, clip, kCopy);
}
int Surface::WarpCopyToRect(Image* src, const POINT* s, const RECT* r, RECT* clip) {
  return WarpToRect(*this, src, s, r, clip, kCopy);
}
// In the factor methods g weighs the destination and f the source, the same order as df and sf in
// the rectangular blits.
int Surface::WarpFactor(Image* src, const POINT* s, const POINT* d, std::uint32_t g, std::uint32_t f, RECT* clip,
                        int mode) {
  return Warp(*this, src, s, d, clip, mode, Factor(g, f));
}
int Surface::WarpFactorFromRect(Image* src, const RECT* r, const POINT* d, std::uint32_t g, std::uint32_t f,
                                RECT* clip) {
  return WarpFromRect(*this, src, r, d, clip, Factor(g, f));
}
int Surface::WarpFactorToRect(Image* src, const POINT* s, const RECT* r, std::uint32_t g, std::uint32_t f, RECT* clip) {
  return WarpToRect(*this, src, s, r, clip, Factor(g, f));
}
int Surface::WarpFactorUnkeyed(Image* src, const POINT* s, const POINT* d, std::uint32_t g, std::uint32_t f, RECT* clip,
                               int mode) {
  return Warp(*this, src, s, d, clip, mode, FactorUnkeyed(g, f));
}
int Surface::WarpFactorUnkeyedFromRect(Image* src, const RECT* r, const POINT* d, std::uint32_t g, std::uint32_t f,
                                       RECT* clip) {
  return WarpFromRect(*this, src, r, d, clip, FactorUnkeyed(g, f));
}
int Surface::WarpFactorUnkeyedToRect(Image* src, const POINT* s, const RECT* r, std::uint32_t g, std::uint32_t f,
                                     RECT* clip) {
  return WarpToRect(*this, src, s, r, clip, FactorUnkeyed(g, f));
}

int Surface::RotateKeyed(Image* src, const RECT* r, int x, int y, int deg, int scale, int anchor, RECT* clip) {
  return Rotate(*this, src, r, x, y, deg, scale, anchor, clip, kKeyed);
}
int Surface::RotateCopy(Image* src, const RECT* r, int x, int y, int deg, int scale, int anchor, RECT* clip) {
  return Rotate(*this, src, r, x, y, deg, scale, anchor, clip, kCopy);
}
// The factors sit between the angle and the scale here, while Rotate takes them last, packed in
// the Operation.
int Surface::RotateFactor(Image* src, const RECT* r, int x, int y, int deg, std::uint32_t g, std::uint32_t f, int scale,
                          int anchor, RECT* clip) {
  return Rotate(*this, src, r, x, y, deg, scale, anchor, clip, Factor(g, f));
}
int Surface::RotateFactorUnkeyed(Image* src, const RECT* r, int x, int y, int deg, std::uint32_t g, std::uint32_t f,
                                 int scale, int anchor, RECT* clip) {
  return Rotate(*this, src, r, x, y, deg, scale, anchor, clip, FactorUnkeyed(g, f));
}

// Copies through a per-pixel offset map; pixels whose map entry or source
// position is missing stay.
int Surface::DisplaceCopy(Image* src, DisplacementMap* map, int x, int y, const RECT* srcRect, RECT* clip) {
  BlitState st;
  if (!map || !map->rows || ClipBlit(src, x, y, srcRect, nullptr, clip, &st) != 0) return 0;
  const Surface& ss = *src->GetSurface();
  const std::int64_t left = srcRect ? srcRect->left : 0, top = srcRect ? srcRect->top : 0;
  for (std::int64_t dy = st.dst.top; dy < st.dst.bottom; ++dy) {
    // Map indices count from the unclipped origin, so clipping does not shift the map: with y = 10
    // and a clip starting at 15, the first row used is 5.
    const std::int64_t i = dy - y;
    if (i < 0 || i >= map->height) continue;
    std::uint32_t* row = Row(static_cast<int>(dy));
    for (std::int64_t dx = st.dst.left; dx < st.dst.right; ++dx) {
      const std::int64_t j = dx - x;
      if (j < 0 || j >= map->width) continue;
      const POINT o = map->rows[i][j];
      // The offset is added to the undisplaced source position: left 0, j = 5 and o.x = -2 read
      // column 3. The sums are 64-bit, so large offsets cannot wrap back into range.
      const std::int64_t sx = left + j + o.x, sy = top + i + o.y;
      // The limit is the whole source surface and not srcRect, so an offset may fetch pixels from
      // outside the given rectangle.
      if (sx < 0 || sy < 0 || sx >= ss.Width() || sy >= ss.Height()) continue;
      // Pixels are stored as they are found, top to bottom and left to right. If source and
      // destination share memory, a later read can therefore pick up a pixel already replaced.
      row[dx] = ss.Row(static_cast<int>(sy))[sx];
    }
  }
  return 0;
}
