#include "graphics/bmp_reader.h"

HGLOBAL ReadBmpBytes(const std::uint8_t*, std::size_t, int*) { return nullptr; }
HGLOBAL Image::ReadBmp(std::string) { return nullptr; }
int Surface::LoadDib(HGLOBAL dib, int) {
  if (!dib) return 1;
  plat::GlobalFree(dib);
  return 2;
}
