// Scripts for engine tests: commands built byte by byte (so the engine's
// reading is checked against hand-made bytes, not against our assembler),
// stored complemented under script\ of the test's game directory, and run on
// the harness frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/scene_state.h"
#include "script/script_engine.h"
#include "tests/harness/game_harness.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::int32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::int64_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A command: header, then `operands` (bytes from +4), then the string.
inline Bytes Cmd(std::uint8_t op, std::uint8_t len, std::uint8_t b2 = 0, std::uint8_t b3 = 0,
                 const Bytes& operands = {}, const std::string& text = "") {
  Bytes b{op, len, b2, b3};
  b.resize(4 + operands.size() + text.size());
  std::copy(operands.begin(), operands.end(), b.begin() + 4);
  std::copy(text.begin(), text.end(), b.begin() + 4 + static_cast<std::ptrdiff_t>(operands.size()));
  return b;
}
inline Bytes I32s(std::initializer_list<std::int64_t> values) {
  Bytes b;
  for (auto v : values) Put32(b, v);
  return b;
}
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class ScriptTest : public ::testing::Test {
 protected:
  explicit ScriptTest(const HarnessOptions& options = {}) : game(options) {}

  // Writes `plain` complemented as script\NAME.
  void StoreScript(const std::string& name, const Bytes& plain) {
    std::filesystem::create_directories(std::filesystem::path(game.gameDir()) / "script");
    std::ofstream out(std::filesystem::path(game.gameDir()) / "script" / name, std::ios::binary);
    for (std::uint8_t c : plain) out.put(static_cast<char>(~c));
  }
  // Loads NAME and enters the script mode, as the title's new game does.
  void Start(const std::string& name) {
    gEngine->LoadScript(name.c_str());
    gScene->mode = ModeScript;
  }
  void Run(const Bytes& plain, int frames, const std::string& name = "t.s") {
    StoreScript(name, plain);
    Start(name);
    game.RunFrames(frames);
  }
  ScriptEngine& engine() { return *gEngine; }
  SceneMode mode() const { return gScene->mode; }

  GameHarness game;
};

}  // namespace testing_support
