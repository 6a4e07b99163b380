/*
 * Serves glyph bitmaps in two layers: one FontFileFace per font file, shared by any number of
 * FreeTypeFace objects that each hold their own FT_Size. Opening a face maps its name to a family,
 * finds the file, loads it once and sizes it; Render then goes from CP932 code to Unicode, glyph
 * index, outline and finally 8-bit coverage. Because sizes share one FT_Face, a size must be
 * activated before each use of the face. Lookups and loaded files are cached in FreeTypeSource,
 * which has to outlive the faces it hands out.
 */
#include "platform/freetype/freetype_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/freetype/cp932_table.h"
#include "platform/freetype/font_lookup.h"

namespace plat {
namespace {

// Unhinted outlines and no embedded bitmaps: the shapes depend only on the
// font file, never on hinting engines or the machine's font settings.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;
constexpr int kDefaultHeight = 16;
constexpr std::int64_t kMaxPixelSize = 8192;  // beyond this no glyph fits the buffer anyway

// Rounds 26.6 fixed point to whole pixels, halves away from zero: 96 (1.5) gives 2 and -96 gives
// -2, where a plain add and shift would give -1.
std::int64_t Round26_6(std::int64_t v) { return v >= 0 ? (v + 32) >> 6 : -((-v + 32) >> 6); }

// One font file, opened once for the process, with the vertical forms looked
// up in it so far.
class FontFileFace {
 public:
  // HarfBuzz takes its own reference to the FT_Face, so the destructor releases both HarfBuzz
  // objects and then this class's reference. The members must stay declared in this order, as each
  // is built from the one before.
  FontFileFace(FT_Face face)
      : face_(face), hbFace_(hb_ft_face_create_referenced(face)), hbFont_(hb_font_create(hbFace_)) {}
  ~FontFileFace() {
    hb_font_destroy(hbFont_);
    hb_face_destroy(hbFace_);
    FT_Done_Face(face_);
  }
  FontFileFace(const FontFileFace&) = delete;
  FontFileFace& operator=(const FontFileFace&) = delete;

  FT_Face face() const { return face_; }

  // The glyph HarfBuzz picks for `c` in top-to-bottom Japanese text (the
  // face's 'vert' substitution), or the plain glyph when there is none.
  FT_UInt VerticalGlyph(char32_t c, FT_UInt plain) {
    auto it = vertical_.find(c);
    if (it != vertical_.end()) return it->second;
    FT_UInt glyph = plain;
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(&c), 1, 0, 1);
    hb_buffer_set_direction(buf, HB_DIRECTION_TTB);
    hb_buffer_set_script(buf, HB_SCRIPT_KATAKANA);
    hb_buffer_set_language(buf, hb_language_from_string("ja", -1));
    hb_shape(hbFont_, buf, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    // After shaping, `codepoint` holds a glyph index, and 0 is the missing glyph. Anything but one
    // real glyph keeps the plain form, and that answer is cached too.
    if (count == 1 && info[0].codepoint != 0) glyph = info[0].codepoint;
    hb_buffer_destroy(buf);
    vertical_.emplace(c, glyph);
    return glyph;
  }

 private:
  FT_Face face_;
  hb_face_t* hbFace_;
  hb_font_t* hbFont_;
  std::unordered_map<char32_t, FT_UInt> vertical_;
};

// One font file at one pixel size.
class FreeTypeFace final : public GlyphFace {
 public:
  // A size that cannot be set leaves `size_` null: the object still exists, but Render refuses
  // every code.
  FreeTypeFace(FontFileFace& file, int height) : file_(file) { SetSize(height); }
  ~FreeTypeFace() override {
    if (size_) FT_Done_Size(size_);
  }

  TEXTMETRIC Metrics() const override { return metrics_; }

  bool Render(UINT code, bool verticalForm, std::size_t maxPixels, SourceGlyph* out) override {
    const char32_t c = Cp932ToUnicode(code);
    FT_Face face = file_.face();
    FT_UInt glyph = c ? FT_Get_Char_Index(face, c) : 0;
    if (!size_ || glyph == 0) return false;
    if (verticalForm) glyph = file_.VerticalGlyph(c, glyph);
    // Another FreeTypeFace may have used the shared face last, so without the activation the
    // outline would load at that one's size.
    if (FT_Activate_Size(size_) || FT_Load_Glyph(face, glyph, kLoadFlags)) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // Bounds the bitmap before FreeType allocates it. Division truncates toward zero, and the
    // extra 1 makes up for a negative xMin: from -10 to 130 gives 3 - 0 + 1 = 4 columns, just what
    // pixels -1 to 2 need.
    const std::int64_t w =
        (static_cast<std::int64_t>(box.xMax) + 63) / 64 - static_cast<std::int64_t>(box.xMin) / 64 + 1;
    const std::int64_t h =
        (static_cast<std::int64_t>(box.yMax) + 63) / 64 - static_cast<std::int64_t>(box.yMin) / 64 + 1;
    if (w * h > static_cast<std::int64_t>(maxPixels)) return false;  // generous: the rendered box is never larger
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return false;
    const FT_Bitmap& bm = slot->bitmap;
    if (static_cast<std::size_t>(bm.width) * bm.rows > maxPixels) return false;
    out->width = static_cast<int>(bm.width);
    out->height = static_cast<int>(bm.rows);
    out->originX = slot->bitmap_left;
    out->originY = slot->bitmap_top;
    out->advance = static_cast<int>(Round26_6(slot->advance.x));
    out->coverage.resize(static_cast<std::size_t>(bm.width) * bm.rows);
    for (unsigned i = 0; i < bm.rows; ++i) {
      // Output rows are packed without padding, top row first. With a negative pitch the bottom
      // row comes first in memory, so row 0 is read from the end.
      const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(i) * bm.pitch
                                               : bm.buffer + static_cast<std::ptrdiff_t>(bm.rows - 1 - i) * -bm.pitch;
      // A blank glyph such as a space has no coverage to index, yet still succeeds with its
      // advance.
      if (bm.width) std::memcpy(&out->coverage[static_cast<std::size_t>(i) * bm.width], row, bm.width);
    }
    return true;
  }

