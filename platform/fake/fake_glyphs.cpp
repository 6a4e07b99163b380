/*
 * Serves glyph bitmaps from tables filled by the test instead of from a font. Each face keeps a
 * reference to its source and looks glyphs up there at every Render, so the source must outlive
 * its faces and glyphs added later still show. A face's height affects only its metrics and the
 * generated blocks.
 */
#include "platform/fake/fake_glyphs.h"

#include <algorithm>
#include <cstdlib>

namespace plat {

namespace {

// A frame one pixel inside the cell (half a cell wide for a one-byte code),
// with every fourth pixel of a diagonal pattern that the code shifts lit.
SourceGlyph BlockGlyph(UINT code, int height, int ascent) {
  // At height 16 a one-byte code has a cell 8 wide and a frame of 6 x 14, a double-byte code a
  // cell 16 wide and a frame of 14 x 14. The lower bound of 1 keeps tiny heights from giving an
  // empty bitmap.
  const int cellWidth = code > 0xFF ? height : height / 2;
  const int w = std::max(1, cellWidth - 2), h = std::max(1, height - 2);
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * h);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const bool edge = i == 0 || j == 0 || i == h - 1 || j == w - 1;
      const bool inside = (static_cast<UINT>(i + 2 * j) + code) % 4 == 0;
      coverage[static_cast<std::size_t>(i) * w + j] = edge ? 255 : inside ? 160 : 0;
    }
  return MakeGlyph(w, h, 1, ascent - 1, cellWidth, std::move(coverage));
}

}  // namespace

class FakeGlyphSource::Face final : public GlyphFace {
 public:
  Face(FakeGlyphSource& source, int height) : source_(source) {
    // Widened before taking the absolute value, since the lowest int has no positive counterpart.
    const int h = height == 0 ? 16 : static_cast<int>(std::llabs(static_cast<long long>(height)) & 0x7FFFFFFF);
    height_ = std::min(h, 4096);
    // Subtracting the rounded quarter makes the two defaults add up to the height: 18 gives 14 and
    // 4. A negative setting means the default.
    metrics_.tmAscent = source.ascent_ >= 0 ? source.ascent_ : h - h / 4;
    metrics_.tmDescent = source.descent_ >= 0 ? source.descent_ : h / 4;
    metrics_.tmHeight = metrics_.tmAscent + metrics_.tmDescent;
    metrics_.tmAveCharWidth = h / 2;
    metrics_.tmMaxCharWidth = h;
  }
  TEXTMETRIC Metrics() const override { return metrics_; }
  bool Render(UINT code, bool verticalForm, std::size_t maxPixels, SourceGlyph* out) override {
    ++source_.renders_;
    // The vertical form comes first, then the upright glyph, then a block if blocks are on and the
    // square cell fits `maxPixels`.
    auto v = source_.vertical_.find(code);
    if (verticalForm && v != source_.vertical_.end()) {
      *out = v->second;
    } else {
      auto g = source_.glyphs_.find(code);
      if (g != source_.glyphs_.end()) {
        *out = g->second;
      } else if (source_.blocks_ && static_cast<std::size_t>(height_) * height_ <= maxPixels) {
        *out = BlockGlyph(code, height_, metrics_.tmAscent);
      } else {
        return false;
      }
    }
    // A stored glyph over the limit is refused too, though `out` has been filled by then.
    return out->coverage.size() <= maxPixels;
  }

 private:
  FakeGlyphSource& source_;
  TEXTMETRIC metrics_;
  int height_ = 16;
};

std::unique_ptr<GlyphFace> FakeGlyphSource::OpenFace(const FontRequest& request, int* error) {
  requests_.push_back(request);
  // Recorded above even when it fails; -1 means no failure is set, so 0 also counts as an error
  // code.
  if (failError_ >= 0) {
    *error = failError_;
    return nullptr;
  }
  *error = 0;
  return std::make_unique<Face>(*this, request.height);
}

std::unique_ptr<GlyphFace> FakeGlyphSource::OpenDefaultFace() {
  if (noDefault_) return nullptr;
  return std::make_unique<Face>(*this, 16);
}

SourceGlyph MakeGlyph(int w, int h, int ox, int oy, int advance, std::vector<std::uint8_t> coverage) {
  SourceGlyph g;
  g.width = w;
  g.height = h;
  g.originX = ox;
  g.originY = oy;
  g.advance = advance;
  g.coverage = std::move(coverage);
  // Missing coverage is filled with 0 and any surplus is cut, so the size matches w x h.
  g.coverage.resize(static_cast<std::size_t>(w) * h);
  return g;
}

}  // namespace plat
