/*
 * Checks that degrees reduce modulo 180 into a half wave that is never negative, so 270 gives 1.0
 * like 90.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "graphics/sin_table.h"

namespace {

TEST(SinTableTest, ReducesIntoTheHalfWave) {
  // Fills the table read below, so it comes first.
  InitTrigTables();
  const long double pi = std::acos(-1.0L);
  auto deg = [pi](int d) { return static_cast<double>(std::sin(d * pi / 180.0L)); };
  // INT_MIN leaves -128, and adding 180 gives 52.
  const struct {
    int degrees;
    double want;
  } cases[] = {{0, 0.0},       {90, 1.0},  {180, 0.0},         {270, 1.0},          {-1, deg(179)},
               {190, deg(10)}, {-30, 0.5}, {INT_MIN, deg(52)}, {INT_MAX, deg(127)}, {359, deg(179)}};
  for (const auto& c : cases) EXPECT_NEAR(SinDeg(c.degrees), c.want, 1e-15) << c.degrees;
  for (int i = 0; i < kSinTableSize; ++i) EXPECT_GE(SinTable[i], 0.0) << i;
  EXPECT_EQ(SinTable[90], 1.0);
}

}  // namespace
