/*
 * Builds a complete BMP file in memory, with every field little-endian. WriteBmp settles the
 * palette and the offsets first, because the header has to state them, then appends header, masks
 * and palette, makes room for the rows as zeros and lets PackRow set the pixels in place. Layout
 * values go into the header as given, so a header may deliberately disagree with the data behind
 * it.
 */
#include "tools/lib/bmp_writer.h"

#include <algorithm>
#include <cstdlib>

namespace tool {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rows are padded to whole 4-byte units: 9 pixels at 1 bit take (9 + 31) / 32 * 4 = 4 bytes, 3
// pixels at 24 bits (72 + 31) / 32 * 4 = 12.
std::size_t Stride(int bits, int width) {
  return (static_cast<std::size_t>(bits) * static_cast<std::size_t>(width) + 31) / 32 * 4;
}

// Packs one row of `width` values at `bits` into `row` (already zeroed).
void PackRow(int bits, int width, const std::uint32_t* values, std::uint8_t* row) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t v = values[x];
    switch (bits) {
      case 1:
      case 2:
      case 4:
      case 8: {
        const int bitPos = x * bits;
        // The leftmost pixel takes the highest bits: at 4 bits, x = 1 has bitPos 4 and shift 0,
        // the low half of byte 0.
        const int shift = 8 - bits - (bitPos & 7);
        row[bitPos >> 3] |= static_cast<std::uint8_t>((v & ((1u << bits) - 1)) << shift);
        break;
      }
      case 16:
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
      case 24:
        for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<std::uint8_t>(v >> (8 * c));
        break;
      case 32:
        for (int c = 0; c < 4; ++c) row[4 * x + c] = static_cast<std::uint8_t>(v >> (8 * c));
        break;
      default: break;
    }
  }
}

}  // namespace

std::vector<std::uint8_t> WriteBmp(const BmpLayout& layout, const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint32_t> palette = layout.palette;
  if (palette.empty() && layout.bits > 0 && layout.bits < 16) {
    const std::uint32_t n = 1u << layout.bits;
    for (std::uint32_t i = 0; i < n; ++i) {
      // Spreads the greys evenly from black to white: 2 bits give 0, 85, 170 and 255.
      const std::uint32_t g = i * 255 / (n - 1);
      palette.push_back(g << 16 | g << 8 | g);
    }
  }
  const std::uint32_t maskBytes = layout.compression == 3 ? 12 : 0;
  const std::uint32_t headerEnd = 54 + maskBytes + 4 * static_cast<std::uint32_t>(palette.size());
  const int rows = std::abs(layout.height);
  const std::size_t stride = Stride(layout.bits, layout.width);
  const std::uint32_t offBits = layout.offBits.value_or(headerEnd);
  const std::size_t fileSize = std::max<std::size_t>(headerEnd, offBits) + stride * rows;

  std::vector<std::uint8_t> out;
  out.reserve(fileSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(fileSize));
  Put32(out, 0);
  Put32(out, offBits);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(layout.width));
  Put32(out, static_cast<std::uint32_t>(layout.height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(layout.bits));
  Put32(out, layout.compression);
  Put32(out, static_cast<std::uint32_t>(stride * rows));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, layout.clrUsed.value_or(static_cast<std::uint32_t>(palette.size())));
  Put32(out, 0);
  if (maskBytes) {
    for (int i = 0; i < 3; ++i) Put32(out, i < static_cast<int>(layout.masks.size()) ? layout.masks[i] : 0);
  }
  for (std::uint32_t c : palette) Put32(out, c & 0x00FFFFFF);
  // A larger offBits opens a zeroed gap (70 after a 54-byte header leaves 16 bytes); a smaller one
  // changes only the header field, and the rows still follow the palette.
  out.resize(std::max<std::size_t>(out.size(), offBits), 0);
  const std::size_t rowsAt = out.size();
  out.resize(rowsAt + stride * rows, 0);
  for (int r = 0; r < rows; ++r) {
    const std::size_t top = static_cast<std::size_t>(r) * layout.width;
    // Stops at the first row that `pixels` does not cover in full; the rows not reached stay zero.
    if (top + layout.width > pixels.size()) break;
    // Bottom-up unless the height is negative.
    const int fileRow = layout.height < 0 ? r : rows - 1 - r;
    PackRow(layout.bits, layout.width, pixels.data() + top, out.data() + rowsAt + stride * fileRow);
  }
  return out;
}

std::vector<std::uint8_t> WriteBmpRgb(int width, int height, const std::vector<std::uint32_t>& pixels, int bits) {
  BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bits = bits;
  return WriteBmp(layout, pixels);
}

}  // namespace tool
