// The sample game's pictures are drawn by code onto a canvas of 0xAARRGGBB
// words (top row first, as the BMP writer takes them): gradients and fills
// set pixels, shapes are anti-aliased (4 x 4 samples a pixel) and laid over
// what is there by their alpha. Everything is integer or double arithmetic
// on fixed seeds, so a picture comes out the same on every run.
#pragma once
#include <cstdint>
#include <vector>

namespace tool {

struct Canvas {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  Canvas(int w, int h, std::uint32_t colour = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, colour) {}
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

struct PointF {
  double x = 0, y = 0;
};

// A small generator of our own (64-bit linear congruential, the high bits
// kept), so that sequences do not depend on the C++ library.
class SampleRandom {
 public:
  explicit SampleRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<std::uint32_t>(n)) : 0; }
  double Unit() { return Next() / 2147483648.0; }  // [0, 1)

 private:
  std::uint64_t state_;
};

// Colour helpers: channel mixes at t = 0..1 (alpha too).
std::uint32_t MixColour(std::uint32_t a, std::uint32_t b, double t);
std::uint32_t WithAlpha(std::uint32_t colour, int alpha);

// Setting pixels (clipped to the canvas).
void FillBox(Canvas& c, Box box, std::uint32_t colour);
void GradientBox(Canvas& c, Box box, std::uint32_t from, std::uint32_t to, bool vertical);
// From `inner` at the centre to `outer` at distance r and beyond, over the
// whole canvas.
void RadialGradient(Canvas& c, double cx, double cy, double r, std::uint32_t inner, std::uint32_t outer);

// Laying colour over by its alpha times `coverage` (0..255).
void BlendPixel(Canvas& c, int x, int y, std::uint32_t colour, int coverage = 255);
void Rectangle(Canvas& c, Box box, std::uint32_t colour);
void Frame(Canvas& c, Box box, int thickness, std::uint32_t colour);
void Ellipse(Canvas& c, double cx, double cy, double rx, double ry, std::uint32_t colour);
void Ring(Canvas& c, double cx, double cy, double r, double thickness, std::uint32_t colour);
void Polygon(Canvas& c, const std::vector<PointF>& points, std::uint32_t colour);
void Line(Canvas& c, PointF a, PointF b, double thickness, std::uint32_t colour);
// A star of `points` tips, the inner corners at `inner` times the radius.
void Star(Canvas& c, double cx, double cy, double r, int points, double inner, std::uint32_t colour);
void RoundedBox(Canvas& c, Box box, double radius, std::uint32_t colour);

// Texture: grain adds up to +-amount to every colour channel of the box.
void Grain(Canvas& c, Box box, std::uint64_t seed, int amount);
// `count` dots of 1 to `size` pixels scattered over the box.
void Specks(Canvas& c, Box box, std::uint64_t seed, int count, int size, std::uint32_t colour);
// Soft clouds: `colour` laid over the box with an alpha of smooth value noise
// (`scale` pixels to a cell of the coarsest octave), thinned below `cover`.
void Clouds(Canvas& c, Box box, std::uint64_t seed, int scale, double cover, std::uint32_t colour);

// Rule pictures of the mask transitions: a grey level 0..255 per pixel (the
// order in which the pixel switches), written into all three colour
// channels with alpha 255.
enum class RuleKind { kLinear, kRadial, kDiamond, kBlinds, kChecker, kSpiral, kRandom, kClock, kWaves, kCircles };
struct RuleSpec {
  RuleKind kind = RuleKind::kLinear;
  double a = 0, b = 0;  // kind's parameters: angle, count, cell size, turns...
  std::uint64_t seed = 1;
  bool invert = false;
};
void Rule(Canvas& c, const RuleSpec& spec);

}  // namespace tool
