// Hand-made glyphs for exact tests of the glyph renderer: every face serves
// the same bitmaps at every size, with metrics the test sets, and the source
// records what it was asked.
#pragma once
#include <map>
#include <vector>

#include "platform/fake/scoped_service.h"
#include "platform/glyphs.h"

namespace plat {

class FakeGlyphSource final : public GlyphSource {
 public:
  std::unique_ptr<GlyphFace> OpenFace(const FontRequest& request, int* error) override;
  std::unique_ptr<GlyphFace> OpenDefaultFace() override;

  // Glyphs by code (a byte, or lead * 256 + trail); a vertical form is served
  // for double-byte codes asked for upright in vertical writing.
  void AddGlyph(UINT code, const SourceGlyph& glyph) { glyphs_[code] = glyph; }
  void AddVerticalForm(UINT code, const SourceGlyph& glyph) { vertical_[code] = glyph; }

  // Ascent and descent of a face at a height (16 for 0, |h| when negative);
  // by default three quarters and one quarter of it.
  void SetMetrics(int ascent, int descent) { ascent_ = ascent, descent_ = descent; }
  // Codes without a glyph of their own are served a block of the cell's size
  // (a frame with a pattern of the code inside), so pictures show where text
  // went; off by default. Set it before the codes are first drawn: the glyph
  // service keeps the answers it got.
  void ServeBlockGlyphs(bool on) { blocks_ = on; }
  // Every face request fails with this code; the default face too when
  // `noDefault`.
  void FailFaces(int error, bool noDefault) { failError_ = error, noDefault_ = noDefault; }

  const std::vector<FontRequest>& requests() const { return requests_; }
  int renders() const { return renders_; }

 private:
  class Face;
  std::map<UINT, SourceGlyph> glyphs_, vertical_;
  int ascent_ = -1, descent_ = -1;
  int failError_ = -1;
  bool noDefault_ = false;
  bool blocks_ = false;
  std::vector<FontRequest> requests_;
  int renders_ = 0;
};

// A glyph of w x h coverage values (row by row), origin (ox, oy), advance.
SourceGlyph MakeGlyph(int w, int h, int ox, int oy, int advance, std::vector<std::uint8_t> coverage);

// Installs a FakeGlyphSource for the lifetime of the object.
using ScopedFakeGlyphs = ScopedService<FakeGlyphSource, &InstallGlyphSource>;

}  // namespace plat
