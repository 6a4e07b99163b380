// The glyph service behind the renderer: GDI's bitmap layout and levels, font
// and context handles, and fonts that outlive their source.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_glyphs.h"

namespace {

TEST(FontGlyphs, CoverageToLevels) {
  struct Case {
    int v, gray8, gray4;
  } cases[] = {{0, 0, 0},    {1, 0, 0},     {2, 1, 0},     {7, 2, 0},     {8, 2, 1},    {127, 32, 8},
               {128, 32, 8}, {247, 62, 15}, {248, 62, 16}, {254, 64, 16}, {255, 64, 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(plat::CoverageToGray8(c.v), c.gray8) << c.v;
    EXPECT_EQ(plat::CoverageToGray4(c.v), c.gray4) << c.v;
  }
}

struct FontGlyphsTest : ::testing::Test {
  plat::ScopedFakeGlyphs glyphs;
  plat::HFONT font = nullptr;
  plat::HGLYPHDC dc = nullptr;
  plat::HFONT old = nullptr;

  void SetUp() override {
    glyphs->AddGlyph('a', plat::MakeGlyph(5, 2, 1, 7, 9, {255, 128, 0, 2, 255, 1, 1, 1, 1, 255}));
    font = plat::CreateFont(16, 8, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "Nsimsun");
    dc = plat::GetGlyphDC(nullptr);
    old = plat::SelectObject(dc, font);
  }
  void TearDown() override {
    plat::SelectObject(dc, old);
    plat::ReleaseGlyphDC(nullptr, dc);
    plat::DeleteObject(font);
  }
};

TEST_F(FontGlyphsTest, BitmapLayout) {
  plat::GLYPHMETRICS gm;
  // Rows padded to 4 bytes: 5 wide takes 8 a row.
  EXPECT_EQ(plat::GetGlyphOutline(dc, 'a', plat::GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr), 16u);
  std::vector<std::uint8_t> buf(16, 0xAA);
  EXPECT_EQ(plat::GetGlyphOutline(dc, 'a', plat::GGO_GRAY8_BITMAP, &gm, 15, buf.data(), nullptr), plat::GDI_ERROR);
  ASSERT_EQ(plat::GetGlyphOutline(dc, 'a', plat::GGO_GRAY8_BITMAP, &gm, 16, buf.data(), nullptr), 16u);
  EXPECT_EQ(buf, (std::vector<std::uint8_t>{64, 32, 0, 1, 64, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0}));
  EXPECT_EQ(gm.gmBlackBoxX, 5u);
  EXPECT_EQ(gm.gmBlackBoxY, 2u);
  EXPECT_EQ(gm.gmptGlyphOrigin, (plat::POINT{1, 7}));
  EXPECT_EQ(gm.gmCellIncX, 9);
  ASSERT_EQ(plat::GetGlyphOutline(dc, 'a', plat::GGO_GRAY4_BITMAP, &gm, 16, buf.data(), nullptr), 16u);
  EXPECT_EQ(buf, (std::vector<std::uint8_t>{16, 8, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0}));
  // Formats other than the two grey ones, codes past 16 bits and missing glyphs fail.
  EXPECT_EQ(plat::GetGlyphOutline(dc, 'a', 1, &gm, 16, buf.data(), nullptr), plat::GDI_ERROR);
  EXPECT_EQ(plat::GetGlyphOutline(dc, 0x10061, plat::GGO_GRAY8_BITMAP, &gm, 16, buf.data(), nullptr), plat::GDI_ERROR);
  EXPECT_EQ(plat::GetGlyphOutline(dc, 'b', plat::GGO_GRAY8_BITMAP, &gm, 16, buf.data(), nullptr), plat::GDI_ERROR);
  plat::TEXTMETRIC tm;
  EXPECT_TRUE(plat::GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmAscent, 12);
  EXPECT_EQ(tm.tmDescent, 4);
}

TEST_F(FontGlyphsTest, BlockGlyphsStandForMissingOnesWhenAsked) {
  plat::GLYPHMETRICS gm;
  std::vector<std::uint8_t> buf(4096);
  EXPECT_EQ(plat::GetGlyphOutline(dc, 0x82A2, plat::GGO_GRAY8_BITMAP, &gm, 4096, buf.data(), nullptr), plat::GDI_ERROR);
  glyphs->ServeBlockGlyphs(true);  // before the codes are first asked for (the service keeps its answers)
  // A frame one pixel inside the 16 px cell: whole cell for a two-byte code,
  // half for a one-byte one; hand-made glyphs stay as they are.
  ASSERT_NE(plat::GetGlyphOutline(dc, 0x82A0, plat::GGO_GRAY8_BITMAP, &gm, 4096, buf.data(), nullptr), plat::GDI_ERROR);
  EXPECT_EQ(gm.gmBlackBoxX, 14u);
  EXPECT_EQ(gm.gmBlackBoxY, 14u);
  EXPECT_EQ(gm.gmCellIncX, 16);
  EXPECT_EQ(gm.gmptGlyphOrigin, (plat::POINT{1, 11}));
  EXPECT_EQ(buf[0], 64);
  ASSERT_NE(plat::GetGlyphOutline(dc, 'b', plat::GGO_GRAY8_BITMAP, &gm, 4096, buf.data(), nullptr), plat::GDI_ERROR);
  EXPECT_EQ(gm.gmBlackBoxX, 6u);
  EXPECT_EQ(gm.gmCellIncX, 8);
  ASSERT_NE(plat::GetGlyphOutline(dc, 'a', plat::GGO_GRAY8_BITMAP, &gm, 4096, buf.data(), nullptr), plat::GDI_ERROR);
  EXPECT_EQ(gm.gmBlackBoxX, 5u);
}

TEST_F(FontGlyphsTest, Handles) {
  EXPECT_EQ(plat::DeleteObject(font), 0);  // still selected
  EXPECT_EQ(plat::SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(plat::DeleteObject(old), 0);  // the default font
  EXPECT_EQ(plat::SelectObject(nullptr, font), nullptr);
  EXPECT_EQ(plat::GetGlyphOutline(nullptr, 'a', plat::GGO_GRAY8_BITMAP, nullptr, 0, nullptr, nullptr), plat::GDI_ERROR);
  // Many heights: the unused fonts are let go, and asked for again when needed.
  const auto before = glyphs->requests().size();
  for (int h = 100; h < 200; ++h) plat::DeleteObject(plat::CreateFont(h, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "x"));
  EXPECT_EQ(glyphs->requests().size(), before + 100);
  plat::DeleteObject(plat::CreateFont(199, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "x"));
  plat::DeleteObject(plat::CreateFont(100, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "x"));
  EXPECT_EQ(glyphs->requests().size(), before + 101);
  // The font in use stays.
  plat::GLYPHMETRICS gm;
  EXPECT_EQ(plat::GetGlyphOutline(dc, 'a', plat::GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr), 16u);
}

TEST(FontGlyphs, RendererOutlivingItsSourceDrawsNothing) {
  plat::ScopedFakeDialogs dialogs;
  auto fake = std::make_unique<plat::ScopedFakeGlyphs>();
  (*fake)->AddGlyph('a', plat::MakeGlyph(1, 1, 0, 12, 9, {255}));
  FontRenderer font(nullptr);
  font.SetFont(16, 0);
  Image img;
  img.Create(nullptr, 4, 4, 32);
  EXPECT_EQ(font.DrawChar(&img, 0, 0, "a", 0xFFFFFF), 9);
  fake.reset();  // the source goes first: the font keeps an empty strike
  EXPECT_EQ(font.DrawChar(&img, 0, 1, "a", 0xFFFFFF), 8);
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(img.PixelAddress(0, 1)), 0u);
}

}  // namespace
