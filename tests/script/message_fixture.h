// A game directory with the message window's pictures (each cell one solid
// colour, so probes tell them apart), block glyphs for every character, the
// trace captured, and builders for the message commands.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/script_engine.h"
#include "tests/harness/game_harness.h"
#include "tests/harness/util/temp_dir.h"
#include "tests/script/script_fixture.h"
#include "tools/lib/bmp_writer.h"

namespace testing_support {

// Colours of the fixture pictures (0xAARRGGBB).
inline constexpr std::uint32_t kWindowColour = 0xFF203040;
inline constexpr std::uint32_t kPageWindowColour = 0xFF405060;
inline constexpr std::uint32_t kBarColour = 0xFF808080;
inline constexpr std::uint32_t kLatchedColour = 0xFFC04000;
inline constexpr std::uint32_t kGaijiColours[4] = {0xFF00C000, 0xFF0000C0, 0xFFC000C0, 0xFF00C0C0};

namespace detail {

inline std::vector<std::uint32_t> Solid(int w, int h, std::uint32_t colour) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour);
}

// Cells of `cellW` across, cell i in colours[i].
inline std::vector<std::uint32_t> Cells(int cellW, int h, const std::vector<std::uint32_t>& colours) {
  const int w = cellW * static_cast<int>(colours.size());
  std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * w + x] = colours[static_cast<std::size_t>(x / cellW)];
  return p;
}

inline std::string Bmp(int w, int h, const std::vector<std::uint32_t>& pixels) {
  auto bytes = tool::WriteBmpRgb(w, h, pixels, 32);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace detail

// Colours of the click-wait cells.
inline const std::vector<std::uint32_t> kWaitCells = {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050};

// Writes the system pictures of the three window styles into `dir`.
inline void WriteMessagePictures(const TempDir& dir) {
  using detail::Bmp;
  using detail::Solid;
  dir.Write("system/window.bmp", Bmp(800, 164, Solid(800, 164, kWindowColour)));
  // The button strip: a bar at the top right of the window, clear elsewhere.
  std::vector<std::uint32_t> strip = Solid(800, 164, 0);
  for (int y = 2; y < 30; ++y)
    for (int x = 365; x < 795; ++x) strip[static_cast<std::size_t>(y) * 800 + x] = kBarColour;
  dir.Write("system/window_w.bmp", Bmp(800, 164, strip));
  std::vector<std::uint32_t> lit = Solid(430, 50, kBarColour | 0x00400000);
  dir.Write("system/window_p.bmp", Bmp(430, 50, lit));
  // The page: a frame of 8 pixels and the button column, clear inside.
  std::vector<std::uint32_t> page = Solid(800, 600, 0);
  std::vector<std::uint32_t> pageButtons = Solid(800, 600, 0);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      if (x < 8 || x >= 792 || y < 8 || y >= 592) page[static_cast<std::size_t>(y) * 800 + x] = kPageWindowColour;
      if (x >= 764 && x < 792 && y >= 160 && y < 596) pageButtons[static_cast<std::size_t>(y) * 800 + x] = kBarColour;
    }
  dir.Write("system/window3.bmp", Bmp(800, 600, page));
  dir.Write("system/window3_w.bmp", Bmp(800, 600, pageButtons));
  // The latched column (x 26, 25 wide) of the page style's lit strip.
  std::vector<std::uint32_t> lit3 = Solid(51, 430, kBarColour | 0x00400000);
  for (int y = 0; y < 430; ++y)
    for (int x = 26; x < 51; ++x) lit3[static_cast<std::size_t>(y) * 51 + x] = kLatchedColour;
  dir.Write("system/window_p3.bmp", Bmp(51, 430, lit3));
  for (const char* name : {"system/click_wait00.bmp", "system/click_wait03.bmp"})
    dir.Write(name, Bmp(140, 18, detail::Cells(28, 18, kWaitCells)));
  for (const char* name : {"system/click_wait01.bmp", "system/click_wait02.bmp"})
    dir.Write(name, Bmp(132, 24, detail::Cells(33, 24, {kWaitCells[0], kWaitCells[1], kWaitCells[2], kWaitCells[3]})));
  const std::vector<std::uint32_t> cells(std::begin(kGaijiColours), std::end(kGaijiColours));
  dir.Write("system/gaiji.bmp", Bmp(96, 24, detail::Cells(24, 24, cells)));
}

