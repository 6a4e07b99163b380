// Effect-slot tests: the slot commands byte by byte, pictures of one colour
// written into the game directory, runs that end on a jump to itself, and the
// clock moved to given times so that elapsed times are exact.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "platform/clock.h"
#include "tests/script/script_fixture.h"
#include "tools/lib/bmp_writer.h"

namespace testing_support {

// The eight geometry rows: dest x, y, width, height, source x, y, width, height.
using Rows = std::initializer_list<std::int16_t>;

inline Bytes I16s(Rows values) {
  Bytes b;
  for (auto v : values) Put16(b, v);
  return b;
}
inline Bytes Named(std::uint8_t op, int slot, const std::string& name) {
  return Cmd(op, 4, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(name.size()), {}, name);
}
inline Bytes LoadImage(int slot, const std::string& name) { return Named(60, slot, name); }
inline Bytes LoadCharaImage(int slot, const std::string& name) { return Named(88, slot, name); }
inline Bytes SetSlot(int slot, int kind, Rows targets, std::int32_t range, std::int32_t angle, std::int32_t ms) {
  return Cmd(61, 32, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(kind),
             Join({I16s(targets), I32s({range, angle, ms})}));
}
inline Bytes SetSlotMask(int slot, int mask, Rows starts, std::int32_t fixedAngle, std::int32_t startAngle,
                         std::int32_t delay) {
  return Cmd(66, 32, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(mask),
             Join({I16s(starts), I32s({fixedAngle, startAngle, delay})}));
}
inline Bytes SlotSine(int slot, std::int32_t targetAngle, std::int16_t amplitude, std::int32_t ramp) {
  return Cmd(67, 16, static_cast<std::uint8_t>(slot), 0,
             Join({I32s({targetAngle}), I16s({amplitude, 0}), I32s({ramp})}));
}
inline Bytes SlotSineStart(int slot, std::int32_t startAngle, std::int16_t base) {
  return Cmd(85, 12, static_cast<std::uint8_t>(slot), 0, Join({I32s({startAngle}), I16s({base, 0})}));
}
inline Bytes WaitSlots(std::int32_t ms) { return Cmd(69, 8, 0, 0, I32s({ms})); }
inline Bytes ResetSlots() { return Cmd(70, 4); }
inline Bytes StartSlot(int slot) { return Cmd(71, 4, static_cast<std::uint8_t>(slot)); }
inline Bytes BakeSlots(int last) { return Cmd(72, 4, static_cast<std::uint8_t>(last)); }
inline Bytes SlotIdle(int kind, std::int32_t ms) { return Cmd(75, 8, 0, static_cast<std::uint8_t>(kind), I32s({ms})); }
inline Bytes ClearSlot(int slot) { return Cmd(86, 4, static_cast<std::uint8_t>(slot)); }

// A slot showing its picture's `w` x `h` at (x, y), unmoving, started: five
// commands. From 1 ms after its activation its alpha is `alpha` (255 and
// more is full).
inline Bytes ShownSlot(int slot, int x, int y, int w, int h, int kind = 0, std::int32_t startAngle = 0,
                       std::int16_t alpha = 300) {
  const std::int16_t X = static_cast<std::int16_t>(x), Y = static_cast<std::int16_t>(y);
  const std::int16_t W = static_cast<std::int16_t>(w), H = static_cast<std::int16_t>(h);
  return Join({SetSlotMask(slot, 0, {X, Y, W, H, 0, 0, W, H}, 0, startAngle, 0),
               SetSlot(slot, kind, {X, Y, W, H, 0, 0, W, H}, 90, startAngle, 0), SlotSineStart(slot, 90, 0),
               SlotSine(slot, 0, alpha, 0), StartSlot(slot)});
}

class SlotTest : public ScriptTest {
 protected:
  // Writes a picture of one colour (0xAARRGGBB) under the game directory.
  void Picture(const std::string& relative, int w, int h, std::uint32_t colour, int bits = 24) {
    Pictures(
        relative, w, h, [colour](int, int) { return colour; }, bits);
  }
  template <class F>
  void Pictures(const std::string& relative, int w, int h, F colourAt, int bits = 24) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(colourAt(x, y));
    const std::vector<std::uint8_t> file = tool::WriteBmpRgb(w, h, pixels, bits);
    std::filesystem::path path = std::filesystem::path(game.gameDir()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  }
  // Runs the commands, one a frame, then `extra` frames on a jump to itself.
  void RunCommands(const Bytes& commands, int frames) {
    Bytes script = commands;
    const Bytes halt = Cmd(13, 8, 0, 0, I32s({static_cast<std::int64_t>(script.size())}));
    script.insert(script.end(), halt.begin(), halt.end());
    Run(script, frames, "slots" + std::to_string(++runs_) + ".s");
  }
  void AdvanceTo(std::uint32_t t) {
    ASSERT_LE(static_cast<std::int32_t>(plat::timeGetTime() - t), 0) << "the clock only moves on";
    game.clock().Advance(t - plat::timeGetTime());
  }
  std::uint32_t Now() { return plat::timeGetTime(); }

  // A fresh 800x600 picture of one colour in ImageTable entry `entry`.
  void Screen(int entry, std::uint32_t colour) {
    if (!ImageTable[entry]) {
      ImageTable[entry] = new Image();
      ImageTable[entry]->Create(nullptr, 800, 600, 32);
    }
    ImageTable[entry]->FillRect(0, 0, 800, 600, colour);
  }
  static std::uint32_t At(int entry, int x, int y) {
    return *reinterpret_cast<std::uint32_t*>(ImageTable[entry]->PixelAddress(x, y)) & 0xFFFFFFu;
  }

 private:
  int runs_ = 0;
};

}  // namespace testing_support
