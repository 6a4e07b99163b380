// Pictures and frame stepping for the tests of the timed play modes: solid
// and coordinate-coded layers (a pixel tells where it came from), BMP
// fixtures in the game directory, Ctrl held, frames run until the script
// continues.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/input_state.h"
#include "graphics/image.h"
#include "tests/script/script_fixture.h"
#include "tools/lib/bmp_writer.h"

namespace testing_support {

using PixelFn = std::function<std::uint32_t(int x, int y)>;

// Colours are 0x00RRGGBB; pictures are made opaque.
inline constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// (x, y) packed into a colour, for pictures up to 4096 wide and high.
inline std::uint32_t Code(int x, int y) { return static_cast<std::uint32_t>(x) << 12 | static_cast<std::uint32_t>(y); }
inline int CodeX(std::uint32_t c) { return static_cast<int>((c & 0xFFFFFF) >> 12); }
inline int CodeY(std::uint32_t c) { return static_cast<int>(c & 0xFFF); }

// The colour of a pixel of an image; 0 outside it.
inline std::uint32_t PixelOf(const Image* image, int x, int y) {
  std::uint32_t v = 0;
  if (image && x >= 0 && y >= 0 && x < image->Width() && y < image->Height())
    std::memcpy(&v, image->PixelAddress(x, y), 4);
  return v & 0xFFFFFF;
}

// ImageTable[index] := a new w x h opaque picture.
inline Image* MakeLayer(int index, int w, int h, const PixelFn& colour) {
  auto* image = new Image();
  image->Create(nullptr, w, h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = 0xFF000000u | colour(x, y);
      std::memcpy(image->PixelAddress(x, y), &v, 4);
    }
  delete ImageTable[index];
  ImageTable[index] = image;
  return image;
}
inline Image* SolidLayer(int index, std::uint32_t colour, int w = 800, int h = 600) {
  return MakeLayer(index, w, h, [colour](int, int) { return colour; });
}
inline std::uint32_t Back(int x, int y) { return PixelOf(BackBuffer(), x, y); }
inline std::uint32_t LayerAt(int index, int x, int y) { return PixelOf(ImageTable[index], x, y); }

inline void HoldCtrl() { gMouse->ctrl = 1; }

// Each channel within `tolerance` of the expected colour's.
inline ::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>(actual >> shift & 0xFF), e = static_cast<int>(expected >> shift & 0xFF);
    if (a - e > tolerance || e - a > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

class PlayTest : public ScriptTest {
 protected:
  std::uint32_t Screen(int x, int y) const { return game.Pixel(x, y) & 0xFFFFFF; }

  // A 32-bit opaque BMP (alpha from `alpha`) at `relative` under the game
  // directory.
  void WritePicture(const std::string& relative, int w, int h, const PixelFn& colour, std::uint8_t alpha = 0xFF) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[static_cast<std::size_t>(y) * w + x] = std::uint32_t{alpha} << 24 | colour(x, y);
    WriteFile(relative, tool::WriteBmpRgb(w, h, pixels, 32));
  }
  void WriteSolid(const std::string& relative, int w, int h, std::uint32_t colour) {
    WritePicture(relative, w, h, [colour](int, int) { return colour; });
  }
  void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const auto path = std::filesystem::path(game.gameDir()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // One frame with the left button (or a key) held; it is let go before the
  // next frame.
  void FrameWithClick() {
    game.ButtonDown(plat::WM_LBUTTONDOWN, 10, 10);
    game.RunFrame();
    game.ButtonUp(plat::WM_LBUTTONUP, 10, 10);
  }
  void FrameWithKey(int vk) {
    game.KeyDown(vk);
    game.RunFrame();
    game.KeyUp(vk);
  }

  // Runs frames, each after `extraMs` more of virtual time, until the
  // script runs again; the number of frames, or -1 past `maxFrames`.
  int FramesUntilScript(int maxFrames, std::uint32_t extraMs = 0) {
    for (int i = 1; i <= maxFrames; ++i) {
      if (extraMs) game.clock().Advance(extraMs, 10);
      game.RunFrame();
      if (mode() == ModeScript) return i;
    }
    return -1;
  }
  // Moves the clock so that the running step has gone on for `ms` since the
  // clock time `start`.
  void AdvanceTo(std::int32_t start, std::uint32_t ms) {
    const std::uint32_t now = game.clock().Now(), target = static_cast<std::uint32_t>(start) + ms;
    ASSERT_LE(now - static_cast<std::uint32_t>(start), ms);
    game.clock().Advance(target - now, 10);
  }
};

}  // namespace testing_support
