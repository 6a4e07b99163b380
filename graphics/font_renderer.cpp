#include "graphics/font_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/image.h"
#include "platform/msgbox.h"

FontRenderer* TheFontRenderer = nullptr;

namespace {

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

FontRenderer::FontRenderer(plat::HWND window) : window_(window), glyphBuffer_(new std::uint8_t[kGlyphBufferSize]()) {}

FontRenderer::~FontRenderer() {
  glyphBuffer_.reset();
  ReleaseContext();
  if (font_) plat::DeleteObject(font_);
  font_ = nullptr;
  window_ = nullptr;
}

void FontRenderer::ReleaseContext() {
  if (!dc_) return;
  if (previous_) plat::SelectObject(dc_, previous_);
  plat::ReleaseGlyphDC(window_, dc_);
  dc_ = nullptr;
  previous_ = nullptr;
}

int FontRenderer::SetFont(int height, int vertical) {
  ReleaseContext();
  if (font_) plat::DeleteObject(font_);
  height_ = height;
  const bool columns = vertical == 1;
  font_ = plat::CreateFont(height, height / 2, columns ? 2700 : 0, 0, plat::FW_NORMAL, 0, 0, 0, plat::SHIFTJIS_CHARSET,
                           0, 0, 0, 0, columns ? "@Nsimsun" : "Nsimsun");
  dc_ = plat::GetGlyphDC(window_);
  previous_ = plat::SelectObject(dc_, font_);
  metrics_ = {};
  plat::GetTextMetrics(dc_, &metrics_);
  if (font_) return 1;
  // Without a font of its own the context's default font draws; telling the
  // player once is enough (callers set fonts several times a frame).
  if (!failureShown_) {
    failureShown_ = true;
    char text[32];
    std::snprintf(text, sizeof text, "[%d]", static_cast<int>(plat::GetLastFontError()));
    plat::MessageBox(nullptr, text, "CreateFont", plat::MB_OK);
  }
  return 0;
}

std::int16_t FontRenderer::DrawChar(Image* dst, int x, int y, const char* text, std::uint32_t colour) {
  return Draw(dst, x, y, text, colour, plat::GGO_GRAY8_BITMAP, Blend::Twice, false);
}

std::int16_t FontRenderer::DrawCharGray4(Image* dst, int x, int y, const char* text, std::uint32_t colour) {
  return Draw(dst, x, y, text, colour, plat::GGO_GRAY4_BITMAP, Blend::Twice, true);
}

std::int16_t FontRenderer::DrawCharGray4Once(Image* dst, int x, int y, const char* text, std::uint32_t colour) {
  return Draw(dst, x, y, text, colour, plat::GGO_GRAY4_BITMAP, Blend::OnceColourOnly, false);
}

std::int16_t FontRenderer::Draw(Image* dst, int x, int y, const char* text, std::uint32_t colour, plat::UINT format,
                                Blend blend, bool advanceByHeight) {
  const auto fullHeight = static_cast<std::int16_t>(height_);
  if (!text) return advanceByHeight ? fullHeight : 0;
  // The second byte is read only after a lead byte, so a text is never read
  // past its terminating NUL.
  const auto b0 = static_cast<unsigned char>(text[0]);
  const bool doubleByte = IsLeadByte(b0);
  const auto b1 = doubleByte ? static_cast<unsigned char>(text[1]) : 0;
  if (b0 == 0x81 && b1 == 0x40) return fullHeight;  // the full-width space
  // No glyph (unmapped code, a lead byte before the end, too large a bitmap):
  // nothing drawn, a half or a whole cell.
  const auto noGlyph = advanceByHeight || doubleByte ? fullHeight : static_cast<std::int16_t>(height_ / 2);
  if (doubleByte && b1 == 0) return noGlyph;
  const plat::UINT code = doubleByte ? (b0 << 8 | b1) : b0;

  // The buffer starts each glyph zeroed; only what the last glyph wrote needs
  // clearing. DrawCharGray4 lets the service overwrite it.
  if (blend == Blend::OnceColourOnly || format == plat::GGO_GRAY8_BITMAP) {
    std::memset(glyphBuffer_.get(), 0, glyphBytesUsed_);
    glyphBytesUsed_ = 0;
  }
  static const plat::MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  plat::GLYPHMETRICS gm;
  const plat::DWORD bytes =
      plat::GetGlyphOutline(dc_, code, format, &gm, kGlyphBufferSize, glyphBuffer_.get(), &identity);
  if (bytes == plat::GDI_ERROR || bytes > kGlyphBufferSize) return noGlyph;
  glyphBytesUsed_ = std::max<std::size_t>(glyphBytesUsed_, bytes);
  const std::int16_t advance = advanceByHeight ? fullHeight : gm.gmCellIncX;

  const std::int64_t w = gm.gmBlackBoxX, h = gm.gmBlackBoxY, pitch = (w + 3) & ~std::int64_t{3};
  if (!dst || w == 0 || h == 0 || pitch * h > static_cast<std::int64_t>(bytes)) return advance;
  const std::int64_t left = static_cast<std::int64_t>(x) + gm.gmptGlyphOrigin.x;
  const std::int64_t top = static_cast<std::int64_t>(y) + metrics_.tmAscent - gm.gmptGlyphOrigin.y;
  // Clip the box to the image once; each row inside is contiguous.
  const std::int64_t j0 = std::max<std::int64_t>(0, -left), j1 = std::min<std::int64_t>(w, dst->Width() - left);
  const std::int64_t i0 = std::max<std::int64_t>(0, -top), i1 = std::min<std::int64_t>(h, dst->Height() - top);
  if (j0 >= j1 || i0 >= i1) return advance;
  // Rows are padded with level 0, which leaves pixels as they are: a row may
  // run on to the padding while the image row is long enough.
  std::int64_t count = j1 - j0;
  const std::int64_t padded = (count + 3) & ~std::int64_t{3};
  if (j0 + padded <= pitch && left + j0 + padded <= dst->Width()) count = padded;
  GlyphBlend g;
  g.pixels = dst->PixelAddress(static_cast<int>(left + j0), static_cast<int>(top + i0));
  if (!g.pixels) return advance;
  g.pixelPitch = dst->Pitch();
  g.levels = glyphBuffer_.get() + i0 * pitch + j0;
  g.levelPitch = pitch;
  g.count = static_cast<int>(count);
  g.rows = static_cast<int>(i1 - i0);
  g.colour = colour;
  g.step = format == plat::GGO_GRAY8_BITMAP ? 4 : 16;
  g.twice = blend == Blend::Twice;
  BlendGlyph(g);
  return advance;
}
