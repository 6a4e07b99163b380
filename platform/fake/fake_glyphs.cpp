#include "platform/fake/fake_glyphs.h"

#include <cstdlib>

namespace plat {

class FakeGlyphSource::Face final : public GlyphFace {
 public:
  Face(FakeGlyphSource& source, int height) : source_(source) {
    const int h = height == 0 ? 16 : static_cast<int>(std::llabs(static_cast<long long>(height)) & 0x7FFFFFFF);
    metrics_.tmAscent = source.ascent_ >= 0 ? source.ascent_ : h - h / 4;
    metrics_.tmDescent = source.descent_ >= 0 ? source.descent_ : h / 4;
    metrics_.tmHeight = metrics_.tmAscent + metrics_.tmDescent;
    metrics_.tmAveCharWidth = h / 2;
    metrics_.tmMaxCharWidth = h;
  }
  TEXTMETRIC Metrics() const override { return metrics_; }
  bool Render(UINT code, bool verticalForm, std::size_t maxPixels, SourceGlyph* out) override {
    ++source_.renders_;
    auto v = source_.vertical_.find(code);
    if (verticalForm && v != source_.vertical_.end()) {
      *out = v->second;
    } else {
      auto g = source_.glyphs_.find(code);
      if (g == source_.glyphs_.end()) return false;
      *out = g->second;
    }
    return out->coverage.size() <= maxPixels;
  }

 private:
  FakeGlyphSource& source_;
  TEXTMETRIC metrics_;
};

std::unique_ptr<GlyphFace> FakeGlyphSource::OpenFace(const FontRequest& request, int* error) {
  requests_.push_back(request);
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
  g.coverage.resize(static_cast<std::size_t>(w) * h);
  return g;
}

}  // namespace plat
