/*
 * Fills SinTable from long double sines and answers whole-degree lookups by folding the angle into
 * 0 to 179: -30 reads entry 150, 270 entry 90.
 */
#include "graphics/sin_table.h"

#include <cmath>

double SinTable[kSinTableSize] = {};

namespace {
bool filled = false;
}

void InitTrigTables() {
  const long double pi = std::acos(-1.0L);
  for (int i = 0; i < kSinTableSize; ++i) SinTable[i] = static_cast<double>(std::sin(i * pi / 180.0L));
  filled = true;
}

double SinDeg(int degrees) {
  if (!filled) InitTrigTables();  // start-up fills it; this only guards early callers
  int r = degrees % kSinTableSize;
  if (r < 0) r += kSinTableSize;
  return SinTable[r];
}
