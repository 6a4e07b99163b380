/*
 * Draws text by splitting it into CP932 characters, rendering them in white on a scratch image and
 * using one colour byte of each pixel as the coverage with which a colour is blended onto the
 * canvas. Measuring and drawing split the text alike and share one renderer, whose selected height
 * persists between calls.
 */
#include "tools/lib/sample_text.h"

#include <algorithm>
#include <vector>

#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/text.h"

namespace tool {
namespace {

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The CP932 characters of a text, each NUL-terminated for the renderer.
std::vector<std::string> Characters(const std::string& utf8) {
  const std::string cp932 = plat::Utf8ToCp932(utf8);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < cp932.size();) {
    // A lead byte that ends the text has no partner and is taken as a single byte.
    const std::size_t n = IsLead(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size() ? 2 : 1;
    out.push_back(cp932.substr(i, n));
    i += n;
  }
  return out;
}

FontRenderer& Renderer(int height) {
  // Kept for the process (never torn down after the glyph service's statics).
  static FontRenderer* font = new FontRenderer(nullptr);
  static int selected = 0;
  if (selected != height) {
    font->SetFont(height, 0);
    selected = height;
  }
  return *font;
}

// The coverage 0..255 of the glyphs: white drawn on a clear picture leaves
// its level in each colour byte.
struct Coverage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> level;
};

Coverage Render(const std::vector<std::string>& chars, int height, int advance, int margin) {
  Coverage c;
  // The margin leaves room for glyph parts that reach outside their cells; DrawText subtracts it
  // again when placing the picture.
  c.width = advance + 2 * margin;
  c.height = height * 3 / 2 + 2 * margin;
  Image image;
  image.Create(nullptr, c.width, c.height, 32);
  image.Clear(0, nullptr);
  FontRenderer& font = Renderer(height);
  int pen = margin;
  for (const std::string& ch : chars) pen += font.DrawChar(&image, pen, margin, ch.c_str(), 0xFFFFFF);
  c.level.resize(static_cast<std::size_t>(c.width) * c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const std::uint8_t* p = image.PixelAddress(x, y);
      c.level[static_cast<std::size_t>(y) * c.width + x] = p ? p[0] : 0;
    }
  return c;
}

void Lay(Canvas& canvas, const Coverage& c, int x0, int y0, std::uint32_t colour) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (const int v = c.level[static_cast<std::size_t>(y) * c.width + x])
        BlendPixel(canvas, x0 + x, y0 + y, colour, v);
}

}  // namespace

int MeasureText(const std::string& utf8, int height) {
  // With no image, DrawChar is used only for its advance, so the width matches what Render will
  // use.
  FontRenderer& font = Renderer(height);
  int advance = 0;
  for (const std::string& ch : Characters(utf8)) advance += font.DrawChar(nullptr, 0, 0, ch.c_str(), 0xFFFFFF);
  return advance;
}

void DrawText(Canvas& canvas, int x, int y, const std::string& utf8, const TextStyle& style) {
  const std::vector<std::string> chars = Characters(utf8);
  if (chars.empty() || style.height < 1) return;
  const int margin = 2;
  const Coverage c = Render(chars, style.height, MeasureText(utf8, style.height), margin);
  if (style.outline) {
    const int r = std::max(1, style.outlineWidth);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if ((dx || dy) && dx * dx + dy * dy <= r * r + r)
          Lay(canvas, c, x - margin + dx, y - margin + dy, *style.outline);
  }
  // The text goes on last, covering the outline copies beneath it.
  Lay(canvas, c, x - margin, y - margin, style.colour);
}

}  // namespace tool
