// The glyph source of the game: FreeType outlines of the face fontconfig finds
// ("Nsimsun" is IPAGothic), HarfBuzz's vertical forms for "@" faces, and CP932
// codes mapped to Unicode through a table built once. Rendering flags are
// fixed here, whatever the machine's font settings say, so every machine
// draws the same pixels.
#pragma once
#include "platform/glyphs.h"

namespace plat {

// The process's FreeType source (made on first use).
GlyphSource& FreeTypeGlyphs();
// Installs it as the glyph source; the game's main calls this at start-up.
void InstallFreeTypeGlyphs();

}  // namespace plat
