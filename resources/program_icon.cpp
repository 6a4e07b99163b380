#include "resources/program_icon.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

struct Point {
  double x, y;
};

constexpr double kCentre = kProgramIconSize / 2.0;
constexpr double kDisc = 31.5;                          // the blue disc's radius
constexpr double kRingOuter = 29.0, kRingInner = 26.0;  // the pale ring
constexpr double kStarOuter = 23.0, kStarInner = 9.5;   // the star's tips and notches

// The star's ten corners, its top tip first.
std::array<Point, 10> StarCorners() {
  std::array<Point, 10> corners{};
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? kStarInner : kStarOuter;
    const double a = std::numbers::pi * (i / 5.0 - 0.5);
    corners[i] = {kCentre + r * std::cos(a), kCentre + 1.0 + r * std::sin(a)};
  }
  return corners;
}

// Even-odd crossing test.
bool InStar(const std::array<Point, 10>& c, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
    if ((c[i].y > y) != (c[j].y > y) && x < c[j].x + (y - c[j].y) * (c[i].x - c[j].x) / (c[i].y - c[j].y)) in = !in;
  return in;
}

struct Colour {
  double a, r, g, b;
};

Colour Sample(const std::array<Point, 10>& star, double x, double y) {
  const double d = std::hypot(x - kCentre, y - kCentre);
  if (d > kDisc) return {0, 0, 0, 0};
  if (InStar(star, x, y)) return {1, 0xE8, 0xC0, 0x70};
  if (d >= kRingInner && d <= kRingOuter) return {1, 0xC8, 0xD4, 0xFF};
  // The disc lightens a little towards its middle.
  const double t = d / kDisc;
  return {1, 0x10 + 0x18 * (1 - t), 0x14 + 0x1C * (1 - t), 0x2C + 0x40 * (1 - t)};
}

std::uint32_t Channel(double v) { return static_cast<std::uint32_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); }

}  // namespace

plat::IconPicture ProgramIcon() {
  constexpr int kSub = 4;  // 4x4 samples a pixel smooth the edges
  const std::array<Point, 10> star = StarCorners();
  plat::IconPicture icon;
  icon.width = icon.height = kProgramIconSize;
  icon.argb.resize(std::size_t{kProgramIconSize} * kProgramIconSize);
  for (int py = 0; py < kProgramIconSize; ++py) {
    for (int px = 0; px < kProgramIconSize; ++px) {
      Colour sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const Colour c = Sample(star, px + (sx + 0.5) / kSub, py + (sy + 0.5) / kSub);
          sum = {sum.a + c.a, sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a};
        }
      }
      const double coverage = sum.a / (kSub * kSub);
      // Colours are averaged over the covered samples only, so edges do not darken.
      const double w = sum.a > 0 ? 1 / sum.a : 0;
      icon.argb[std::size_t(py) * kProgramIconSize + px] =
          Channel(coverage * 255) << 24 | Channel(sum.r * w) << 16 | Channel(sum.g * w) << 8 | Channel(sum.b * w);
    }
  }
  return icon;
}
