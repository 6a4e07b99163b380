// Samples that fall outside the source leave their pixels, wherever in a
// span they fall: a warp from a picture must draw exactly what the same
// warp from that picture inside a wider frame draws, except where the frame
// shows.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/graphics/image_test_util.h"

namespace {

using testimg::Px;

constexpr int kW = 30, kH = 20, kPad = 8;
constexpr std::uint32_t kFrame = 0x00ABCDEF, kBack = 0x00123456;

std::uint32_t Inside(int x, int y) { return 0x80000000u | static_cast<std::uint32_t>(x * 5 + y * 256 * 7); }

class WarpEdges : public testing::TestWithParam<int> {
 protected:
  testimg::ScopedCpuLevel level_{GetParam()};
};

// The picture's quad turned about (60, 50) and scaled, corners on the
// picture's far edges as the effect slots give them.
void TurnedQuads(double degrees, double scale, int offset, POINT src[4], POINT dst[4]) {
  const int px[4] = {0, kW, 0, kW}, py[4] = {0, 0, kH, kH};
  const double t = degrees * std::numbers::pi / 180, c = std::cos(t), n = std::sin(t);
  for (int i = 0; i < 4; ++i) {
    src[i] = POINT{px[i] + offset, py[i] + offset};
    const double u = (px[i] - kW / 2) * scale, v = (py[i] - kH / 2) * scale;
    dst[i] = POINT{static_cast<int>(std::trunc(u * c - v * n)) + 60, static_cast<int>(std::trunc(u * n + v * c)) + 50};
  }
}

TEST_P(WarpEdges, SamplesOutsideTheSourceLeaveTheirPixels) {
  auto plain = testimg::Pattern(kW, kH, Inside);
  auto framed = testimg::Pattern(kW + 2 * kPad, kH + 2 * kPad, [](int x, int y) {
    const bool in = x >= kPad && y >= kPad && x < kW + kPad && y < kH + kPad;
    return in ? Inside(x - kPad, y - kPad) : kFrame;
  });
  for (double degrees : {0.0, 7.0, 30.0, 90.0, 135.0, 200.0, 333.0}) {
    for (double scale : {0.6, 1.0, 2.3}) {
      for (int op = 0; op < 2; ++op) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees, x" << scale << (op ? " factor" : " copy"));
        POINT src[4], dst[4], framedSrc[4];
        TurnedQuads(degrees, scale, 0, src, dst);
        TurnedQuads(degrees, scale, kPad, framedSrc, dst);
        auto a = testimg::Make(120, 100, kBack), b = testimg::Make(120, 100, kBack);
        if (op == 0) {
          a->WarpCopy(plain.get(), src, dst, nullptr, 0);
          b->WarpCopy(framed.get(), framedSrc, dst, nullptr, 0);
        } else {
          a->WarpFactorUnkeyed(plain.get(), src, dst, 0x404040, 0xC0C0C0, nullptr, 0);
          b->WarpFactorUnkeyed(framed.get(), framedSrc, dst, 0x404040, 0xC0C0C0, nullptr, 0);
        }
        int shown = 0;
        for (int y = 0; y < 100; ++y) {
          for (int x = 0; x < 120; ++x) {
            const std::uint32_t pa = Px(*a, x, y), pb = Px(*b, x, y);
            if (pa == pb) {
              shown += pa != kBack;
              continue;
            }
            // Only a frame sample may differ, and the plain warp left it.
            ASSERT_EQ(pa, kBack) << x << "," << y;
            if (op == 0) {
              ASSERT_EQ(pb, kFrame) << x << "," << y;
            }
          }
        }
        EXPECT_GT(shown, 0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndMmx, WarpEdges, testing::Values(2, 4));

}  // namespace
