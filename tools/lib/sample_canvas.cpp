/*
 * Draws pictures by three routes that share the canvas and the clipping in Clip. Fills, gradients,
 * grain and rules write pixels straight in. Most shapes hand CoverSpans the spans of each sample
 * row, while a line asks Cover for a yes or no at each sample; both turn the count of samples hit
 * into a coverage and pass it to BlendPixel, which lays the colour over the old pixel. Random
 * textures take their numbers from the caller's seed, so the order of the draws is part of the
 * picture.
 */
#include "tools/lib/sample_canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace tool {
namespace {

// 4 x 4 gives 16 samples a pixel, so coverage moves in sixteenths: 8 hits become 8 * 255 / 16 =
// 127.
constexpr int kSamples = 4;  // per axis

int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Clamps each channel, so callers such as Grain may pass sums below 0 or above 255 without
// spilling into the neighbouring channel.
std::uint32_t Pack(int a, int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// The part of the canvas a box covers.
Box Clip(const Canvas& c, Box b) {
  const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
  const int x1 = std::min(b.x + b.w, c.width), y1 = std::min(b.y + b.h, c.height);
  // A box wholly outside gets a width or height of 0, never a negative one. A box at x = -5, 8
  // wide, keeps x = 0 and a width of 3.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Lays `colour` over every pixel of `bounds` by the share of its samples
// that `inside` takes.
void Cover(Canvas& c, double left, double top, double right, double bottom, std::uint32_t colour,
           const std::function<bool(double, double)>& inside) {
  // The pixel box is rounded outward and one wider than needed; the sample test decides what is
  // really covered. From 1.2 to 3.7 it takes the pixels 1 to 4.
  const Box box = Clip(c, {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                           static_cast<int>(std::ceil(right) - std::floor(left)) + 1,
                           static_cast<int>(std::ceil(bottom) - std::floor(top)) + 1});
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      int hits = 0;
      for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
          if (inside(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples)) ++hits;
      if (hits) BlendPixel(c, x, y, colour, hits * 255 / (kSamples * kSamples));
    }
}

double SegmentDistance(double px, double py, PointF a, PointF b) {
  // len is the squared length. t is the place along a-b nearest to the point, held to 0..1 so that
  // beyond the ends the distance is to the end point; a segment of no length counts as the point
  // a.
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Smooth value noise in 0..1: random levels on a lattice of `cell` pixels,
// eased between.
class ValueNoise {
 public:
  ValueNoise(std::uint64_t seed, int cell) : cell_(std::max(cell, 1)), seed_(seed) {}
  double At(double x, double y) const {
    const double fx = x / cell_, fy = y / cell_;
    // floor, not a plain cast, keeps the fractions in 0..1 for negative coordinates as well.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = Ease(fx - ix), ty = Ease(fy - iy);
    const double top = Lerp(Lattice(ix, iy), Lattice(ix + 1, iy), tx);
    const double bottom = Lerp(Lattice(ix, iy + 1), Lattice(ix + 1, iy + 1), tx);
    return Lerp(top, bottom, ty);
  }

 private:
  // Flat at both ends (0 to 0, 0.5 to 0.5, 1 to 1), so no crease shows where two cells meet.
  static double Ease(double t) { return t * t * (3 - 2 * t); }
  static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
  double Lattice(int x, int y) const {
    // The level is a hash of seed and corner rather than a stored table: neighbouring cells get
    // the same value for a corner they share, whatever order the pixels are asked in.
    std::uint64_t h = seed_ ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) * 0x9E3779B97F4A7C15ull) ^
                      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<double>(h & 0xFFFFFF) / 0xFFFFFF;
  }
  int cell_;
  std::uint64_t seed_;
};

// The level of one pixel, measured at its centre, nominally 0..1; Rule clamps it afterwards.
// cellLevels is read for kRandom alone and may be empty for the other kinds.
double RuleLevel(const RuleSpec& s, int x, int y, int w, int h, const std::vector<int>& cellLevels) {
  const double cx = w / 2.0, cy = h / 2.0, dx = x + 0.5 - cx, dy = y + 0.5 - cy;
  const double maxR = std::hypot(cx, cy);
  const double pi = std::numbers::pi;
  switch (s.kind) {
    case RuleKind::kLinear: {
      // The angle is in degrees, 0 running left to right and 90 top to bottom. extent is half the
      // canvas's reach along that direction, so the outermost corners land on 0 and 1. At angle 0
      // and a width of 100, x = 0 gives (-49.5 + 50) / 100 = 0.005.
      const double t = s.a * pi / 180, ux = std::cos(t), uy = std::sin(t);
      const double extent = std::abs(ux) * cx + std::abs(uy) * cy;
      return (dx * ux + dy * uy + extent) / (2 * extent);
    }
    case RuleKind::kRadial: return std::hypot(dx, dy) / maxR;
    // 0 at the centre, about 0.5 at the middle of each side and 1 at the corners.
    case RuleKind::kDiamond: return (std::abs(dx) / cx + std::abs(dy) / cy) / 2;
    case RuleKind::kBlinds: {
      // A nonzero b stacks the bands down the height instead of across the width. Each band runs
      // from 0 to 1 by itself: 4 bands on a width of 100 span 25, so x = 30 gives 5.5 / 25 = 0.22.
      const double n = std::max(1.0, s.a), span = (s.b != 0 ? h : w) / n;
      const double at = s.b != 0 ? y + 0.5 : x + 0.5;
      return std::fmod(at, span) / span;
    }
    case RuleKind::kChecker: {
      // Even cells run through the lower half of the levels from top to bottom, odd cells through
      // the upper half. With cells of 8, the row y = 4 gives 0.25 in an even cell and 0.75 in an
      // odd one.
      const int cell = std::max(2, static_cast<int>(s.a));
      const bool odd = ((x / cell) + (y / cell)) % 2 != 0;
      const double within = static_cast<double>(y % cell) / cell;
      return (within + (odd ? 1 : 0)) / 2;
    }
    case RuleKind::kSpiral: {
      // The angle as a fraction of a turn. Half the level comes from the winding arm and half from
      // the radius, so the picture also grows outward from the centre.
      const double angle = (std::atan2(dy, dx) + pi) / (2 * pi);
      const double turns = std::max(1.0, s.a), r = std::hypot(dx, dy) / maxR;
      return std::fmod(angle + r * turns, 1.0) * 0.5 + r * 0.5;
    }
    case RuleKind::kRandom: {
      const int cell = std::max(1, static_cast<int>(s.a));
      // Rounded up for a partly filled last column; it must match the count Rule uses when it
      // fills cellLevels.
      const int across = (w + cell - 1) / cell;
      return cellLevels[static_cast<std::size_t>((y / cell) * across + x / cell)] / 255.0;
    }
    // With y pointing down, atan2(dx, -dy) is 0 at twelve o'clock and grows clockwise: straight
    // right gives 0.25, straight down 0.5.
    case RuleKind::kClock: return std::fmod(std::atan2(dx, -dy) + 2 * pi, 2 * pi) / (2 * pi);
    case RuleKind::kWaves: {
      // a is the number of waves across the width and b their height, 40 when not positive. Adding
      // amp and dividing by h + 2 * amp makes room for the shift at the top and bottom.
      const double n = std::max(1.0, s.a), amp = s.b > 0 ? s.b : 40;
      const double shifted = y + 0.5 + amp * std::sin((x + 0.5) * 2 * pi * n / w);
      return std::clamp((shifted + amp) / (h + 2 * amp), 0.0, 1.0);
    }
    case RuleKind::kCircles: {
      // The distance from a cell's centre to its corner is cell * 0.7071, so each circle reaches 1
      // just at the corners.
      const double cell = std::max(4.0, s.a);
      const double ox = std::fmod(x + 0.5, cell) - cell / 2, oy = std::fmod(y + 0.5, cell) - cell / 2;
      return std::min(1.0, std::hypot(ox, oy) / (cell * 0.7071));
    }
  }
  return 0;
}

}  // namespace

