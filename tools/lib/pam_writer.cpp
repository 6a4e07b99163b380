/*
 * Turns 32-bit B, G, R, A rows into a PAM text header followed by R, G, B, A bytes with no row
 * padding.
 */
#include "tools/lib/pam_writer.h"

#include "graphics/image.h"
#include "tools/lib/file_io.h"

namespace tool {

std::vector<std::uint8_t> EncodePam(const Image& image) {
  return EncodePam(image.PixelAddress(0, 0), image.Width(), image.Height(), image.Pitch());
}

std::vector<std::uint8_t> EncodePam(const std::uint8_t* pixels, int w, int h, int pitch) {
  // Without pixels the result is a bare header for a 0 x 0 picture.
  if (!pixels) w = h = 0;
  const std::string header = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.reserve(out.size() + static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // The pitch is in bytes and signed, so padded rows and rows stored upward in memory both work.
    const std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < w; ++x, p += 4) out.insert(out.end(), {p[2], p[1], p[0], p[3]});  // B G R A -> R G B A
  }
  return out;
}

bool WritePam(const std::string& path, const Image& image) { return WriteHostFile(path, EncodePam(image)); }

}  // namespace tool
