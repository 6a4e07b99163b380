// BMP pictures: the file's bytes become a packed DIB in movable global memory
// (40-byte header, palette or masks, pixel rows as stored, 4 spare bytes),
// which Surface::LoadDib converts to 32-bit top-down pixels.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/image.h"

// The packed DIB of a BMP file held in memory; null when the file is short,
// not "BM", of a size of 0 or less (top-down pictures included), too large,
// or memory runs out. *bitCount receives biBitCount once the signature has
// been accepted.
HGLOBAL ReadBmpBytes(const std::uint8_t* data, std::size_t size, int* bitCount);
