// The glyph renderer on hand-made glyphs: the blend, the placement and
// clipping, the advances, the vertical model, bad input and the cache.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_glyphs.h"

namespace {

using plat::MakeGlyph;

constexpr std::uint8_t kFull = 255;  // coverage 64 of 64, 16 of 16
constexpr std::uint8_t kHalf = 128;  // coverage 32 of 64

std::uint32_t& Px(Image& img, int x, int y) { return *reinterpret_cast<std::uint32_t*>(img.PixelAddress(x, y)); }

struct FontRendererTest : ::testing::Test {
  plat::ScopedFakeDialogs dialogs;
  plat::ScopedFakeGlyphs glyphs;
  std::unique_ptr<FontRenderer> font;
  Image img;

  void SetUp() override {
    glyphs->SetMetrics(12, 4);
    glyphs->AddGlyph('A', MakeGlyph(1, 1, 0, 12, 8, {kFull}));  // one pixel at the cell's top-left
    glyphs->AddGlyph('h', MakeGlyph(1, 1, 0, 12, 8, {kHalf}));
    glyphs->AddGlyph(0x889F, MakeGlyph(1, 1, 0, 12, 16, {kFull}));  // a kanji
    font = std::make_unique<FontRenderer>(nullptr);
    font->SetFont(16, 0);
    img.Create(nullptr, 16, 16, 32);
  }
  void Fill(std::uint32_t c) { img.Clear(c == 0xFFFFFFFFu ? 0 : c, nullptr); }
};

TEST_F(FontRendererTest, BlendTable) {
  struct Case {
    const char* text;
    int call;  // 0 DrawChar, 1 DrawCharGray4, 2 DrawCharGray4Once
    std::uint32_t under, colour, expect;
  } cases[] = {
      // Weights sum to 255 and the blend runs twice.
      {"A", 0, 0x00000000, 0xFFFFFF, 0xFEFEFEFE},
      {"A", 0, 0xFF123456, 0xFFFFFF, 0xFEFEFEFE},
      {"A", 0, 0x00000000, 0x1F1F1F, 0xFE1E1E1E},
      {"h", 0, 0x00000000, 0xFFFFFF, 0xBDBDBDBD},  // 126 after one pass, 189 after two
      {"\x88\x9F", 0, 0x00000000, 0x102030, 0xFE0F1F2F},
      // Gray4 level 16 acts as full coverage.
      {"A", 1, 0x00000000, 0xFFFFFF, 0xFEFEFEFE},
      // Once, colour bytes only: the alpha stays.
      {"A", 2, 0x80123456, 0xFFFFFF, 0x80FEFEFE},
      {"A", 2, 0x00000000, 0x1F1F1F, 0x001E1E1E},
  };
  for (const auto& c : cases) {
    Fill(c.under);
    if (c.call == 0) font->DrawChar(&img, 3, 5, c.text, c.colour);
    if (c.call == 1) font->DrawCharGray4(&img, 3, 5, c.text, c.colour);
    if (c.call == 2) font->DrawCharGray4Once(&img, 3, 5, c.text, c.colour);
    EXPECT_EQ(Px(img, 3, 5), c.expect) << c.text << " call " << c.call;
    EXPECT_EQ(Px(img, 4, 5), c.under) << "neighbour untouched";
  }
}

TEST_F(FontRendererTest, Gray4LevelsAreCoarser) {
  // Coverage 128 is level 32 of 64 but 8 of 16: the same half weight.
  Fill(0);
  font->DrawCharGray4(&img, 0, 0, "h", 0xFFFFFF);
  EXPECT_EQ(Px(img, 0, 0), 0xBDBDBDBDu);
  glyphs->AddGlyph('q', MakeGlyph(1, 1, 0, 12, 8, {100}));  // level 25 of 64, 6 of 16
  font->SetFont(17, 0);
  Fill(0);
  font->DrawChar(&img, 0, 0, "q", 0xFFFFFF);
  font->DrawCharGray4(&img, 1, 0, "q", 0xFFFFFF);
  // f = 156, w = 99 (8-bit): 98, then 158; f = 160, w = 95 (4-bit): 94, then 153.
  EXPECT_EQ(Px(img, 0, 0), 0x9E9E9E9Eu);
  EXPECT_EQ(Px(img, 1, 0), 0x99999999u);
}

TEST_F(FontRendererTest, PlacementAndClipping) {
  // 3 x 3, origin (-1, 2): pixel (j, i) lands at (x - 1 + j, y + 12 - 2 + i).
  std::vector<std::uint8_t> cov(9);
  for (int i = 0; i < 9; ++i) cov[i] = static_cast<std::uint8_t>(i < 4 ? kFull : kHalf);
  glyphs->AddGlyph('g', MakeGlyph(3, 3, -1, 2, 8, cov));
  Fill(0);
  EXPECT_EQ(font->DrawChar(&img, 0, 0, "g", 0xFFFFFF), 8);
  int drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) drawn += Px(img, x, y) != 0;
  EXPECT_EQ(drawn, 6);                     // column j = 0 falls at x = -1
  EXPECT_EQ(Px(img, 0, 10), 0xFEFEFEFEu);  // (j 1, i 0)
  EXPECT_EQ(Px(img, 0, 11), 0xBDBDBDBDu);  // (j 1, i 1) = coverage index 4
  EXPECT_EQ(Px(img, 1, 12), 0xBDBDBDBDu);  // (j 2, i 2)
  // At the bottom-right corner only (j 0, i 0) stays inside.
  Fill(0);
  font->DrawChar(&img, 16, 5, "g", 0xFFFFFF);
  drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) drawn += Px(img, x, y) != 0;
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(Px(img, 15, 15), 0xFEFEFEFEu);
  // Far-off pens draw nothing and touch nothing.
  Fill(0);
  for (int p : {INT_MIN, INT_MIN + 1, -20, 20, INT_MAX}) {
    font->DrawChar(&img, p, 0, "g", 0xFFFFFF);
    font->DrawChar(&img, 0, p, "g", 0xFFFFFF);
  }
  EXPECT_EQ(Px(img, 0, 0), 0u);
  EXPECT_EQ(font->DrawChar(nullptr, 0, 0, "g", 0xFFFFFF), 8);
  Image empty;
  EXPECT_EQ(font->DrawChar(&empty, 0, 0, "g", 0xFFFFFF), 8);
}

