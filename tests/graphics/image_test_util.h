// Helpers of the picture tests: blitter-set selection, pattern images whose
// pixel values show where each pixel was sampled, and pixel access.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "data/processor_level.h"
#include "graphics/image.h"

namespace testimg {

// Forces a processor level (2: the plain set, 4: the MMX set) while alive.
class ScopedCpuLevel {
 public:
  explicit ScopedCpuLevel(int level) { SetCpuLevelForTesting(level); }
  ~ScopedCpuLevel() { SetCpuLevelForTesting(0); }
};

inline std::unique_ptr<Image> Make(int w, int h, std::uint32_t fill = 0, std::uint32_t flags = 0) {
  auto image = std::make_unique<Image>();
  if (flags) image->SetFlags(flags);
  image->Create(nullptr, w, h, 32);
  if (fill) image->Clear(fill, nullptr);
  return image;
}

inline std::unique_ptr<Image> Pattern(int w, int h, const std::function<std::uint32_t(int, int)>& f) {
  auto image = Make(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image->GetSurface()->Row(y)[x] = f(x, y);
  }
  return image;
}

// Pixel value x + 256 * y: the sampled position can be read back.
inline std::unique_ptr<Image> Coordinates(int w, int h) {
  return Pattern(w, h, [](int x, int y) { return static_cast<std::uint32_t>(x + 256 * y); });
}

inline std::uint32_t Px(const Image& image, int x, int y) { return image.GetSurface()->Row(y)[x]; }

}  // namespace testimg
