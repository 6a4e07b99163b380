// A BMP writer for fixtures: any bit count, palettes of any length, bit-field
// masks, top-down files and deliberately odd headers, so tests and benchmarks
// can build exactly the file a case needs.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace tool {

struct BmpLayout {
  int width = 0;
  int height = 0;  // written as given; negative makes a top-down file
  int bits = 24;
  // Palette entries 0x00RRGGBB, written as blue, green, red, 0. Empty means
  // 2^bits entries of grey below 16 bits.
  std::vector<std::uint32_t> palette;
  std::optional<std::uint32_t> clrUsed;  // default: the palette's length (0 when none)
  std::uint32_t compression = 0;         // 3 writes `masks` after the header
  std::vector<std::uint32_t> masks;      // three masks with compression 3
  std::optional<std::uint32_t> offBits;  // default: right after header and palette
};

// Pixels are given top row first, width x |height| values: palette indices
// below 16 bits, raw 16-bit values at 16, 0xAARRGGBB at 24 and 32 (24 drops
// the alpha). Other bit counts write zero rows of the standard stride.
std::vector<std::uint8_t> WriteBmp(const BmpLayout& layout, const std::vector<std::uint32_t>& pixels);

// A 24-bit (or 32-bit) file of width x height pixels, top row first.
std::vector<std::uint8_t> WriteBmpRgb(int width, int height, const std::vector<std::uint32_t>& pixels, int bits = 24);

}  // namespace tool