TEST_F(FontRendererTest, Advances) {
  glyphs->AddGlyph(' ', MakeGlyph(0, 0, 0, 0, 8, {}));
  glyphs->AddGlyph('W', MakeGlyph(1, 1, 0, 12, 30, {kFull}));
  struct Case {
    int height;
    const char* text;
    int drawChar, gray4, gray4Once;
  } cases[] = {
      {16, "\x81\x40", 16, 16, 16},           // the full-width space: the height in all three
      {70000, "\x81\x40", 4464, 4464, 4464},  // low 16 bits
      {-40000, "\x81\x40", 25536, 25536, 25536},
      {16, " ", 8, 16, 8},    // an empty box: its cell increment, Gray4 the height
      {16, "W", 30, 16, 30},  // Gray4 steps by the height whatever the glyph
      {16, "A", 8, 16, 8},
      {16, "z", 8, 16, 8},           // no glyph: half a cell single-byte
      {16, "\x88\xA0", 16, 16, 16},  // no glyph: a whole cell double-byte
      {17, "z", 8, 17, 8},
      {16, "\xEF\x00", 16, 16, 16},  // a lead byte before the end
  };
  for (const auto& c : cases) {
    font->SetFont(c.height, 0);
    Fill(0);
    EXPECT_EQ(font->DrawChar(&img, 0, 0, c.text, 0xFFFFFF), static_cast<std::int16_t>(c.drawChar))
        << c.height << c.text;
    EXPECT_EQ(font->DrawCharGray4(&img, 0, 0, c.text, 0xFFFFFF), static_cast<std::int16_t>(c.gray4));
    EXPECT_EQ(font->DrawCharGray4Once(&img, 0, 0, c.text, 0xFFFFFF), static_cast<std::int16_t>(c.gray4Once));
    if (c.text[0] != 'W' && c.text[0] != 'A') {
      EXPECT_EQ(Px(img, 0, 0), 0u) << "nothing drawn";
    }
  }
}

