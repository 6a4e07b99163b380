// A pixman copy of a picture, for the benchmarks that draw the same frame
// with pixman (they link pixman themselves). Pixman blends premultiplied
// pixels: the copy scales each colour by its alpha; a picture without an
// alpha channel becomes x8r8g8b8, every pixel opaque.
#pragma once
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "graphics/image.h"

namespace bench {

struct PixmanPicture {
  std::vector<std::uint32_t> pixels;
  pixman_image_t* image = nullptr;
  explicit PixmanPicture(const Image& from, bool alpha = true)
      : pixels(static_cast<std::size_t>(from.Width()) * from.Height()) {
    for (int y = 0; y < from.Height(); ++y) {
      const std::uint32_t* row = from.GetSurface()->Row(y);
      for (int x = 0; x < from.Width(); ++x) {
        const std::uint32_t p = row[x], a = alpha ? p >> 24 : 255;
        const std::uint32_t r = (p >> 16 & 0xFF) * a / 255, g = (p >> 8 & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
        pixels[static_cast<std::size_t>(y) * from.Width() + x] = a << 24 | r << 16 | g << 8 | b;
      }
    }
    image = pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, from.Width(), from.Height(),
                                     pixels.data(), from.Width() * 4);
  }
  ~PixmanPicture() { pixman_image_unref(image); }
  PixmanPicture(const PixmanPicture&) = delete;
  PixmanPicture& operator=(const PixmanPicture&) = delete;
};

}  // namespace bench
