// Scene tests: pictures written into the game directory (one colour per
// picture or per cell, so a probe tells them apart), pixel probes on the
// engine's images, and the byte layouts of the layer, sprite and overlay
// commands.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "tests/script/script_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/file_io.h"

namespace testing_support {

using PixelFn = std::function<std::uint32_t(int x, int y)>;

inline Bytes I16s(std::initializer_list<std::int32_t> values) {
  Bytes b;
  for (auto v : values) Put16(b, v);
  return b;
}

// The commands, as scripts hold them.
inline Bytes LoadBackground(int layer, const std::string& name) {
  return Cmd(15, 4, layer, static_cast<std::uint8_t>(name.size()), {}, name);
}
inline Bytes LoadBackgroundReset(int layer, const std::string& name) {
  return Cmd(16, 4, layer, static_cast<std::uint8_t>(name.size()), {}, name);
}
inline Bytes ClearSprites(int reload) { return Cmd(17, 8, 0, 0, I16s({0, reload})); }
inline Bytes LoadSprite(int slot, const std::string& name) {
  return Cmd(18, 4, slot, static_cast<std::uint8_t>(name.size()), {}, name);
}
inline Bytes ShowSprite(int slot, int extra, int x, int y) { return Cmd(19, 8, slot, extra, I16s({x, y})); }
inline Bytes FillLayer(int layer, std::uint32_t pixel) { return Cmd(22, 8, layer, 0, I32s({pixel})); }
inline Bytes TintLayer(int opacity, int red, int green, int blue) {
  return Cmd(23, 8, 0, 0, Bytes{std::uint8_t(opacity), std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue)});
}
inline Bytes CopyRect(int to, int x, int y, int from, int sx, int sy, int w, int h) {
  return Cmd(25, 20, to, 0, Join({I16s({x, y}), Bytes{std::uint8_t(from), 0, 0, 0}, I16s({sx, sy, w, h})}));
}
inline Bytes CreateLayer(int layer, int w, int h) { return Cmd(26, 8, layer, 0, I16s({w, h})); }
inline Bytes OverlayLayer(int layer) { return Cmd(54, 4, layer); }
inline Bytes ShowSpriteFace(int slot, int face, std::int32_t ms) { return Cmd(74, 8, slot, face, I32s({ms})); }
inline Bytes SetDay(int b3) { return Cmd(51, 4, 0, b3); }
inline Bytes OverlayStart(int kind) { return Cmd(82, 4, kind); }
inline Bytes OverlayStop() { return Cmd(83, 4); }

class SceneTest : public ScriptTest {
 protected:
  // Writes a picture under the game directory ("bmp/x.bmp"); 32-bit files
  // keep their alpha, 24-bit ones read back with alpha 0.
  void WritePicture(const std::string& relative, int w, int h, const PixelFn& f, int bits = 32) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = f(x, y);
    const std::filesystem::path path = std::filesystem::path(game.gameDir()) / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(tool::WriteHostFile(path.string(), tool::WriteBmpRgb(w, h, pixels, bits)));
  }
  void WritePicture(const std::string& relative, int w, int h, std::uint32_t colour, int bits = 32) {
    WritePicture(
        relative, w, h, [colour](int, int) { return colour; }, bits);
  }

  // The colour (alpha dropped) at (x, y), or ~0 where the image has no pixel.
  static std::uint32_t Rgb(const Image* image, int x, int y) {
    if (!image || x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return ~0u;
    return *reinterpret_cast<const std::uint32_t*>(image->PixelAddress(x, y)) & 0xFFFFFFu;
  }
  static Image* Layer(int n) { return ImageTable[n]; }
  // A fresh full-screen image of one colour in `entry`.
  static Image* Solid(Image*& entry, std::uint32_t colour, int w = 800, int h = 600) {
    delete entry;
    entry = new Image();
    entry->Create(nullptr, w, h, 32);
    entry->FillRect(0, 0, w, h, colour);
    return entry;
  }
  std::size_t BoxCount() { return game.dialogs().boxes().size(); }
};

}  // namespace testing_support
