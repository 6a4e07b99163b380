// The glyph-outline service the glyph renderer asks for anti-aliased grey
// bitmaps of single CP932 characters: fonts made by CreateFont, a device
// context per window to select them into, its text metrics and
// GetGlyphOutline with 65 (GGO_GRAY8_BITMAP) or 17 (GGO_GRAY4_BITMAP) levels.
//
// The calls keep GDI's shape and numbers; behind them sits a GlyphSource
// (FreeType in the game, platform/freetype/; hand-made glyphs in tests,
// platform/fake/fake_glyphs.h). Rendered glyphs are cached per font (face,
// height, direction) and per code and grey depth, so selecting a font again
// and drawing a character nine times for an outline render it once.
//
// Vertical writing ("@" faces): double-byte characters use the face's
// vertical forms upright, single-byte ones are turned 90 degrees clockwise;
// both are placed so that the em box lies on columns [x - descent, x + ascent)
// and rows [y + ascent, y + ascent + height) for a cell at (x, y), and every
// character's cell increment is the font height.
//
// Main thread only, like the images it draws into.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

struct FontObject;
using HFONT = FontObject*;
struct GlyphContext;
using HGLYPHDC = GlyphContext*;

enum : UINT {
  GGO_METRICS = 0,
  GGO_GRAY4_BITMAP = 5,  // levels 0..16
  GGO_GRAY8_BITMAP = 6,  // levels 0..64
};
enum : DWORD { GDI_ERROR = 0xFFFFFFFFu };
enum : DWORD { SHIFTJIS_CHARSET = 128 };
enum : int { FW_NORMAL = 400 };

struct TEXTMETRIC {
  std::int32_t tmHeight = 0;
  std::int32_t tmAscent = 0;
  std::int32_t tmDescent = 0;
  std::int32_t tmAveCharWidth = 0;
  std::int32_t tmMaxCharWidth = 0;
};

struct GLYPHMETRICS {
  UINT gmBlackBoxX = 0;
  UINT gmBlackBoxY = 0;
  POINT gmptGlyphOrigin;  // left of the box from the pen, top of the box above the baseline
  std::int16_t gmCellIncX = 0;
  std::int16_t gmCellIncY = 0;
};

struct FIXED {
  WORD fract = 0;
  std::int16_t value = 0;
};
struct MAT2 {
  FIXED eM11, eM12, eM21, eM22;
};

// Null when the face cannot be served; GetLastFontError then tells why
// (the source's error code, or 0). Width, orientation and the precision,
// quality and pitch arguments do not change the glyphs.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face);
DWORD GetLastFontError();
// The default font of a context cannot be deleted (returns 0 for it).
BOOL DeleteObject(HFONT font);

// A context for glyph queries on a window; nothing is drawn through it. A new
// context has the default font selected: the source's fallback face at 16 px.
HGLYPHDC GetGlyphDC(HWND window);
int ReleaseGlyphDC(HWND window, HGLYPHDC dc);
// Returns the font selected before; null (and no change) for a null font.
HFONT SelectObject(HGLYPHDC dc, HFONT font);
BOOL GetTextMetrics(HGLYPHDC dc, TEXTMETRIC* metrics);

// Writes the glyph of `code` (a single byte, or lead * 256 + trail) into
// `buffer` in GDI's layout: black-box rows top-down, each padded to a multiple
// of 4 bytes, one level per byte. Returns the bytes written, the bytes needed
// when `size` is 0, or GDI_ERROR when there is no glyph or it does not fit.
// Only the identity transform is supported (`matrix` may be null).
DWORD GetGlyphOutline(HGLYPHDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                      const MAT2* matrix);

// ---- What a glyph source provides ----

// A font request as CreateFont received it, the face name without its "@".
struct FontRequest {
  int height = 0;
  int weight = FW_NORMAL;
  DWORD charSet = 0;
  bool vertical = false;  // the face name began with "@"
  std::string face;       // CP932 bytes
};

// One glyph as the source renders it upright: coverage 0..255, `width` bytes
// per row, rows top-down; origin and advance in pixels as in GLYPHMETRICS.
struct SourceGlyph {
  int width = 0;
  int height = 0;
  int originX = 0;
  int originY = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;
};

// A face at one size.
class GlyphFace {
 public:
  virtual ~GlyphFace() = default;
  virtual TEXTMETRIC Metrics() const = 0;
  // Renders `code`; with `verticalForm`, the face's vertical form of it where
  // it has one. False when there is no glyph, or its box would hold more than
  // `maxPixels` pixels (checked before anything that large is made).
  virtual bool Render(UINT code, bool verticalForm, std::size_t maxPixels, SourceGlyph* out) = 0;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // The face a request maps to, at the request's size: a positive height is
  // the cell height (ascender + descender), a negative one the em size, 0
  // means 16 px. Null when the face cannot be served, with the error code (or
  // 0) in `error`.
  virtual std::unique_ptr<GlyphFace> OpenFace(const FontRequest& request, int* error) = 0;
  // The face of a context's default font, at 16 px; null when there is none.
  virtual std::unique_ptr<GlyphFace> OpenDefaultFace() = 0;
};

// The installed source; without one, none (no faces).
GlyphSource& GetGlyphSource();
// Installs a source (null: the default again) and empties every cache; fonts
// and contexts made before must be gone.
void InstallGlyphSource(GlyphSource* source);

// The coverage-to-level rule of both grey depths (v 0..255).
inline int CoverageToGray8(int v) { return (64 * v + 127) / 255; }
inline int CoverageToGray4(int v) { return (16 * v + 127) / 255; }

}  // namespace plat
