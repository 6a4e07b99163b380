// Where a pan's 800x600 view stands while it runs (op 24): each coordinate
// moves from its from value to its to value by one of five easing curves.
#pragma once
#include <cstdint>
#include <optional>

struct PanCorner {
  int x = 0, y = 0;
};

struct PanPath {
  int fromX = 0, fromY = 0, toX = 0, toY = 0;
  int duration = 0;  // ms, above 0
};

// The view's corner after `elapsed` ms (below the duration) for easing
// `kind`; none when nothing is drawn (easings 3 and 4 at angle 0, unknown
// easings).
std::optional<PanCorner> PanCornerAt(int kind, const PanPath& path, std::int64_t elapsed);
