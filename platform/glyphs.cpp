#include "platform/glyphs.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace plat {
namespace {

constexpr std::size_t kMaxGlyphBytes = 65536;       // the largest bitmap a glyph may have
constexpr std::size_t kMaxCachedBytes = 32u << 20;  // all cached bitmaps together
constexpr std::size_t kMaxIdleStrikes = 24;         // fonts kept while no handle uses them

// One glyph at one grey depth, ready to be copied out.
struct CachedGlyph {
  bool present = false;
  GLYPHMETRICS metrics;
  std::vector<std::uint8_t> bits;
};

// What a cached glyph costs, its bookkeeping included.
std::size_t CostOf(const CachedGlyph& g) { return g.bits.size() + 64; }

// A face at one size and direction with the glyphs rendered from it so far.
struct Strike {
  bool vertical = false;
  std::unique_ptr<GlyphFace> face;  // null when the face could not be served
  int error = 0;
  TEXTMETRIC metrics;
  std::unordered_map<std::uint32_t, CachedGlyph> glyphs;  // code | format << 16
  std::uint64_t lastUse = 0;
};

using StrikeKey = std::tuple<std::string, int, int, DWORD, bool>;

GlyphSource* installed = nullptr;
// Fonts share their strike; a strike no font uses stays for a while.
std::map<StrikeKey, std::shared_ptr<Strike>> strikes;
std::unique_ptr<Strike> defaultStrike;
std::size_t cachedBytes = 0;
std::uint64_t useClock = 0;
DWORD lastError = 0;

}  // namespace

struct FontObject {
  std::shared_ptr<Strike> strike;  // null for the default font, whose strike is made on first use
  int selections = 0;
};

struct GlyphContext {
  HFONT font = nullptr;
};

namespace {

FontObject stockDefaultFont;

void OpenStrike(Strike& s, std::unique_ptr<GlyphFace> face) {
  s.face = std::move(face);
  if (s.face) s.metrics = s.face->Metrics();
}

Strike& DefaultStrike() {
  if (!defaultStrike) {
    defaultStrike = std::make_unique<Strike>();
    OpenStrike(*defaultStrike, GetGlyphSource().OpenDefaultFace());
  }
  return *defaultStrike;
}

Strike& StrikeOf(HFONT font) { return font->strike ? *font->strike : DefaultStrike(); }

// Keeps the unused fonts few: the oldest unused ones go first.
void TrimIdleStrikes() {
  std::vector<decltype(strikes)::iterator> idle;
  for (auto it = strikes.begin(); it != strikes.end(); ++it)
    if (it->second.use_count() == 1) idle.push_back(it);
  if (idle.size() <= kMaxIdleStrikes) return;
  std::sort(idle.begin(), idle.end(), [](auto a, auto b) { return a->second->lastUse < b->second->lastUse; });
  for (std::size_t i = 0; i + kMaxIdleStrikes < idle.size(); ++i) {
    for (auto& [key, g] : idle[i]->second->glyphs) cachedBytes -= CostOf(g);
    strikes.erase(idle[i]);
  }
}

void DropAllGlyphs() {
  for (auto& [key, s] : strikes) s->glyphs.clear();
  if (defaultStrike) defaultStrike->glyphs.clear();
  cachedBytes = 0;
}

// Turns a glyph 90 degrees clockwise about the pen: rot[i][j] = orig[H-1-j][i].
void TurnClockwise(SourceGlyph& g) {
  std::vector<std::uint8_t> turned(g.coverage.size());
  const int w = g.height, h = g.width;
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) turned[i * w + j] = g.coverage[(g.height - 1 - j) * g.width + i];
  const int ox = g.originY - g.height, oy = -g.originX;
  g.coverage.swap(turned);
  g.width = w;
  g.height = h;
  g.originX = ox;
  g.originY = oy;
}

bool SaneGlyph(const SourceGlyph& g) {
  return g.width >= 0 && g.height >= 0 && g.width <= 0xFFFF && g.height <= 0xFFFF &&
         g.coverage.size() == static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height) &&
         g.coverage.size() <= kMaxGlyphBytes;
}