// Mixes each channel by itself with rounding. A t outside 0..1 is not refused; Pack clamps what it
// yields.
std::uint32_t MixColour(std::uint32_t a, std::uint32_t b, double t) {
  auto mix = [&](int shift) {
    return static_cast<int>(std::lround(Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t));
  };
  return Pack(mix(24), mix(16), mix(8), mix(0));
}

std::uint32_t WithAlpha(std::uint32_t colour, int alpha) {
  return (colour & 0xFFFFFF) | static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24;
}

void FillBox(Canvas& c, Box box, std::uint32_t colour) {
  box = Clip(c, box);
  for (int y = box.y; y < box.y + box.h; ++y) std::fill_n(&c.At(box.x, y), box.w, colour);
}

void GradientBox(Canvas& c, Box box, std::uint32_t from, std::uint32_t to, bool vertical) {
  const Box clipped = Clip(c, box);
  if (clipped.w == 0 || clipped.h == 0) return;
  // One less than the length, so the last pixel gets exactly `to`: 5 pixels take t = 0, 0.25, 0.5,
  // 0.75 and 1. It is measured on the unclipped box, so a box cut by the canvas edge shows the
  // matching part of its gradient. The lower bound of 1 serves boxes one pixel long.
  const int span = std::max(1, (vertical ? box.h : box.w) - 1);
  if (vertical) {
    for (int y = clipped.y; y < clipped.y + clipped.h; ++y)
      std::fill_n(&c.At(clipped.x, y), clipped.w, MixColour(from, to, static_cast<double>(y - box.y) / span));
    return;
  }
  // Every row is alike here, so the first is computed and then copied down.
  for (int x = clipped.x; x < clipped.x + clipped.w; ++x)
    c.At(x, clipped.y) = MixColour(from, to, static_cast<double>(x - box.x) / span);
  for (int y = clipped.y + 1; y < clipped.y + clipped.h; ++y)
    std::copy_n(&c.At(clipped.x, clipped.y), clipped.w, &c.At(clipped.x, y));
}