TEST_F(FontRendererTest, NeverReadsPastTheText) {
  // Exactly sized heap copies: ASan reports any read beyond them.
  auto one = std::make_unique<char[]>(1);
  one[0] = 'A';
  EXPECT_EQ(font->DrawChar(&img, 0, 0, one.get(), 0xFFFFFF), 8);
  auto lead = std::make_unique<char[]>(2);
  lead[0] = '\x81';
  lead[1] = '\0';
  EXPECT_EQ(font->DrawChar(&img, 0, 0, lead.get(), 0xFFFFFF), 16);
  EXPECT_EQ(font->DrawCharGray4Once(&img, 0, 0, lead.get(), 0xFFFFFF), 16);
  EXPECT_EQ(font->DrawChar(&img, 0, 0, nullptr, 0xFFFFFF), 0);
}

TEST_F(FontRendererTest, OversizedBitmapsAreNoGlyph) {
  // The 65,536-byte buffer holds 256 rows of 256; a row of 257 pads to 260.
  glyphs->AddGlyph('b', MakeGlyph(256, 256, 0, 12, 99, std::vector<std::uint8_t>(65536, kFull)));
  glyphs->AddGlyph('c', MakeGlyph(257, 256, 0, 12, 99, std::vector<std::uint8_t>(257 * 256, kFull)));
  glyphs->AddGlyph('d', MakeGlyph(300, 300, 0, 12, 99, std::vector<std::uint8_t>(90000, kFull)));
  EXPECT_EQ(font->DrawChar(&img, 0, 0, "b", 0xFFFFFF), 99);
  EXPECT_EQ(Px(img, 15, 15), 0xFEFEFEFEu);
  Fill(0);
  EXPECT_EQ(font->DrawChar(&img, 0, 0, "c", 0xFFFFFF), 8);
  EXPECT_EQ(font->DrawChar(&img, 0, 0, "d", 0xFFFFFF), 8);
  EXPECT_EQ(Px(img, 0, 0), 0u);
  // A glyph drawn after a large one sees a clean buffer.
  EXPECT_EQ(font->DrawChar(&img, 0, 0, "b", 0xFFFFFF), 99);
  Fill(0);
  font->DrawChar(&img, 0, 0, "A", 0xFFFFFF);
  EXPECT_EQ(Px(img, 1, 0), 0u);
  // Absurd heights from an in-text command: stored as given, drawn as far as possible.
  for (int h : {INT_MIN, -1, 0, 1, 100000, INT_MAX}) {
    font->SetFont(h, 0);
    EXPECT_EQ(font->height(), h);
    EXPECT_EQ(font->DrawChar(&img, 0, 0, "z", 0xFFFFFF), static_cast<std::int16_t>(h / 2));
  }
}

TEST_F(FontRendererTest, SetFontAsksForTheFace) {
  font->SetFont(22, 1);
  font->SetFont(12, 2);
  font->SetFont(24, -1);
  const auto& r = glyphs->requests();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].face, "Nsimsun");
  EXPECT_FALSE(r[0].vertical);
  EXPECT_EQ(r[0].height, 16);
  EXPECT_EQ(r[0].weight, 400);
  EXPECT_EQ(r[0].charSet, 128u);
  EXPECT_EQ(r[1].face, "Nsimsun");  // "@Nsimsun" reaches the source as vertical
  EXPECT_TRUE(r[1].vertical);
  EXPECT_EQ(r[1].height, 22);
  EXPECT_FALSE(r[2].vertical);  // only 1 is vertical
  EXPECT_FALSE(r[3].vertical);
  EXPECT_EQ(font->ascent(), 12);
  EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(FontRendererTest, FailedFontShowsOneBoxAndUsesTheDefault) {
  glyphs->FailFaces(5, false);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(font->SetFont(20 + i % 3, i % 2), 0);
  auto boxes = dialogs->boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "[5]");
  EXPECT_EQ(boxes[0].caption, "CreateFont");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].type, plat::MB_OK);
  // The failed requests are remembered: asking again does not ask the source.
  EXPECT_EQ(glyphs->requests().size(), 1u + 3 * 2);
  // Glyphs now come from the context's default font (16 px, horizontal).
  Fill(0);
  font->SetFont(20, 0);
  EXPECT_EQ(font->DrawChar(&img, 0, 0, "A", 0xFFFFFF), 8);
  EXPECT_EQ(Px(img, 0, 0), 0xFEFEFEFEu);
  EXPECT_EQ(font->DrawCharGray4(&img, 0, 0, "A", 0xFFFFFF), 20);
}

