// The flying tiles (19 to 21): the rectangle cut into small tiles that fly
// along their direction from the centre, read from the lookup block's
// cosine and distance tables.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/transition_effects.h"
#include "graphics/transition_effects_util.h"
#include "platform/copy_bytes.h"

using fx::Pixels;

namespace {

enum class Tiles { Gather, Scatter, Swing };

// Divisors up to the longest distance in the table.
const fx::Reciprocals& TileReciprocals() {
  static const fx::Reciprocals r(kDistColumns + kDistRows);
  return r;
}

// The direction of a tile from the centre, scaled to length 256 (or swung by
// the level for effect 21). The numerators stay within 600 x 256 and the
// divisor R within 750, so the reciprocal division is exact.
struct Direction {
  std::int32_t x, y;
};
Direction TileDirection(const TransitionLookupBlock& t, Tiles kind, int x, int y, int cx, int cy, int level) {
  std::int32_t ox = x - cx, oy = y - cy;
  const std::int32_t R = t.Dist(std::abs(oy), std::abs(ox)) >> 16;
  if (R == 0) return {ox, oy};
  const fx::Reciprocals& r = TileReciprocals();
  if (kind != Tiles::Swing) return {r.Div(ox * 256, R), r.Div(oy * 256, R)};
  const std::int32_t q = 2 * (256 - level);
  return {r.Div(fx::MulWrap(fx::Cos(t, q - 128), ox * 256) >> 16, R),
          r.Div(fx::MulWrap(fx::Cos(t, q), oy * 256) >> 16, R)};
}

// Image::Copy of a w x h block from (sx, sy) in s to (x, y) in d, done in
// place: the block is cut to D, and drawn only when what is left lies inside
// s; rows go top to bottom, each read before it is written.
void CopyBlock(const Pixels& d, std::int64_t x, std::int64_t y, const Pixels& s, std::int64_t sx, std::int64_t sy,
               std::int64_t w, std::int64_t h) {
  if (!d || !s) return;
  const std::int64_t cutLeft = std::max<std::int64_t>(0, -x), cutTop = std::max<std::int64_t>(0, -y);
  const std::int64_t right = std::min<std::int64_t>(x + w, d.w), bottom = std::min<std::int64_t>(y + h, d.h);
  x += cutLeft, sx += cutLeft, y += cutTop, sy += cutTop;
  w = right - x, h = bottom - y;
  if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx + w > s.w || sy + h > s.h) return;
  for (std::int64_t r = 0; r < h; ++r)
    plat::CopyBytes(d.Row(y + r) + x, s.Row(sy + r) + sx, static_cast<std::size_t>(w) * sizeof(std::uint32_t));
}

int RunTiles(Tiles kind, Image* d, Image* a, Image* b, int dx, int dy, int w, int h, int level) {
  const TransitionLookupBlock* t = fx::Lookup();
  if (level <= 0) return 0;
  if (fx::AtFull(level)) return fx::FullCopy(d, a, dx, dy, dx, dy, w, h);
  if (!t || !fx::CentreInTable(w, h)) return 0;
  const int cx = w / 2, cy = h / 2, tw = 4, th = kind == Tiles::Swing ? 2 : 4;
  const int wh = w + h;
  int spread = 0;
  if (kind == Tiles::Gather) {
    Image::Copy(d, 0, 0, b, 0, 0, w, h);
    spread = wh - (wh * level >> 8);
  } else if (kind == Tiles::Scatter) {
    Image::Copy(d, 0, 0, a, 0, 0, w, h);
    spread = wh - ((256 - level) * wh >> 8);
  } else {
    spread = wh - (wh * level >> 8);
  }
  const Pixels dp = fx::PixelsOf(d), ap = fx::PixelsOf(a);
  for (int y = 0, row = 0; y < h; y += th, ++row) {
    for (int x = 0, col = 0; x < w; x += tw, ++col) {
      const Direction o = TileDirection(*t, kind, x, y, cx, cy, level);
      const int cw = std::min(tw, w - x), ch = std::min(th, h - y);
      if (kind == Tiles::Swing) {
        CopyBlock(dp, dx + x + (o.x * spread >> 8), dy + y + (o.y * spread >> 8), ap, x, y, cw, ch);
        continue;
      }
      const std::uint8_t rj = t->rnd[(40 * row + 4 * col) & 255], ri = t->rnd[(64 * row + 4 * col) & 255];
      const int opacity = kind == Tiles::Gather ? level : 255 - level;
      Image::StretchCrossFade(d, dx + x + (o.x * rj * spread >> 16), dy + y + (o.y * ri * spread >> 16), cw, ch, b, 0,
                              x, y, cw, ch, opacity);
    }
  }
  return 0;
}

}  // namespace

// B's tiles scattered and drawn back to their places over B (A comes with the
// final copy).
int TransitionEffect19(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int) {
  return RunTiles(Tiles::Gather, d, a, b, dx, dy, w, h, level);
}
// B's tiles flying out and fading over A.
int TransitionEffect20(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int) {
  return RunTiles(Tiles::Scatter, d, a, b, dx, dy, w, h, level);
}
// A's 4 x 2 tiles flying in along a turning path.
int TransitionEffect21(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int) {
  return RunTiles(Tiles::Swing, d, a, b, dx, dy, w, h, level);
}