void RadialGradient(Canvas& c, double cx, double cy, double r, std::uint32_t inner, std::uint32_t outer) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      c.At(x, y) = MixColour(inner, outer, std::min(1.0, std::hypot(x + 0.5 - cx, y + 0.5 - cy) / std::max(r, 1.0)));
}

void BlendPixel(Canvas& c, int x, int y, std::uint32_t colour, int coverage) {
  if (!c.Inside(x, y)) return;
  // The colour's own alpha scaled by coverage: alpha 128 at coverage 127 gives 63.
  const int a = Channel(colour, 24) * std::clamp(coverage, 0, 255) / 255;
  if (a == 0) return;
  std::uint32_t& d = c.At(x, y);
  const int da = Channel(d, 24);
  // The old pixel shows through by what the new colour leaves: alpha 128 over an opaque pixel
  // gives 128 + 127 = 255, so opaque stays opaque.
  const int outA = a + da * (255 - a) / 255;
  if (outA == 0) return;
  // Straight (not premultiplied) alpha: the colour weighted by each share.
  auto mix = [&](int shift) { return (Channel(colour, shift) * a + Channel(d, shift) * da * (255 - a) / 255) / outA; };
  d = Pack(outA, mix(16), mix(8), mix(0));
}

void Rectangle(Canvas& c, Box box, std::uint32_t colour) {
  box = Clip(c, box);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) BlendPixel(c, x, y, colour);
}

void Frame(Canvas& c, Box b, int t, std::uint32_t colour) {
  Rectangle(c, {b.x, b.y, b.w, t}, colour);
  Rectangle(c, {b.x, b.y + b.h - t, b.w, t}, colour);
  // The side strips leave out the rows of the top and bottom strips, so a translucent colour is
  // not laid twice at the corners. A box 10 high with t = 2 has sides 6 high.
  Rectangle(c, {b.x, b.y + t, t, b.h - 2 * t}, colour);
  Rectangle(c, {b.x + b.w - t, b.y + t, t, b.h - 2 * t}, colour);
}

namespace {

// Scanline coverage: on each of the four sample rows of a pixel row, the
// spans [x0, x1) that `spans` gives for the row's y, counted in sample
// columns (x = (s + 0.5) / 4), then laid over by the share covered.
void CoverSpans(Canvas& c, double top, double bottom, std::uint32_t colour,
                const std::function<void(double y, std::vector<double>& spans)>& spans) {
  // The rows may reach past the shape by one; `spans` must then add nothing for a sample row
  // outside it.
  const int y0 = std::max(0, static_cast<int>(std::floor(top)));
  const int y1 = std::min(c.height, static_cast<int>(std::ceil(bottom)) + 1);
  std::vector<int> hits(static_cast<std::size_t>(c.width) + 1);
  std::vector<double> edges;
  for (int y = y0; y < y1; ++y) {
    std::fill(hits.begin(), hits.end(), 0);
    int lo = c.width, hi = 0;
    for (int j = 0; j < kSamples; ++j) {
      edges.clear();
      spans(y + (j + 0.5) / kSamples, edges);
      // Edges are read in pairs, so `spans` must give them in ascending order and without overlap,
      // or a sample is counted twice. An odd last edge is ignored.
      for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        // Sample s lies at (s + 0.5) / 4, so this is the first sample at or right of the edge. A
        // span from 1.0 to 2.5 takes the samples 4 to 9: four hits for pixel 1, two for pixel 2.
        // The end is found the same way and left out, so spans that touch do not share a sample.
        const long s0 = std::max(0L, static_cast<long>(std::ceil(edges[i] * kSamples - 0.5)));
        const long s1 = std::min(static_cast<long>(c.width) * kSamples,
                                 static_cast<long>(std::ceil(edges[i + 1] * kSamples - 0.5)));
        for (long s = s0; s < s1; ++s) ++hits[static_cast<std::size_t>(s / kSamples)];
        // lo and hi keep the touched columns, so the blending below need not walk the whole row.
        if (s1 > s0)
          lo = std::min<int>(lo, static_cast<int>(s0 / kSamples)),
          hi = std::max<int>(hi, static_cast<int>((s1 - 1) / kSamples) + 1);
      }
    }
    // Blending waits until all four sample rows are counted, so each pixel is laid over once even
    // where several spans meet in it.
    for (int x = lo; x < hi; ++x)
      if (hits[x]) BlendPixel(c, x, y, colour, hits[x] * 255 / (kSamples * kSamples));
  }
}

}  // namespace

