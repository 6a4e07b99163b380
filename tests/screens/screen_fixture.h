// A game directory with the intro's and the title's pictures and sounds at
// their smallest sizes, and the game started on it. Every picture is one
// solid colour (the parts picture one per button cell), so one probe of the
// window tells which picture or highlight is showing.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/fake/fake_timers.h"
#include "tests/harness/game_harness.h"
#include "tests/harness/util/temp_dir.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/ogg_writer.h"

namespace screens_test {

inline constexpr std::uint32_t kLogo = 0xC01010;
inline constexpr std::uint32_t kNotice = 0x10C010;
inline constexpr std::uint32_t kTitleAfterEnding = 0x1010C0;  // title_bg.bmp
inline constexpr std::uint32_t kTitleFirst = 0x808010;        // title_bg01.bmp
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;
// The highlight of title button k (1..7).
inline constexpr std::uint32_t TitleCell(int k) { return 0x20F000u + 0x200000u * static_cast<std::uint32_t>(k); }

// What a fixture directory holds.
struct GameFiles {
  bool pictures = true;
  bool sounds = true;
};

inline std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

namespace detail {

inline std::string Solid(int width, int height, std::uint32_t colour, int bits = 24) {
  return AsString(
      tool::WriteBmpRgb(width, height, std::vector<std::uint32_t>(std::size_t(width) * height, colour), bits));
}

// Seven cells of 210 x 47 one under the other, opaque.
inline std::string TitleParts() {
  std::vector<std::uint32_t> pixels(210 * 329);
  for (int y = 0; y < 329; ++y)
    for (int x = 0; x < 210; ++x) pixels[std::size_t(y) * 210 + x] = 0xFF000000u | TitleCell(y / 47 + 1);
  return AsString(tool::WriteBmpRgb(210, 329, pixels, 32));
}

inline std::string Tone(int ms) {
  return AsString(tool::EncodeOggVorbis(tool::MakeTone(44100 * ms / 1000, 2, 44100), 2, 44100));
}

}  // namespace detail

inline void WriteGameFiles(const testing_support::TempDir& dir, const GameFiles& files) {
  // Made once: the files are the same for every test.
  static const std::vector<std::pair<std::string, std::string>> pictures = {
      {"system/logo_01.bmp", detail::Solid(800, 600, kLogo)},
      {"system/warning.bmp", detail::Solid(800, 600, kNotice)},
      {"system/title_bg.bmp", detail::Solid(800, 600, kTitleAfterEnding)},
      {"system/title_bg01.bmp", detail::Solid(800, 600, kTitleFirst)},
      {"system/title_p.bmp", detail::TitleParts()},
      {"system/window.bmp", detail::Solid(64, 32, 0x202020)},
      {"system/window_p.bmp", detail::Solid(64, 32, 0x404040, 32)},
      {"system/window_w.bmp", detail::Solid(64, 32, 0x606060, 32)},
  };
  static const std::vector<std::pair<std::string, std::string>> sounds = {
      {"bgm/bgm01.ogg", detail::Tone(2000)},
      {"se/sys_010.ogg", detail::Tone(200)},
  };
  if (files.pictures)
    for (const auto& [name, bytes] : pictures) dir.Write(name, bytes);
  if (files.sounds)
    for (const auto& [name, bytes] : sounds) dir.Write(name, bytes);
}

// Stores a script complemented, as scripts are kept.
inline void StoreScript(const testing_support::TempDir& dir, const std::string& name,
                        const std::vector<std::uint8_t>& plain) {
  std::string stored;
  for (std::uint8_t b : plain) stored.push_back(static_cast<char>(~b));
  dir.Write("script/" + name, stored);
}

// Colours within `tolerance` per channel (blends round a little).
inline bool Near(std::uint32_t pixel, std::uint32_t colour, int tolerance = 3) {
  for (int shift = 0; shift <= 16; shift += 8) {
    int a = (pixel >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

// A pixel of an image, as 0x00RRGGBB; 0xFFFFFFFF outside it or without pixels.
inline std::uint32_t ImagePixel(const Image* image, int x, int y) {
  if (!image || x < 0 || y < 0 || x >= image->Width() || y >= image->Height() || !image->PixelAddress(x, y))
    return 0xFFFFFFFFu;
  std::uint32_t v;
  std::memcpy(&v, image->PixelAddress(x, y), 4);
  return v & 0xFFFFFF;
}

// The game on a filled directory, with the timers on the virtual clock so
// that music fades step at known times. One game runs at a time.
class ScreenGame {
 public:
  explicit ScreenGame(GameFiles files = {}) {
    WriteGameFiles(dir_, files);
    testing_support::HarnessOptions o;
    o.gameDir = dir_.str();
    game_ = std::make_unique<testing_support::GameHarness>(o);
    timers_.emplace(game_->clock());
  }
  // The game ends while the timers still run on the virtual clock; the
  // timers go before the clock.
  ~ScreenGame() {
    game_->End();
    timers_.reset();
    game_.reset();
  }
  ScreenGame(const ScreenGame&) = delete;
  ScreenGame& operator=(const ScreenGame&) = delete;

  testing_support::GameHarness& game() { return *game_; }
  const testing_support::TempDir& dir() const { return dir_; }
  // What the window shows at (x, y), as 0x00RRGGBB.
  std::uint32_t Shown(int x, int y) { return game().Pixel(x, y) & 0xFFFFFF; }

  // Input held for exactly one frame (the release follows it), as the runner
  // plays a click or a key.
  void ClickFrame(int x, int y) {
    game().Move(x, y);
    game().ButtonDown(plat::WM_LBUTTONDOWN, x, y);
    game().RunFrame();
    game().ButtonUp(plat::WM_LBUTTONUP, x, y);
  }
  void KeyFrame(int vk) {
    game().KeyDown(vk);
    game().RunFrame();
    game().KeyUp(vk);
  }
  // Runs frames until `done` holds; false after `maxFrames` or when the game
  // has ended.
  template <class Done>
  bool RunUntil(Done done, int maxFrames = 1000) {
    for (int i = 0; i < maxFrames && !game().ended(); ++i) {
      if (done()) return true;
      game().RunFrame();
    }
    return !game().ended() && done();
  }

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::GameHarness> game_;
  std::optional<plat::ScopedVirtualTimers> timers_;
};

class ScreenTest : public ::testing::Test, public ScreenGame {
 protected:
  explicit ScreenTest(GameFiles files = {}) : ScreenGame(files) {}
};

}  // namespace screens_test
