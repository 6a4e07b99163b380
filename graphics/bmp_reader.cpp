// Reading BMP files into packed DIBs. Every header field is outside input:
// sizes are computed in 64 bits and capped before anything is allocated, and
// no read goes beyond the file or the block.
#include "graphics/bmp_reader.h"

#include <algorithm>
#include <cstring>

#include "data/memory_file.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBitFields = 3;

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Copies up to `count` file bytes from `offset` (nothing past the file's end).
void ReadAt(const std::uint8_t* data, std::size_t size, std::uint64_t offset, std::uint8_t* dst, std::uint64_t count) {
  if (offset >= size) return;
  std::memcpy(dst, data + offset, static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset)));
}

// Palette bytes in a DIB: 4 x 2^bits below 16 bits, the masks with bit fields.
std::uint64_t PaletteBytes(std::uint32_t bits, std::uint32_t compression) {
  if (bits < 16) return std::uint64_t{4} << bits;
  return compression == kBitFields ? 12 : 0;
}

std::uint64_t RowBytes(std::uint32_t bits, std::int64_t width) {
  return (static_cast<std::uint64_t>(bits) * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
}

}  // namespace

HGLOBAL ReadBmpBytes(const std::uint8_t* data, std::size_t size, int* bitCount) {
  if (!data || size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') return nullptr;
  const std::uint8_t* info = data + kFileHeaderSize;
  const std::uint32_t offBits = Le32(data + 10);
  const std::int32_t width = static_cast<std::int32_t>(Le32(info + 4));
  const std::int32_t height = static_cast<std::int32_t>(Le32(info + 8));
  const std::uint32_t bits = Le16(info + 14);
  const std::uint32_t compression = Le32(info + 16);
  const std::uint32_t clrUsed = Le32(info + 32);
  if (bitCount) *bitCount = static_cast<int>(bits);

  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  const std::uint64_t paletteBytes = PaletteBytes(bits, compression);
  const std::uint64_t pixelBytes = RowBytes(bits, width) * static_cast<std::uint64_t>(height);
  const std::uint64_t blockBytes = pixelBytes + paletteBytes + kInfoHeaderSize + 4;
  if (blockBytes > static_cast<std::uint64_t>(kMaxSurfaceBytes)) return nullptr;

  HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, static_cast<std::size_t>(blockBytes));
  if (!block) return nullptr;
  auto* dib = static_cast<std::uint8_t*>(plat::GlobalLock(block));
  // Header and palette (or masks) as the file has them; a palette longer
  // than the block's spills into the pixel area, which the rows overwrite.
  std::uint64_t headerRead = clrUsed != 0 ? std::uint64_t{4} * clrUsed : paletteBytes;
  if (compression == kBitFields) headerRead += 12;
  ReadAt(data, size, kFileHeaderSize, dib, std::min(kInfoHeaderSize + headerRead, blockBytes));
  ReadAt(data, size, offBits, dib + kInfoHeaderSize + paletteBytes, pixelBytes);
  PutLe32(dib, kInfoHeaderSize);
  PutLe32(dib + 32, 0);  // biClrUsed
  PutLe32(dib + 36, 0);  // biClrImportant
  plat::GlobalUnlock(block);
  return block;
}

HGLOBAL Image::ReadBmp(std::string name) {
  if (name.empty()) return nullptr;
  // Relative names resolve against the current directory, never against the
  // script's base directory.
  const std::string path = name.size() > 1 && name[1] == ':' ? name : plat::GetCurrentDirectory() + "\\" + name;
  MemoryFile file;
  if (file.Open(path) != 0) return nullptr;
  HGLOBAL dib = ReadBmpBytes(file.Data(), file.Size(), &bitCount_);
  file.Close();
  return dib;
}

int Image::LoadFromBytes(const std::uint8_t* data, std::size_t size, int flags) {
  HGLOBAL dib = ReadBmpBytes(data, size, &bitCount_);
  const bool ok = dib && CreateFromDib(dib, flags) == 0;
  loadState_ = ok ? 3 : 4;
  return ok ? 0 : 1;
}