 private:
  // A positive height is the cell height (ascender + descender), as GDI takes
  // it; a negative one the em size; 0 is 16 px.
  void SetSize(int height) {
    FT_Face face = file_.face();
    // Widened before taking the absolute value, because the lowest int has no positive
    // counterpart.
    const std::int64_t h = height == 0 ? kDefaultHeight : std::llabs(static_cast<std::int64_t>(height));
    const std::int64_t cell = static_cast<std::int64_t>(face->ascender) - face->descender;
    std::int64_t em26_6 = h * 64;
    // Scales the em so that the whole cell fits the height. With ascender 900, descender -300 and
    // 1000 units per em, height 24 gives (1536000 + 600) / 1200 = 1280, a 20 px em; height -24
    // would give a 24 px em.
    if (height >= 0 && cell > 0) em26_6 = (h * 64 * face->units_per_EM + cell / 2) / cell;
    if (em26_6 <= 0 || em26_6 > kMaxPixelSize * 64) return;
    if (FT_New_Size(face, &size_)) {
      size_ = nullptr;
      return;
    }
    // FT_Set_Char_Size changes the active size, so activation comes first or another face's size
    // would be altered. At 72 dpi a point equals a pixel. On failure the pointer is cleared so the
    // destructor does not release it again.
    if (FT_Activate_Size(size_) || FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em26_6), 72, 72)) {
      FT_Done_Size(size_);
      size_ = nullptr;
      return;
    }
    const FT_Fixed ys = size_->metrics.y_scale, xs = size_->metrics.x_scale;
    metrics_.tmAscent = static_cast<std::int32_t>(Round26_6(FT_MulFix(face->ascender, ys)));
    metrics_.tmDescent = static_cast<std::int32_t>(Round26_6(FT_MulFix(-face->descender, ys)));
    // Summed from the rounded parts, so ascent and descent always add up to the height.
    metrics_.tmHeight = metrics_.tmAscent + metrics_.tmDescent;
    metrics_.tmMaxCharWidth = static_cast<std::int32_t>(Round26_6(FT_MulFix(face->max_advance_width, xs)));
    // Half an em stands in for the average; no glyphs are measured.
    metrics_.tmAveCharWidth = static_cast<std::int32_t>(Round26_6(FT_MulFix(face->units_per_EM / 2, xs)));
  }

  FontFileFace& file_;
  FT_Size size_ = nullptr;
  TEXTMETRIC metrics_;
};

class FreeTypeSource final : public GlyphSource {
 public:
  // Null with `*error` 0 means the family is not installed or the font is not scalable; a FreeType
  // failure puts its code there.
  std::unique_ptr<GlyphFace> OpenFace(const FontRequest& request, int* error) override {
    *error = 0;
    const std::string family = FamilyForFace(request.face);
    auto found = families_.find(family);
    // A family that was not found is stored as an empty entry, so fontconfig is asked once per
    // name.
    if (found == families_.end()) found = families_.emplace(family, FindFamily(family)).first;
    if (!found->second) return nullptr;
    FontFileFace* file = Load(*found->second, error);
    if (!file) return nullptr;
    return std::make_unique<FreeTypeFace>(*file, request.height);
  }

  std::unique_ptr<GlyphFace> OpenDefaultFace() override {
    // The flag tells "not searched yet" from "searched and found nothing", which an empty
    // `fallback_` alone cannot.
    if (!fallbackLooked_) {
      fallback_ = FindJapaneseFont();
      fallbackLooked_ = true;
    }
    int error = 0;
    FontFileFace* file = fallback_ ? Load(*fallback_, &error) : nullptr;
    if (!file) return nullptr;
    return std::make_unique<FreeTypeFace>(*file, kDefaultHeight);
  }

 private:
  FontFileFace* Load(const FontFile& f, int* error) {
    // The index is part of the key because one collection file can hold several faces.
    const std::string key = f.path + '#' + std::to_string(f.index);
    auto it = files_.find(key);
    if (it != files_.end()) return it->second.get();
    if (!library_) {
      if (FT_Error e = FT_Init_FreeType(&library_)) {
        // Left null so that the next Load tries again; a file that fails to open is likewise not
        // remembered.
        library_ = nullptr;
        *error = e;
        return nullptr;
      }
    }
    FT_Face face = nullptr;
    if (FT_Error e = FT_New_Face(library_, f.path.c_str(), f.index, &face)) {
      *error = e;
      return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    // Faces keep references to this object, which stays put as the map grows because the map holds
    // only a pointer to it.
    return files_.emplace(key, std::make_unique<FontFileFace>(face)).first->second.get();
  }

  FT_Library library_ = nullptr;
  std::map<std::string, std::unique_ptr<FontFileFace>> files_;
  std::map<std::string, std::optional<FontFile>> families_;
  std::optional<FontFile> fallback_;
  bool fallbackLooked_ = false;
};

}  // namespace

GlyphSource& FreeTypeGlyphs() {
  // Never destroyed: cached fonts elsewhere hold sizes of its faces until exit.
  static FreeTypeSource* source = new FreeTypeSource;
  return *source;
}

// Cheap at start-up: FreeType and fontconfig are first touched when a face is opened.
void InstallFreeTypeGlyphs() { InstallGlyphSource(&FreeTypeGlyphs()); }

}  // namespace plat
