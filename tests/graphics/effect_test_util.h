// Fixtures of the transition tests: 800x600 pictures whose pixels name the
// picture and the position they came from, solid pictures, rule masks, and
// one call of an effect through the dispatcher.
#pragma once
#include <cstdint>
#include <memory>

#include "graphics/transition.h"
#include "tests/graphics/image_test_util.h"

namespace fxtest {

using testimg::Make;
using testimg::Px;

// Tags in the alpha byte: which picture a copied pixel came from.
constexpr std::uint32_t kTagA = 0x0A, kTagB = 0x0B, kTagD = 0x0D;

constexpr std::uint32_t TagPx(std::uint32_t tag, int x, int y) {
  return tag << 24 | static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x);
}
inline std::unique_ptr<Image> Tagged(std::uint32_t tag, int w = 800, int h = 600) {
  return testimg::Pattern(w, h, [tag](int x, int y) { return TagPx(tag, x, y); });
}
inline std::unique_ptr<Image> Solid(std::uint32_t colour, int w = 800, int h = 600) {
  auto image = Make(w, h);
  image->Clear(colour, nullptr);  // 0xFFFFFFFF would mean the fill colour; callers avoid it
  return image;
}
// A rule mask whose blue byte is f(x, y).
template <class F>
std::unique_ptr<Image> Mask(F f, int w = 800, int h = 600) {
  return testimg::Pattern(w, h, [&](int x, int y) { return static_cast<std::uint32_t>(f(x, y)) & 0xFF; });
}

inline std::uint32_t Bgr(const Image& image, int x, int y) { return Px(image, x, y) & 0x00FFFFFF; }
inline std::uint32_t Blue(const Image& image, int x, int y) { return Px(image, x, y) & 0xFF; }
inline std::uint32_t Grey(std::uint32_t v) { return v << 16 | v << 8 | v; }

// Installs a rule mask for the lifetime of the object.
class ScopedMask {
 public:
  explicit ScopedMask(Image* mask) : saved_(TransitionMask) { TransitionMask = mask; }
  ~ScopedMask() { TransitionMask = saved_; }

 private:
  Image* saved_;
};

// One step of `effect` over the whole screen.
inline int Step(int effect, Image* d, Image* a, Image* b, int level, int param = 0) {
  return RunTransition(effect, d, a, b, 0, 0, 0, 0, 800, 600, level, param);
}

}  // namespace fxtest