// Commands, built byte by byte.
inline Bytes MessageCmd(const std::string& text) {
  return Cmd(0, 4, 0, static_cast<std::uint8_t>(text.size()), {}, text);
}
inline Bytes BoxCmd(const std::string& text, int x = 10, int y = 20) {
  Bytes operands;
  Put16(operands, x);
  Put16(operands, y);
  Put16(operands, static_cast<std::int32_t>(text.size()));
  return Cmd(62, 10, 0, 0, operands, text);
}
inline Bytes StyleCmd(int style) { return Cmd(64, 4, static_cast<std::uint8_t>(style)); }
inline Bytes SceneCmd(std::int32_t id) { return Cmd(12, 8, 0, 0, I32s({id})); }
inline Bytes EndCmd() { return Cmd(1, 4); }

// n copies of a character.
inline std::string Repeat(const std::string& character, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += character;
  return out;
}
inline const std::string kA = "\x82\xA0";            // あ
inline const std::string kMaru = "\x81\x42";         // 。
inline const std::string kBreak = "\x81\x90";        // ＄
inline const std::string kPageEnd = "\x81\xAB";      // ↓
inline const std::string kSpeakerMark = "\x81\x94";  // ＃
inline const std::string kCell = "\x81\xE8";         // ∬, a special cell when two digits follow

namespace detail {
// Made before the harness, so the pictures are there when the engine starts.
struct PictureDir {
  PictureDir() { WriteMessagePictures(dir); }
  TempDir dir;
};
}  // namespace detail

class MessageTest : private detail::PictureDir, public ScriptTest {
 protected:
  MessageTest() : ScriptTest(HarnessOptions{PictureDir::dir.str()}) {
    game.glyphs().ServeBlockGlyphs(true);
    trace::SetSink(&MessageTest::Sink, this);
    gConfig.textSpeed = 100;
    gConfig.windowOpacity = 0;
  }
  ~MessageTest() override { trace::SetSink(nullptr, nullptr); }

  const TempDir& dir = PictureDir::dir;

  // Frames until the mode is `mode`; false when it was not reached.
  bool RunUntil(SceneMode mode, int maxFrames = 400) { return game.RunUntilMode(mode, maxFrames); }
  // Frames until the message mode waits (sub-state 3).
  bool RunUntilWaiting(int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
      if ((mode() == ModeMessage || mode() == ModePageEnd) && engine().subState == 3) return true;
      game.RunFrame();
    }
    return false;
  }
  // A left click held through one frame, as a player's is.
  void Click() {
    game.ButtonDown(plat::WM_LBUTTONDOWN, 5, 5);
    game.RunFrame();
    game.ButtonUp(plat::WM_LBUTTONUP, 5, 5);
  }

  // The trace lines of one kind, the fields after the kind.
  std::vector<std::vector<std::string>> Events(const std::string& kind) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& e : trace_)
      if (!e.empty() && e[0] == kind) out.emplace_back(e.begin() + 1, e.end());
    return out;
  }

  static std::uint32_t At(Image* image, int x, int y) {
    const std::uint8_t* p = image ? image->PixelAddress(x, y) : nullptr;
    return p ? static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24) : 0;
  }
  // The white body of a glyph at (x, y) of an image (blended twice: 0xFE).
  static bool White(Image* image, int x, int y) { return (At(image, x, y) & 0xFFFFFF) == 0xFEFEFE; }

  std::vector<std::vector<std::string>> trace_;

 private:
  static void Sink(void* context, std::initializer_list<std::string_view> fields) {
    std::vector<std::string> line;
    for (std::string_view f : fields) line.emplace_back(f);
    static_cast<MessageTest*>(context)->trace_.push_back(std::move(line));
  }
};

}  // namespace testing_support