namespace {

// One converted row: w pixels from `row` (the DIB's stored row) into `out`.
void ConvertRow(const std::uint8_t* row, const std::uint8_t* palette, std::uint32_t bits, int w, std::uint32_t* out) {
  auto entry = [palette](unsigned index) { return Le32(palette + 4 * index) & 0x00FFFFFFu; };
  switch (bits) {
    case 1:
      for (int i = 0; i < w; ++i) out[i] = entry((row[i >> 3] >> (7 - (i & 7))) & 1);
      break;
    case 4:
      for (int i = 0; i < w; ++i) out[i] = entry((row[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF);
      break;
    case 8:
      for (int i = 0; i < w; ++i) out[i] = entry(row[i]);
      break;
    case 16:
      for (int i = 0; i < w; ++i) {
        // Always 5-5-5: masks and the top bit are ignored, no bit replication.
        const std::uint32_t v = Le16(row + 2 * i);
        out[i] = (v & 0x1F) << 3 | ((v >> 5) & 0x1F) << 11 | ((v >> 10) & 0x1F) << 19;
      }
      break;
    case 24: {
      // Four bytes at a time, the fourth dropped; the last pixel of a row is
      // read bytewise so that nothing past the row is touched.
      int i = 0;
      for (; i + 1 < w; ++i) {
        std::uint32_t v;
        std::memcpy(&v, row + 3 * i, 4);
        out[i] = v & 0x00FFFFFFu;
      }
      if (i < w) {
        const std::uint8_t* p = row + 3 * i;
        out[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
      }
      break;
    }
    case 32: std::memcpy(out, row, static_cast<std::size_t>(w) * 4); break;
  }
}

bool Convertible(std::uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

int Surface::LoadDib(HGLOBAL dib, int) {
  if (!dib) return 1;
  const std::size_t blockBytes = plat::GlobalSize(dib);
  const auto* block = static_cast<const std::uint8_t*>(plat::GlobalLock(dib));
  int result = 2;
  if (block && blockBytes >= kInfoHeaderSize) {
    const std::int32_t w = static_cast<std::int32_t>(Le32(block + 4));
    const std::int32_t h = static_cast<std::int32_t>(Le32(block + 8));
    const std::uint32_t bits = Le16(block + 14);
    const std::uint32_t compression = Le32(block + 16);
    const std::uint32_t clrUsed = Le32(block + 32);
    // Rows follow the palette below 16 bits, the masks (if any) above.
    const std::uint64_t colours = std::uint64_t{4} * clrUsed;
    const std::uint64_t rowsAt = kInfoHeaderSize + (bits < 16 ? (clrUsed ? colours : PaletteBytes(bits, 0))
                                                              : colours + (compression == kBitFields ? 12 : 0));
    // A DIB from elsewhere may claim more than it holds: convert only one
    // that covers the picture.
    const bool sane = w > 0 && h > 0 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide;
    const bool holds = sane && rowsAt + RowBytes(bits, w) * static_cast<std::uint64_t>(h) <= blockBytes &&
                       (bits >= 16 || kInfoHeaderSize + PaletteBytes(bits, 0) <= blockBytes);
    const bool convert = Convertible(bits) && holds;
    if (Width() != w || Height() != h) {
      // Pixels that the conversion overwrites need no fill first.
      if (convert) {
        Allocate(w, h);
      } else {
        Create(w, h);
      }
    }
    if (convert && HasPixels() && Width() == w && Height() == h) {
      const std::uint64_t stride = RowBytes(bits, w);
      for (int i = 0; i < h; ++i) {
        ConvertRow(block + rowsAt + stride * static_cast<std::uint64_t>(h - 1 - i), block + kInfoHeaderSize, bits, w,
                   Row(i));
      }
      result = 0;
    }
  }
  plat::GlobalUnlock(dib);
  plat::GlobalFree(dib);
  return result;
}
