// The vortices (16 to 18) and the flying tiles (19 to 21), both centred on
// the rectangle and read from the lookup block's cosine and distance tables.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/transition_effects.h"
#include "graphics/transition_effects_util.h"

using fx::MulWrap;
using fx::Pixels;
using fx::PixelsOf;

namespace {

// The distance table reaches 449 rows and 599 columns from a centre; larger
// rectangles draw nothing below full level.
bool CentreInTable(int w, int h) { return w / 2 <= kDistColumns - 1 && h / 2 <= kDistRows - 1 && w > 0 && h > 0; }

enum class Vortex { Zoom, Fade, Untwist };

struct VortexParams {
  Vortex kind;
  int level, param;
  Image* sampled;
  int twist;  // K
};

// One vortex pixel: the sample of the sampled picture that (x, y) turns to.
struct VortexFrame {
  const TransitionLookupBlock& t;
  const VortexParams& p;
  Pixels d, s;
  int cx, cy;
  std::int32_t E;

  void Pixel(int x, int y) const {
    const int L = p.level;
    std::int32_t ox = x - cx, oy = y - cy;
    const std::int32_t R = t.Dist(std::abs(oy), std::abs(ox));
    if (p.kind == Vortex::Zoom) {
      const int div = p.param == 0 ? 256 - L : L;
      ox = ox * 256 / div;
      oy = oy * 256 / div;
    }
    const std::int32_t turn = (((E - R) >> 16) * p.twist >> 7) % 512;
    const std::int32_t i = (512 - turn) & 511;
    const std::int32_t C = fx::Cos(t, i), S = fx::Cos(t, i - 128);
    // The zoomed offsets meet the cosines in wrapping 32-bit products.
    const std::int32_t u = cx + (MulWrap(C, ox) >> 16) - (MulWrap(S, oy) >> 16);
    const std::int32_t v = cy + (MulWrap(S, ox) >> 16) + (MulWrap(C, oy) >> 16);
    if (!s.Contains(u, v)) return;
    std::uint32_t& dp = d.At(x, y);
    const std::uint32_t sp = s.At(u, v);
    if (p.kind == Vortex::Zoom) {
      dp = (dp & 0xFF000000u) | (sp & 0x00FFFFFFu);
    } else {
      // Effect 17 with param 0 fades the sample out; otherwise it fades in.
      const bool fadeOut = p.kind == Vortex::Fade && p.param == 0;
      dp = fx::Mix256(sp, dp, static_cast<std::uint32_t>(fadeOut ? 256 - L : L));
    }
  }
};

// One vortex frame over the w x h rectangle counted from 0 in D and in the
// sampled picture.
void DrawVortex(const TransitionLookupBlock& t, Image* dst, const VortexParams& p, int w, int h) {
  const VortexFrame f{t, p, PixelsOf(dst), PixelsOf(p.sampled), w / 2, h / 2, t.Dist(h / 2, w / 2)};
  if (!f.d || !f.s) return;
  const int rows = std::min(h, f.d.h), cols = std::min(w, f.d.w);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) f.Pixel(x, y);
}

int RunVortex(Vortex kind, Image* d, Image* a, Image* b, int dx, int dy, int w, int h, int level, int param) {
  const TransitionLookupBlock* t = fx::Lookup();
  if (level <= 0) return 0;
  if (fx::AtFull(level, kind == Vortex::Untwist ? 255 : 256)) return fx::FullCopy(d, a, dx, dy, dx, dy, w, h);
  if (!t || !CentreInTable(w, h)) return 0;
  VortexParams p{kind, level, param, a, 0};
  if (kind == Vortex::Untwist) {
    p.twist = 2 * (255 - level);
  } else {
    Image::Copy(d, dx, dy, param == 0 ? a : b, dx, dy, w, h);
    p.sampled = param == 0 ? b : a;
    p.twist = param == 0 ? 2 * level : 2 * (256 - level);
  }
  DrawVortex(*t, d, p, w, h);
  return 0;
}

enum class Tiles { Gather, Scatter, Swing };

// The direction of a tile from the centre, scaled to length 256 (or swung by
// the level for effect 21).
struct Direction {
  std::int32_t x, y;
};
Direction TileDirection(const TransitionLookupBlock& t, Tiles kind, int x, int y, int cx, int cy, int level) {
  std::int32_t ox = x - cx, oy = y - cy;
  const std::int32_t R = t.Dist(std::abs(oy), std::abs(ox)) >> 16;
  if (R == 0) return {ox, oy};
  if (kind != Tiles::Swing) return {ox * 256 / R, oy * 256 / R};
  const std::int32_t q = 2 * (256 - level);
  return {(MulWrap(fx::Cos(t, q - 128), ox * 256) >> 16) / R, (MulWrap(fx::Cos(t, q), oy * 256) >> 16) / R};
}

int RunTiles(Tiles kind, Image* d, Image* a, Image* b, int dx, int dy, int w, int h, int level) {
  const TransitionLookupBlock* t = fx::Lookup();
  if (level <= 0) return 0;
  if (fx::AtFull(level)) return fx::FullCopy(d, a, dx, dy, dx, dy, w, h);
  if (!t || !CentreInTable(w, h)) return 0;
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
  for (int y = 0, row = 0; y < h; y += th, ++row) {
    for (int x = 0, col = 0; x < w; x += tw, ++col) {
      const Direction o = TileDirection(*t, kind, x, y, cx, cy, level);
      const int cw = std::min(tw, w - x), ch = std::min(th, h - y);
      if (kind == Tiles::Swing) {
        Image::Copy(d, dx + x + (o.x * spread >> 8), dy + y + (o.y * spread >> 8), a, x, y, cw, ch);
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

// Vortex with zoom: B twists and swells out of view over A (param 0), or A
// untwists into place over B.
int TransitionEffect16(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int param) {
  return RunVortex(Vortex::Zoom, d, a, b, dx, dy, w, h, level, param);
}
// Vortex without zoom, with a crossfade.
int TransitionEffect17(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int param) {
  return RunVortex(Vortex::Fade, d, a, b, dx, dy, w, h, level, param);
}
// A untwisting and fading in over D; the full copy comes at 255 already.
int TransitionEffect18(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int param) {
  return RunVortex(Vortex::Untwist, d, a, b, dx, dy, w, h, level, param);
}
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