TEST_F(FontRendererTest, NoFontAtAllIsNoGlyph) {
  glyphs->FailFaces(0, true);
  font->SetFont(20, 0);
  font->SetFont(20, 0);
  ASSERT_EQ(dialogs->boxes().size(), 1u);
  EXPECT_EQ(dialogs->boxes()[0].text, "[0]");
  Fill(0);
  EXPECT_EQ(font->DrawChar(&img, 0, 0, "A", 0xFFFFFF), 10);
  EXPECT_EQ(font->DrawChar(&img, 0, 0, "\x88\x9F", 0xFFFFFF), 20);
  EXPECT_EQ(font->DrawCharGray4(&img, 0, 0, "A", 0xFFFFFF), 20);
  EXPECT_EQ(font->DrawCharGray4Once(&img, 0, 0, "A", 0xFFFFFF), 10);
  EXPECT_EQ(font->ascent(), 0);
  EXPECT_EQ(Px(img, 0, 0), 0u);
}

TEST_F(FontRendererTest, VerticalModel) {
  // Height 16 vertical: ascent 12, descent 4; the em box of a cell at (x, y)
  // covers columns [x - 4, x + 12) and rows [y + 12, y + 28).
  Image page;
  page.Create(nullptr, 64, 64, 32);
  // Double-byte: its vertical form, upright, shifted by (-descent, +ascent).
  glyphs->AddGlyph(0x8175, MakeGlyph(1, 1, 0, 12, 16, {kFull}));  // 「
  glyphs->AddVerticalForm(0x8175, MakeGlyph(2, 1, 5, 3, 16, {kFull, kHalf}));
  // Single-byte, turned clockwise: 2 wide, 3 high, origin (1, 10).
  glyphs->AddGlyph('L', MakeGlyph(2, 3, 1, 10, 8, {40, 60, 80, 100, kFull, 120}));
  font->SetFont(16, 1);
  EXPECT_EQ(font->DrawChar(&page, 20, 20, "\x81\x75", 0xFFFFFF), 16);
  // (x + 5 - 4, y + 12 - (3 - 12)) = (21, 41)
  EXPECT_EQ(Px(page, 21, 41), 0xFEFEFEFEu);
  EXPECT_EQ(Px(page, 22, 41), 0xBDBDBDBDu);
  page.Clear(0, nullptr);
  EXPECT_EQ(font->DrawChar(&page, 20, 20, "L", 0xFFFFFF), 16);
  // Turned: 3 wide, 2 high, origin (10 - 3, -1) = (7, -1); rot[i][j] = orig[2 - j][i],
  // so the full pixel orig[2][0] is rot[0][0] at (20 + 7, 20 + 12 + 1) = (27, 33).
  EXPECT_EQ(Px(page, 27, 33), 0xFEFEFEFEu);
  int drawn = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) drawn += Px(page, x, y) != 0;
  EXPECT_EQ(drawn, 6);
  EXPECT_NE(Px(page, 29, 34), 0u);  // rot[1][2] = orig[0][1]
  EXPECT_EQ(Px(page, 30, 33), 0u);
  EXPECT_EQ(font->DrawCharGray4(&page, 20, 20, "L", 0xFFFFFF), 16);
  EXPECT_EQ(font->DrawCharGray4Once(&page, 20, 20, "\x81\x75", 0xFFFFFF), 16);
}

TEST_F(FontRendererTest, OutlinedTextAndFontSwitchesRenderOnce) {
  const int before = glyphs->renders();
  for (int round = 0; round < 3; ++round) {
    font->SetFont(16, 0);
    for (int n = 0; n < 9; ++n) font->DrawChar(&img, n % 3, n / 3, "\x88\x9F", n == 8 ? 0xFFFFFF : 0x1F1F1F);
    font->SetFont(12, 0);
    for (int n = 0; n < 5; ++n) font->DrawChar(&img, 0, 0, "\x88\x9F", 0x1F1F1F);
  }
  EXPECT_EQ(glyphs->renders() - before, 2);  // once per height
  EXPECT_EQ(glyphs->requests().size(), 2u);
}

}  // namespace
