// Glyph drawing from the glyph cache against bare FreeType loading and
// rendering the same glyphs of IPAGothic.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/ratio.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/freetype/cp932_table.h"
#include "platform/freetype/font_lookup.h"
#include "platform/freetype/freetype_glyphs.h"
#include "platform/text.h"

namespace {

// 40 characters of kanji and kana.
const std::string kLine =
    plat::Utf8ToCp932("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじ");

std::vector<std::string> Chars(const std::string& cp932) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < cp932.size();) {
    const auto b = static_cast<unsigned char>(cp932[i]);
    const std::size_t n = ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) ? 2 : 1;
    out.push_back(cp932.substr(i, n));
    i += n;
  }
  return out;
}

std::uint32_t Code(const std::string& c) {
  return c.size() == 2 ? static_cast<unsigned char>(c[0]) << 8 | static_cast<unsigned char>(c[1])
                       : static_cast<unsigned char>(c[0]);
}

// Message text as the play screen draws it: the eight neighbours in 0x1F1F1F,
// then white at the pen.
int DrawOutlined(FontRenderer& font, Image& img, int x, int y, const char* c) {
  static const int dx[] = {-1, 0, 1, -1, 1, -1, 0, 1}, dy[] = {-1, -1, -1, 0, 0, 1, 1, 1};
  for (int n = 0; n < 8; ++n) font.DrawChar(&img, x + dx[n], y + dy[n], c, 0x1F1F1F);
  return font.DrawChar(&img, x, y, c, 0xFFFFFF);
}

struct Fixture {
  FontRenderer font{nullptr};
  Image img;
  std::vector<std::string> chars = Chars(kLine);
  Fixture() {
    plat::InstallFreeTypeGlyphs();
    font.SetFont(26, 0);
    img.Create(nullptr, 1100, 600, 32);  // the whole line fits
  }
};

void BM_OutlinedLineCached(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    int x = 10;
    for (const auto& c : f.chars) x += DrawOutlined(f.font, f.img, x, 100, c.c_str());
    benchmark::DoNotOptimize(f.img.PixelAddress(0, 0));
  }
  state.counters["chars"] = static_cast<double>(f.chars.size());
}

// IPAGothic opened with bare FreeType, rendering as the glyph service does.
struct BareFace {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit BareFace(benchmark::State& state) {
    auto file = plat::FindFamily("IPAGothic");
    if (!file || FT_Init_FreeType(&lib) || FT_New_Face(lib, file->path.c_str(), file->index, &face)) {
      state.SkipWithError("IPAGothic not available");
      face = nullptr;
    }
  }
  ~BareFace() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  void Render(char32_t u) {
    FT_Load_Char(face, u, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
    benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
  }
};

std::vector<char32_t> Unicode(const std::string& cp932) {
  std::vector<char32_t> out;
  for (const auto& c : Chars(cp932)) out.push_back(plat::Cp932ToUnicode(Code(c)));
  return out;
}

// Bare FreeType: load and render each glyph, `renders` times per character.
void BareFreeType(benchmark::State& state, int renders) {
  BareFace bare(state);
  if (!bare.face) return;
  FT_Set_Pixel_Sizes(bare.face, 0, 26);
  const auto text = Unicode(kLine);
  for (auto _ : state)
    for (char32_t u : text)
      for (int n = 0; n < renders; ++n) bare.Render(u);
}
// What drawing without the cache costs: nine renders a character.
void BM_OutlinedLineBareFreeType(benchmark::State& state) { BareFreeType(state, 9); }
// Stricter: each glyph rendered once, no blending at all.
void BM_LineBareFreeTypeOnce(benchmark::State& state) { BareFreeType(state, 1); }

// A page of 250 characters at 26 px with a ruby reading (three characters at
// 12 px) every 25 characters, switching the font around each ruby. Plain, as
// the backlog and previews draw (one call a character), or outlined as the
// message window types and rebuilds it (nine calls, five for ruby).
void PageWithRuby(benchmark::State& state, bool outlined) {
  Fixture f;
  const auto ruby = Chars(plat::Utf8ToCp932("わがは"));
  static const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
  for (auto _ : state) {
    int x = 84, y = 40;
    for (int i = 0; i < 250; ++i) {
      const char* c = f.chars[i % f.chars.size()].c_str();
      x += outlined ? DrawOutlined(f.font, f.img, x, y, c) : f.font.DrawChar(&f.img, x, y, c, 0xFFFFFF);
      if (x > 740) x = 84, y += 40;
      if (i % 25 == 24) {
        f.font.SetFont(12, 0);
        int rx = x - 40;
        for (const auto& r : ruby) {
          if (outlined)
            for (int n = 0; n < 4; ++n) f.font.DrawChar(&f.img, rx + dx[n], y - 12 + dy[n], r.c_str(), 0x1F1F1F);
          rx += f.font.DrawChar(&f.img, rx, y - 12, r.c_str(), 0xFFFFFF);
        }
        f.font.SetFont(26, 0);
      }
    }
    benchmark::DoNotOptimize(f.img.PixelAddress(0, 0));
  }
}
void BM_PageWithRuby(benchmark::State& state) { PageWithRuby(state, false); }
void BM_PageWithRubyOutlined(benchmark::State& state) { PageWithRuby(state, true); }

// Switching to the ruby height and back, as a page does around each ruby.
void BM_SetFontSwitch(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.font.SetFont(12, 0);
    f.font.SetFont(26, 0);
  }
}

// The same page's glyphs (250 + 30) loaded and rendered once each by FreeType.
void BM_PageBareFreeTypeOnce(benchmark::State& state) {
  BareFace bare(state);
  if (!bare.face) return;
  const auto text = Unicode(kLine), ruby = Unicode(plat::Utf8ToCp932("わがは"));
  for (auto _ : state) {
    FT_Set_Pixel_Sizes(bare.face, 0, 26);
    for (int i = 0; i < 250; ++i) {
      bare.Render(text[i % text.size()]);
      if (i % 25 == 24) {
        FT_Set_Pixel_Sizes(bare.face, 0, 12);
        for (char32_t r : ruby) bare.Render(r);
        FT_Set_Pixel_Sizes(bare.face, 0, 26);
      }
    }
  }
}

BENCHMARK(BM_OutlinedLineCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlinedLineBareFreeType)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineBareFreeTypeOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageWithRuby)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageWithRubyOutlined)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetFontSwitch);
BENCHMARK(BM_PageBareFreeTypeOnce)->Unit(benchmark::kMicrosecond);

const bool registered = [] {
  bench::AddRatio("font_outlined_line_vs_freetype_nine_renders", "BM_OutlinedLineBareFreeType",
                  "BM_OutlinedLineCached");
  bench::AddRatio("font_outlined_line_vs_freetype_one_render", "BM_LineBareFreeTypeOnce", "BM_OutlinedLineCached");
  bench::AddRatio("font_page_with_ruby_vs_freetype_one_render", "BM_PageBareFreeTypeOnce", "BM_PageWithRuby");
  bench::AddRatio("font_outlined_page_with_ruby_vs_freetype_one_render", "BM_PageBareFreeTypeOnce",
                  "BM_PageWithRubyOutlined");
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN();
