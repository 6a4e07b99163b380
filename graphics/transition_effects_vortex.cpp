// The vortices (16 to 18) and the flying tiles (19 to 21), both centred on
// the rectangle and read from the lookup block's cosine and distance tables.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// The turn of each ring (E - R) >> 16, counted from the rectangle's corners
// inward: t = ring x K >> 7 steps of the 512 in a full turn.
struct Turn {
  std::int32_t c, s;
};
std::vector<Turn> RingTurns(const TransitionLookupBlock& t, std::int32_t E, int twist) {
  std::vector<Turn> turns(static_cast<std::size_t>(E >> 16) + 1);
  for (std::size_t ring = 0; ring < turns.size(); ++ring) {
    const std::int32_t turn = (static_cast<std::int32_t>(ring) * twist >> 7) % 512;
    const std::int32_t i = (512 - turn) & 511;
    turns[ring] = {fx::Cos(t, i), fx::Cos(t, i - 128)};
  }
  return turns;
}

// One vortex frame over the w x h rectangle counted from 0 in D and in the
// sampled picture: each pixel takes the sample its ring turns it to, written
// by put(destination pixel, sample).
template <bool kZoom, class Put>
void DrawVortex(const TransitionLookupBlock& t, Image* dst, const VortexParams& p, int w, int h, Put put) {
  const Pixels d = PixelsOf(dst), s = PixelsOf(p.sampled);
  if (!d || !s) return;
  const int cx = w / 2, cy = h / 2, rows = std::min(h, d.h), cols = std::min(w, d.w);
  const std::int32_t E = t.Dist(cy, cx);
  const std::vector<Turn> turns = RingTurns(t, E, p.twist);
  const int div = p.param == 0 ? 256 - p.level : p.level;  // the zoom's divisor
  for (int y = 0; y < rows; ++y) {
    std::uint32_t* dr = d.Row(y);
    const std::int32_t* dist = &t.dist[std::abs(y - cy) * kDistColumns];
    for (int x = 0; x < cols; ++x) {
      std::int32_t ox = x - cx, oy = y - cy;
      const Turn turn = turns[static_cast<std::size_t>((E - dist[std::abs(ox)]) >> 16)];
      if constexpr (kZoom) {
        ox = ox * 256 / div;
        oy = oy * 256 / div;
      }
      // The zoomed offsets meet the cosines in wrapping 32-bit products.
      const std::int32_t u = cx + (MulWrap(turn.c, ox) >> 16) - (MulWrap(turn.s, oy) >> 16);
      const std::int32_t v = cy + (MulWrap(turn.s, ox) >> 16) + (MulWrap(turn.c, oy) >> 16);
      if (s.Contains(u, v)) dr[x] = put(dr[x], s.At(u, v));
    }
  }
}

void DrawVortex(const TransitionLookupBlock& t, Image* dst, const VortexParams& p, int w, int h) {
  if (p.kind == Vortex::Zoom) {
    DrawVortex<true>(t, dst, p, w, h,
                     [](std::uint32_t dp, std::uint32_t sp) { return (dp & 0xFF000000u) | (sp & 0x00FFFFFFu); });
    return;
  }
  // Effect 17 with param 0 fades the sample out; otherwise it fades in.
  const bool fadeOut = p.kind == Vortex::Fade && p.param == 0;
  const auto ws = static_cast<std::uint32_t>(fadeOut ? 256 - p.level : p.level);
  DrawVortex<false>(t, dst, p, w, h, [ws](std::uint32_t dp, std::uint32_t sp) { return fx::Mix256(sp, dp, ws); });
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
