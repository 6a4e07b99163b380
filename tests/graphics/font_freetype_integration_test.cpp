// The glyph service on the installed IPAGothic: the sizes the layout rules
// assume, vertical forms, grey levels and absurd heights. Skipped when the
// font is missing.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/freetype/font_lookup.h"
#include "platform/freetype/freetype_glyphs.h"

namespace {

struct FreeTypeFontTest : ::testing::Test {
  // Catches message boxes, so the tests can assert that font creation reported no error.
  plat::ScopedFakeDialogs dialogs;

  void SetUp() override {
    if (!plat::FindFamily("IPAGothic")) GTEST_SKIP() << "IPAGothic is not installed";
    plat::InstallFreeTypeGlyphs();
  }
  // Runs after a skipped SetUp too, when no source was installed; it keeps the FreeType source
  // from leaking into later tests.
  void TearDown() override { plat::InstallGlyphSource(nullptr); }

  struct Glyph {
    plat::GLYPHMETRICS gm;
    std::vector<std::uint8_t> bits;
    bool ok = false;
  };
  // Fetches one glyph straight from the service, bypassing FontRenderer, so metrics and raw levels
  // can be checked. A vertical font takes both the "@" face name and the 2700 angle, in tenths of
  // a degree.
  static Glyph Outline(int height, bool vertical, plat::UINT code, plat::UINT format) {
    Glyph g;
    plat::HFONT f = plat::CreateFont(height, height / 2, vertical ? 2700 : 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0,
                                     vertical ? "@Nsimsun" : "Nsimsun");
    plat::HGLYPHDC dc = plat::GetGlyphDC(nullptr);
    plat::HFONT old = plat::SelectObject(dc, f);
    g.bits.resize(65536);
    plat::DWORD n = plat::GetGlyphOutline(dc, code, format, &g.gm, 65536, g.bits.data(), nullptr);
    g.ok = n != plat::GDI_ERROR;
    // On failure n is the error value, not a size, so the buffer keeps its length and callers must
    // check ok first.
    if (g.ok) g.bits.resize(n);
    // The font has to leave the context before DeleteObject, which refuses one that is still
    // selected.
    plat::SelectObject(dc, old);
    plat::ReleaseGlyphDC(nullptr, dc);
    plat::DeleteObject(f);
    return g;
  }
};

// Text layout counts on a double-byte character advancing by the full height and a single-byte one
// by half of it, whatever the glyph's ink width.
TEST_F(FreeTypeFontTest, CellSizesAsTheLayoutAssumes) {
  FontRenderer font(nullptr);
  Image img;
  img.Create(nullptr, 64, 64, 32);
  for (int h : {12, 18, 22, 24, 26}) {
    ASSERT_EQ(font.SetFont(h, 0), 1);
    EXPECT_EQ(font.DrawChar(&img, 4, 4, "\x8A\xBF", 0xFFFFFF), h) << "kanji at " << h;  // 漢
    EXPECT_EQ(font.DrawChar(&img, 4, 4, "\x82\xA0", 0xFFFFFF), h) << "kana at " << h;   // あ
    EXPECT_EQ(font.DrawChar(&img, 4, 4, "A", 0xFFFFFF), h / 2) << "ASCII at " << h;
    EXPECT_EQ(font.DrawChar(&img, 4, 4, "\xB1", 0xFFFFFF), h / 2) << "half-width kana at " << h;  // ｱ
  }
  font.SetFont(26, 0);
  EXPECT_EQ(font.ascent(), 23);  // 26 x 1802 / 2048, rounded
  EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(FreeTypeFontTest, GlyphsSitInTheirCell) {
  // Ink stays in the cell: columns [x, x + 26), rows [y, y + 26) (a pixel of
  // anti-aliasing either side allowed).
  Image img;
  img.Create(nullptr, 80, 80, 32);
  FontRenderer font(nullptr);
  font.SetFont(26, 0);
  for (const char* c : {"\x8A\xBF", "\x82\xA0", "\x81\x75", "A", "g", "\x81\x42"}) {  // 漢 あ 「 A g 。
    img.Clear(0, nullptr);
    font.DrawChar(&img, 20, 20, c, 0xFFFFFF);
    int ink = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        if (*img.PixelAddress(x, y) == 0) continue;
        ++ink;
        EXPECT_TRUE(x >= 19 && x <= 46 && y >= 19 && y <= 46) << c << " at " << x << "," << y;
      }
    // Without this, a glyph that drew nothing would pass the bounds check.
    EXPECT_GT(ink, 4) << c;
  }
}

TEST_F(FreeTypeFontTest, VerticalFormsDifferFromHorizontal) {
  for (plat::UINT code : {0x8175u, 0x8142u, 0x815Bu}) {  // 「 。 ー
    Glyph h = Outline(26, false, code, plat::GGO_GRAY8_BITMAP);
    Glyph v = Outline(26, true, code, plat::GGO_GRAY8_BITMAP);
    ASSERT_TRUE(h.ok && v.ok) << std::hex << code;
    // Differing bitmap widths count as a difference too, since equal bytes could still describe
    // another shape.
    EXPECT_TRUE(h.bits != v.bits || h.gm.gmBlackBoxX != v.gm.gmBlackBoxX) << std::hex << code;
    EXPECT_EQ(v.gm.gmCellIncX, 26);
  }
  // A kanji has no vertical form: the same bitmap, only moved.
  Glyph h = Outline(26, false, 0x8ABF, plat::GGO_GRAY8_BITMAP);
  Glyph v = Outline(26, true, 0x8ABF, plat::GGO_GRAY8_BITMAP);
  EXPECT_EQ(h.bits, v.bits);
  // The cell of 26 splits into ascent 23 and descent 3; the vertical origin moves by both, while
  // the bitmap stays upright.
  EXPECT_EQ(v.gm.gmptGlyphOrigin.x, h.gm.gmptGlyphOrigin.x - 3);   // descent
  EXPECT_EQ(v.gm.gmptGlyphOrigin.y, h.gm.gmptGlyphOrigin.y - 23);  // ascent
  // A single-byte character lies on its side.
  Glyph a = Outline(26, false, 'A', plat::GGO_GRAY8_BITMAP);
  Glyph r = Outline(26, true, 'A', plat::GGO_GRAY8_BITMAP);
  // A quarter turn swaps the box's width and height.
  EXPECT_EQ(r.gm.gmBlackBoxX, a.gm.gmBlackBoxY);
  EXPECT_EQ(r.gm.gmBlackBoxY, a.gm.gmBlackBoxX);
}

TEST_F(FreeTypeFontTest, GreyLevelsStayInRange) {
  for (auto [format, top] : {std::pair{plat::GGO_GRAY8_BITMAP, 64}, std::pair{plat::GGO_GRAY4_BITMAP, 16}}) {
    Glyph g = Outline(26, false, 0x8ABF, format);
    ASSERT_TRUE(g.ok);
    // Rows are padded to 4 bytes: a box 25 wide takes 28 bytes a row.
    const unsigned pitch = (g.gm.gmBlackBoxX + 3) & ~3u;
    EXPECT_EQ(g.bits.size(), pitch * g.gm.gmBlackBoxY);
    int full = 0, partial = 0;
    for (auto b : g.bits) {
      EXPECT_LE(b, top);
      full += b == top;
      partial += b > 0 && b < top;
    }
    // Solid strokes and soft edges must both occur, so neither an empty bitmap nor a pure
    // black-and-white one passes.
    EXPECT_GT(full, 20);
    EXPECT_GT(partial, 5);
  }
}

TEST_F(FreeTypeFontTest, BadCodesAndAbsurdHeights) {
  FontRenderer font(nullptr);
  Image img;
  img.Create(nullptr, 32, 32, 32);
  font.SetFont(26, 0);
  // Characters without a glyph still advance by their cell, 26 for two bytes and 13 for one, so
  // the following text keeps its place.
  EXPECT_EQ(font.DrawChar(&img, 0, 0, "\x85\x40", 0xFFFFFF), 26);  // unmapped in CP932
  EXPECT_EQ(font.DrawChar(&img, 0, 0, "\xF0\x40", 0xFFFFFF), 26);  // user-defined area: not in the face
  EXPECT_EQ(font.DrawChar(&img, 0, 0, "\x80", 0xFFFFFF), 13);
  for (int h : {INT_MIN, -100000, 100000, 5000, INT_MAX}) {
    font.SetFont(h, 0);
    // The advance keeps only the low 16 bits, signed: 100000 gives -31072 and its half, 50000,
    // gives -15536. INT_MIN gives 0 and INT_MAX gives -1.
    EXPECT_EQ(font.DrawChar(&img, 0, 0, "\x8A\xBF", 0xFFFFFF), static_cast<std::int16_t>(h)) << h;
    EXPECT_EQ(font.DrawChar(&img, 0, 0, "A", 0xFFFFFF), static_cast<std::int16_t>(h / 2)) << h;
  }
  font.SetFont(0, 0);  // 16 px
  EXPECT_EQ(font.DrawChar(&img, 0, 0, "\x8A\xBF", 0xFFFFFF), 16);
  EXPECT_TRUE(dialogs->boxes().empty());
}

// Goes to the source directly, without a font handle, to check that the default face can draw
// kana.
TEST_F(FreeTypeFontTest, FallbackFaceServesJapanese) {
  auto f = plat::FindJapaneseFont();
  ASSERT_TRUE(f.has_value());
  auto face = plat::FreeTypeGlyphs().OpenDefaultFace();
  ASSERT_NE(face, nullptr);
  plat::SourceGlyph g;
  EXPECT_TRUE(face->Render(0x82A0, false, 65536, &g));
  EXPECT_GT(g.width, 0);
}

}  // namespace