// Even-odd: the crossings of the edges, in order, pair up into spans.
void Polygon(Canvas& c, const std::vector<PointF>& p, std::uint32_t colour) {
  if (p.size() < 3) return;
  double top = p[0].y, bottom = p[0].y;
  for (const PointF& q : p) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
  CoverSpans(c, top, bottom, colour, [&p](double sy, std::vector<double>& out) {
    // k trails i and starts at the last point, which closes the outline. An edge counts when
    // exactly one of its ends lies below the row: a corner on the row is not counted twice by a
    // line passing through it, and level edges drop out before the division by their height.
    for (std::size_t i = 0, k = p.size() - 1; i < p.size(); k = i++)
      if ((p[i].y > sy) != (p[k].y > sy)) out.push_back((p[k].x - p[i].x) * (sy - p[i].y) / (p[k].y - p[i].y) + p[i].x);
    // CoverSpans pairs neighbours, so the crossings must be in order from left to right.
    std::sort(out.begin(), out.end());
  });
}

void Ellipse(Canvas& c, double cx, double cy, double rx, double ry, std::uint32_t colour) {
  if (rx <= 0 || ry <= 0) return;
  CoverSpans(c, cy - ry, cy + ry, colour, [=](double y, std::vector<double>& out) {
    // The row's height in units of ry gives the half width: with rx = 10, ry = 5 and a row 3 below
    // the centre, v = 0.6 and half = 8.
    const double v = (y - cy) / ry;
    if (v * v > 1) return;
    const double half = rx * std::sqrt(1 - v * v);
    out.push_back(cx - half);
    out.push_back(cx + half);
  });
}

void Ring(Canvas& c, double cx, double cy, double r, double t, std::uint32_t colour) {
  // The thickness goes inward from r; when t is r or more, the hole is gone and a full disc is
  // drawn.
  const double inner = std::max(0.0, r - t);
  CoverSpans(c, cy - r, cy + r, colour, [=](double y, std::vector<double>& out) {
    const double dy = y - cy;
    if (dy * dy > r * r) return;
    const double outer = std::sqrt(r * r - dy * dy);
    // Rows above or below the hole have one span, rows through it two. With r = 10 and t = 2, the
    // row through the centre covers 10 to 8 left of it and 8 to 10 right of it.
    if (dy * dy >= inner * inner) {
      out.push_back(cx - outer);
      out.push_back(cx + outer);
      return;
    }
    const double in = std::sqrt(inner * inner - dy * dy);
    out.insert(out.end(), {cx - outer, cx - in, cx + in, cx + outer});
  });
}

void Line(Canvas& c, PointF a, PointF b, double thickness, std::uint32_t colour) {
  const double h = thickness / 2;
  // Every point within half the thickness of the segment counts, which gives round ends; the
  // bounds are widened by the same amount to hold them.
  Cover(c, std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h, colour,
        [=](double x, double y) { return SegmentDistance(x, y, a, b) <= h; });
}

void Star(Canvas& c, double cx, double cy, double r, int points, double inner, std::uint32_t colour) {
  std::vector<PointF> p;
  points = std::max(points, 2);
  for (int i = 0; i < 2 * points; ++i) {
    // Starts at the top and alternates outer and inner corners: 5 points make 10 corners, 36
    // degrees apart.
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points, len = i % 2 ? r * inner : r;
    p.push_back({cx + len * std::cos(angle), cy + len * std::sin(angle)});
  }
  Polygon(c, p, colour);
}

