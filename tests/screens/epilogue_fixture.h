// The epilogue's pictures and sounds at their smallest sizes, on top of the
// screens' game directory. The event picture is one colour; the panned one is
// coded by column and the credits by row, so that one probe tells which part
// of them shows; the three sprites are opaque squares of their own colours.
// Voices exist for lines 5 (may0874) and 6 (say0053) only: the others are
// missing files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "screens/epilogue.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {

inline constexpr std::uint32_t kEvent = 0xC08040;  // bmp\e075a.bmp
inline constexpr std::uint32_t kSmallSprite = 0xE01010;
inline constexpr std::uint32_t kMiddleSprite = 0x10E010;
inline constexpr std::uint32_t kLargeSprite = 0x1010E0;
inline constexpr int kVoiceMs = 500;
// bmp\f027a.bmp at source column x; the credits picture at row y.
// Neighbouring columns differ by 4 in blue, so that a blend's rounding still
// tells them apart.
inline constexpr std::uint32_t PanColumn(int x) {
  return 0x200000u | static_cast<std::uint32_t>(x / 64 * 20) << 8 | static_cast<std::uint32_t>(x % 64 * 4);
}
inline constexpr std::uint32_t CreditsRow(int y) {
  return 0x800000u | static_cast<std::uint32_t>(y >> 8) << 8 | static_cast<std::uint32_t>(y & 255);
}

namespace detail {

template <class Colour>
std::string Coded(int width, int height, int bits, Colour colour) {
  std::vector<std::uint32_t> pixels(std::size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = 0xFF000000u | colour(x, y);
  return AsString(tool::WriteBmpRgb(width, height, pixels, bits));
}

}  // namespace detail

inline void WriteEpilogueFiles(const testing_support::TempDir& dir) {
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"bmp/e075a.bmp", detail::Solid(800, 600, kEvent)},
      {"bmp/f027a.bmp", detail::Coded(700, 380, 24, [](int x, int) { return PanColumn(x); })},
      {"system/s_r_font03.bmp", detail::Coded(320, 3950, 32, [](int, int y) { return CreditsRow(y); })},
      {"system/tama_03.bmp", detail::Coded(8, 8, 32, [](int, int) { return kSmallSprite; })},
      {"system/tama_02.bmp", detail::Coded(16, 16, 32, [](int, int) { return kMiddleSprite; })},
      {"system/tama_01.bmp", detail::Coded(24, 24, 32, [](int, int) { return kLargeSprite; })},
      {"se/bgm047.ogg", detail::Tone(300)},
      {"bgm/bgm045.ogg", detail::Tone(300)},
      {"voice/may0874.ogg", detail::Tone(kVoiceMs)},
      {"voice/say0053.ogg", detail::Tone(kVoiceMs)},
  };
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
}

// The game with the epilogue's files; the epilogue itself is entered by the
// test (a script's set-mode command, or an object driven directly).
class EpilogueGame : public ScreenGame {
 public:
  EpilogueGame() { WriteEpilogueFiles(dir()); }

  // Frames until `done`, the clock moved on by `stepMs` before each (the
  // frame adds its own 9 ms).
  template <class Done>
  bool RunFast(Done done, std::uint32_t stepMs, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames && !game().ended(); ++i) {
      if (done()) return true;
      game().clock().Advance(stepMs);
      game().RunFrame();
    }
    return done();
  }
  static std::uint32_t Now() { return plat::timeGetTime(); }
  static std::uint32_t Back(int x, int y) { return ImagePixel(BackBuffer(), x, y); }
};

}  // namespace screens_test
