// The glyph renderer: puts single Shift-JIS characters into an image in a
// colour, blending the grey-level bitmap the glyph service returns into the
// image's 32-bit pixels. Callers keep the pen and add the 16-bit advance each
// call returns; outlined text is nine calls (eight neighbours in 0x1F1F1F,
// then the text colour at the pen).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/glyphs.h"
#include "platform/types.h"

class Image;

class FontRenderer {
 public:
  explicit FontRenderer(plat::HWND window);
  ~FontRenderer();
  FontRenderer(const FontRenderer&) = delete;
  FontRenderer& operator=(const FontRenderer&) = delete;

  // Selects the height and the direction; only vertical == 1 writes in
  // columns ("@Nsimsun"). Returns 1 when the renderer got a font of its own.
  int SetFont(int height, int vertical);

  // (x, y) is the top-left of the character cell; text points at the
  // character inside a NUL-terminated CP932 text; colour is 0x00RRGGBB.
  // 8-bit levels, blended twice into all four bytes; returns the cell
  // increment.
  std::int16_t DrawChar(Image* dst, int x, int y, const char* text, std::uint32_t colour);
  // 4-bit levels, blended twice into all four bytes; returns the height.
  std::int16_t DrawCharGray4(Image* dst, int x, int y, const char* text, std::uint32_t colour);
  // 4-bit levels, blended once into blue, green and red; alpha stays.
  std::int16_t DrawCharGray4Once(Image* dst, int x, int y, const char* text, std::uint32_t colour);

  int height() const { return height_; }
  int ascent() const { return metrics_.tmAscent; }

  static constexpr std::size_t kGlyphBufferSize = 65536;

 private:
  enum class Blend { Twice, OnceColourOnly };
  std::int16_t Draw(Image* dst, int x, int y, const char* text, std::uint32_t colour, plat::UINT format, Blend blend,
                    bool advanceByHeight);
  void ReleaseContext();

  plat::HFONT font_ = nullptr;
  std::int32_t height_ = 0;
  plat::HGLYPHDC dc_ = nullptr;
  plat::HFONT previous_ = nullptr;
  plat::TEXTMETRIC metrics_;
  plat::HWND window_ = nullptr;
  std::unique_ptr<std::uint8_t[]> glyphBuffer_;
  std::size_t glyphBytesUsed_ = 0;  // bytes the last glyph wrote; the rest of the buffer is zero
  bool failureShown_ = false;       // the "CreateFont" box is shown once, not on every SetFont
};

// One glyph blend: `rows` rows of `count` levels into pixels; step 4 for
// 8-bit levels, 16 for 4-bit ones; twice into all four bytes, or once into
// the colour bytes. The vector kernels give the scalar kernel's bytes
// exactly; Best is the fastest the machine has.
struct GlyphBlend {
  std::uint8_t* pixels = nullptr;
  std::ptrdiff_t pixelPitch = 0;
  const std::uint8_t* levels = nullptr;
  std::ptrdiff_t levelPitch = 0;
  int count = 0;
  int rows = 0;
  std::uint32_t colour = 0;
  std::uint32_t step = 4;
  bool twice = true;
};
enum class GlyphBlendKernel { Scalar, Sse2, Avx2, Best };
bool HasGlyphBlendKernel(GlyphBlendKernel kernel);
void BlendGlyph(const GlyphBlend& blend, GlyphBlendKernel kernel = GlyphBlendKernel::Best);

// The single renderer, made and deleted by the window procedure.
extern FontRenderer* TheFontRenderer;
