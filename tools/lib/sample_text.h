// Text on the sample game's pictures, drawn by the game's own glyph renderer
// (whatever glyph source is installed: FreeType in velmora-tool) and laid over
// a canvas by the glyphs' coverage in any colour, with an optional outline.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tools/lib/sample_canvas.h"

namespace tool {

struct TextStyle {
  int height = 26;
  std::uint32_t colour = 0xFFFFFFFF;
  std::optional<std::uint32_t> outline;  // laid under the text, `outlineWidth` around it
  int outlineWidth = 1;
};

// The advance of a UTF-8 text along its line at a glyph height.
int MeasureText(const std::string& utf8, int height);

// Draws a UTF-8 text on one line, its cells' top-left at (x, y).
void DrawText(Canvas& canvas, int x, int y, const std::string& utf8, const TextStyle& style);

}  // namespace tool
