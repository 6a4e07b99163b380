#include "script/pan_easing.h"

#include <algorithm>
#include <cmath>

#include "graphics/sin_table.h"

namespace {

// The share of the way gone, for the curved easings at angle d (0 to 90).
double Share(int kind, int d) {
  switch (kind) {
    case 1: return SinDeg(d);
    case 2: return SinDeg(d + 90);  // from the to corner back to the from corner
    case 3: return std::log10(9 * SinDeg(d) + 1);
    default: return std::log10(9 * SinDeg(d + 90) + 1);
  }
}

// The part moved is truncated toward zero, as the linear easing's integer
// division truncates it.
int Ease(int kind, int from, int to, std::int64_t elapsed, int duration, int d) {
  if (from == to) return to;
  const std::int64_t span = std::int64_t{to} - from;
  if (kind == 0) return static_cast<int>(from + elapsed * span / duration);
  return static_cast<int>(from + static_cast<std::int64_t>(Share(kind, d) * static_cast<double>(span)));
}

}  // namespace

std::optional<PanCorner> PanCornerAt(int kind, const PanPath& path, std::int64_t elapsed) {
  if (kind < 0 || kind > 4 || path.duration <= 0) return std::nullopt;
  const int d = static_cast<int>(std::min<std::int64_t>(elapsed * 90 / path.duration, 90));
  if ((kind == 3 || kind == 4) && d == 0) return std::nullopt;
  PanCorner c{Ease(kind, path.fromX, path.toX, elapsed, path.duration, d),
              Ease(kind, path.fromY, path.toY, elapsed, path.duration, d)};
  if (kind == 3) c.y = std::clamp(c.y, std::min(path.fromY, path.toY), std::max(path.fromY, path.toY));
  return c;
}