void RoundedBox(Canvas& c, Box b, double radius, std::uint32_t colour) {
  radius = std::clamp(radius, 0.0, std::min(b.w, b.h) / 2.0);
  // CoverSpans goes one row past the bottom it is given, hence the - 1: a box at y = 0, 10 high,
  // covers the rows 0 to 9.
  CoverSpans(c, b.y, b.y + b.h - 1, colour, [=](double y, std::vector<double>& out) {
    if (y < b.y || y > b.y + b.h) return;
    // How far the row reaches into the top or bottom corner zone, 0 between them; there the inset
    // is 0 and the span has the full width.
    const double dy = std::max({0.0, b.y + radius - y, y - (b.y + b.h - radius)});
    const double inset = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
    out.push_back(b.x + inset);
    out.push_back(b.x + b.w - inset);
  });
}

void Grain(Canvas& c, Box box, std::uint64_t seed, int amount) {
  SampleRandom random(seed);
  box = Clip(c, box);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      std::uint32_t& p = c.At(x, y);
      // An amount of 3 draws from -3 to 3. One draw serves all three colour channels, so grain
      // changes brightness rather than tint; alpha stays.
      const int d = random.Below(2 * amount + 1) - amount;
      p = Pack(Channel(p, 24), Channel(p, 16) + d, Channel(p, 8) + d, Channel(p, 0) + d);
    }
}

void Specks(Canvas& c, Box box, std::uint64_t seed, int count, int size, std::uint32_t colour) {
  SampleRandom random(seed);
  for (int i = 0; i < count; ++i) {
    // Each dot draws x, y, radius and alpha in this order; changing the order or adding a draw
    // changes every later dot.
    const double x = box.x + random.Unit() * box.w, y = box.y + random.Unit() * box.h;
    // A radius from 0.5 up to size / 2: for a size of 5, dots 1 to 5 pixels across.
    const double r = 0.5 + random.Unit() * std::max(0, size - 1) / 2.0;
    Ellipse(c, x, y, r, r, WithAlpha(colour, Channel(colour, 24) * (128 + random.Below(128)) / 255));
  }
}

void Clouds(Canvas& c, Box box, std::uint64_t seed, int scale, double cover, std::uint32_t colour) {
  // Three octaves, each with half the cell size of the one before and its own seed; they are
  // weighted 4, 2 and 1 below.
  const ValueNoise coarse(seed, scale), middle(seed + 1, std::max(1, scale / 2)),
      fine(seed + 2, std::max(1, scale / 4));
  const Box clipped = Clip(c, box);
  for (int y = clipped.y; y < clipped.y + clipped.h; ++y)
    for (int x = clipped.x; x < clipped.x + clipped.w; ++x) {
      // The octaves' mean gathers about 0.5: spread it out again.
      const double n =
          std::clamp(((coarse.At(x, y) * 4 + middle.At(x, y) * 2 + fine.At(x, y)) / 7 - 0.5) * 2 + 0.5, 0.0, 1.0);
      // Thinned toward the box's edges, so that no cloud is cut off.
      const double edge =
          std::min({x - box.x + 0.5, box.x + box.w - x - 0.5, y - box.y + 0.5, box.y + box.h - y - 0.5});
      // Full strength is reached half a coarse cell inside the box. The unclipped box is used, so
      // the canvas edge itself does not thin a cloud.
      const double feather = std::clamp(edge / std::max(1.0, scale / 2.0), 0.0, 1.0);
      // Noise from cover to 1 is stretched to 0..1: with cover 0.5, n = 0.75 gives 0.5. The small
      // lower bound avoids dividing by zero at a cover of 1.
      const double a = std::clamp((n - cover) / std::max(1e-6, 1 - cover), 0.0, 1.0) * feather;
      if (a > 0) BlendPixel(c, x, y, colour, static_cast<int>(std::lround(a * 255)));
    }
}

void Rule(Canvas& c, const RuleSpec& spec) {
  SampleRandom random(spec.seed);
  std::vector<int> cellLevels;
  if (spec.kind == RuleKind::kRandom) {
    // One level per cell, drawn before the pixel loop so that all pixels of a cell agree. Cell
    // size and rounding up must stay the same as in RuleLevel, which indexes this list: a width of
    // 100 with cells of 30 needs 4 across.
    const int cell = std::max(1, static_cast<int>(spec.a));
    const int n = ((c.width + cell - 1) / cell) * ((c.height + cell - 1) / cell);
    for (int i = 0; i < n; ++i) cellLevels.push_back(random.Below(256));
  }
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      int v = static_cast<int>(
          std::lround(std::clamp(RuleLevel(spec, x, y, c.width, c.height, cellLevels), 0.0, 1.0) * 255));
      if (spec.invert) v = 255 - v;
      c.At(x, y) = Pack(255, v, v, v);
    }
}

}  // namespace tool
