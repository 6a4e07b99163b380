#include <gtest/gtest.h>

#include "platform/gdi.h"

namespace {

struct Dc {
  plat::HBITMAP bmp;
  plat::HDC dc;
  Dc(int w, int h) : bmp(plat::CreateDIBSection32(w, h, nullptr)), dc(plat::CreateCompatibleDC(nullptr)) {
    plat::SelectObject(dc, bmp);
  }
  ~Dc() {
    plat::DeleteDC(dc);
    plat::DeleteObject(bmp);
  }
  std::uint32_t& at(int x, int y) { return bmp->pixels[y * bmp->width + x]; }
};

TEST(Gdi, BitBltClipsToSourceDestinationAndClipRect) {
  Dc src(4, 4), dst(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.at(x, y) = 0x100 * y + x + 1;
  // Shifted far off both ways: nothing is read or written outside.
  EXPECT_TRUE(plat::BitBlt(dst.dc, -1000, 1000000, 4, 4, src.dc, 0, 0, plat::SRCCOPY));
  EXPECT_TRUE(plat::BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, -700, plat::SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), 0u);
  // A source row shifted by one lands one row lower; the row above stays.
  plat::BitBlt(dst.dc, 0, 1, 4, 4, src.dc, 0, 0, plat::SRCCOPY);
  EXPECT_EQ(dst.at(0, 0), 0u);
  EXPECT_EQ(dst.at(3, 1), 4u);
  EXPECT_EQ(dst.at(0, 3), 0x201u);
  // The destination clip limits the copy.
  Dc dst2(4, 4);
  dst2.dc->clipped = true;
  dst2.dc->clip = {1, 1, 3, 3};
  plat::BitBlt(dst2.dc, 0, 0, 4, 4, src.dc, 0, 0, plat::SRCCOPY);
  EXPECT_EQ(dst2.at(0, 0), 0u);
  EXPECT_EQ(dst2.at(1, 1), 0x102u);
  EXPECT_EQ(dst2.at(3, 3), 0u);
}

TEST(Gdi, RefusesImpossibleSections) {
  EXPECT_EQ(plat::CreateDIBSection32(0, 10, nullptr), nullptr);
  EXPECT_EQ(plat::CreateDIBSection32(100000, 100000, nullptr), nullptr);
  void* bits = nullptr;
  plat::HBITMAP b = plat::CreateDIBSection32(2, 2, &bits);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(bits, b->pixels);
  EXPECT_EQ(b->pixels[3], 0u);
  plat::DeleteObject(b);
}

}  // namespace
