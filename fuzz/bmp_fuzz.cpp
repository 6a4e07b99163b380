// Arbitrary bytes through the BMP reader and conversion, then one blit of the
// result, so that a damaged header can never reach outside a buffer.
#include <cstddef>
#include <cstdint>

#include "graphics/bmp_reader.h"
#include "graphics/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Image image;
  image.Create(nullptr, 3, 3, 32);  // a previous picture, resized or kept
  if (image.LoadFromBytes(data, size, 0) == 0 || image.Width() > 0) {
    Image target;
    target.Create(nullptr, 16, 16, 32);
    Image::BlendAlpha(&target, -1, -1, &image, 0, 0, image.Width(), image.Height());
  }
  return 0;
}