CachedGlyph Render(Strike& s, UINT code, UINT format) {
  CachedGlyph out;
  SourceGlyph g;
  const bool doubleByte = code > 0xFF;
  if (!s.face || !s.face->Render(code, s.vertical && doubleByte, kMaxGlyphBytes, &g) || !SaneGlyph(g)) return out;
  if (s.vertical) {
    if (doubleByte) {
      g.originX -= s.metrics.tmDescent;
      g.originY -= s.metrics.tmAscent;
    } else {
      TurnClockwise(g);
    }
    g.advance = s.metrics.tmHeight;
  }
  const std::size_t pitch = (static_cast<std::size_t>(g.width) + 3) & ~std::size_t{3};
  if (pitch * g.height > kMaxGlyphBytes) return out;
  out.present = true;
  out.metrics.gmBlackBoxX = g.width;
  out.metrics.gmBlackBoxY = g.height;
  out.metrics.gmptGlyphOrigin = {g.originX, g.originY};
  out.metrics.gmCellIncX = static_cast<std::int16_t>(g.advance);
  out.bits.assign(pitch * g.height, 0);
  auto level = format == GGO_GRAY8_BITMAP ? CoverageToGray8 : CoverageToGray4;
  for (int i = 0; i < g.height; ++i)
    for (int j = 0; j < g.width; ++j)
      out.bits[i * pitch + j] = static_cast<std::uint8_t>(level(g.coverage[i * g.width + j]));
  return out;
}

const CachedGlyph& Lookup(Strike& s, UINT code, UINT format) {
  const std::uint32_t key = code | format << 16;
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return it->second;
  CachedGlyph g = Render(s, code, format);
  if (cachedBytes + CostOf(g) > kMaxCachedBytes) DropAllGlyphs();
  cachedBytes += CostOf(g);
  return s.glyphs.emplace(key, std::move(g)).first->second;
}

}  // namespace

// Before a backend is installed there are no faces: text draws nothing.
class NoGlyphSource final : public GlyphSource {
 public:
  std::unique_ptr<GlyphFace> OpenFace(const FontRequest&, int* error) override {
    if (error) *error = 0;
    return nullptr;
  }
  std::unique_ptr<GlyphFace> OpenDefaultFace() override { return nullptr; }
};

GlyphSource& GetGlyphSource() {
  static NoGlyphSource none;
  return installed ? *installed : none;
}

void InstallGlyphSource(GlyphSource* source) {
  // Fonts still alive keep their strike, emptied: they draw nothing rather
  // than reach the old source.
  for (auto& [key, s] : strikes) {
    s->face.reset();
    s->glyphs.clear();
  }
  strikes.clear();
  defaultStrike.reset();
  cachedBytes = 0;
  installed = source;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face) {
  FontRequest request;
  request.height = height;
  request.weight = weight;
  request.charSet = charSet;
  request.face = face ? face : "";
  if (!request.face.empty() && request.face[0] == '@') {
    request.vertical = true;
    request.face.erase(0, 1);
  }
  StrikeKey key{request.face, request.height, request.weight, request.charSet, request.vertical};
  auto& slot = strikes[key];
  std::shared_ptr<Strike> s = slot;
  if (!s) {
    s = slot = std::make_shared<Strike>();
    s->vertical = request.vertical;
    int error = 0;
    OpenStrike(*s, GetGlyphSource().OpenFace(request, &error));
    s->error = error;
    TrimIdleStrikes();
  }
  s->lastUse = ++useClock;
  if (!s->face) {
    // Failures are kept too, so that asking again costs nothing.
    lastError = static_cast<DWORD>(s->error);
    return nullptr;
  }
  return new FontObject{std::move(s), 0};
}

DWORD GetLastFontError() { return lastError; }

BOOL DeleteObject(HFONT font) {
  if (!font || font == &stockDefaultFont || font->selections > 0) return 0;
  delete font;
  return 1;
}

HGLYPHDC GetGlyphDC(HWND) {
  ++stockDefaultFont.selections;
  return new GlyphContext{&stockDefaultFont};
}

int ReleaseGlyphDC(HWND, HGLYPHDC dc) {
  if (!dc) return 0;
  --dc->font->selections;
  delete dc;
  return 1;
}

HFONT SelectObject(HGLYPHDC dc, HFONT font) {
  if (!dc || !font) return nullptr;
  HFONT previous = dc->font;
  --previous->selections;
  ++font->selections;
  dc->font = font;
  return previous;
}

BOOL GetTextMetrics(HGLYPHDC dc, TEXTMETRIC* metrics) {
  if (!dc || !metrics) return 0;
  Strike& s = StrikeOf(dc->font);
  *metrics = s.metrics;
  return s.face ? 1 : 0;
}

DWORD GetGlyphOutline(HGLYPHDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                      const MAT2*) {
  if (!dc || !metrics || code > 0xFFFF || (format != GGO_GRAY8_BITMAP && format != GGO_GRAY4_BITMAP)) return GDI_ERROR;
  const CachedGlyph& g = Lookup(StrikeOf(dc->font), code, format);
  if (!g.present) return GDI_ERROR;
  *metrics = g.metrics;
  const DWORD bytes = static_cast<DWORD>(g.bits.size());
  if (size == 0) return bytes;
  if (!buffer || size < bytes) return GDI_ERROR;
  if (bytes) std::memcpy(buffer, g.bits.data(), bytes);
  return bytes;
}

}  // namespace plat
