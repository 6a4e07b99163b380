// Sine of whole degrees from a 180-entry table, for wobbles and easing. The
// angle is reduced into 0 to 179, so the result is never negative.
#pragma once

constexpr int kSinTableSize = 180;
extern double SinTable[kSinTableSize];

// Fills the table (extended-precision sines stored as doubles).
void InitTrigTables();
// SinTable[degrees % 180, plus 180 when negative].
double SinDeg(int degrees);
