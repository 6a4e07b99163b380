// Arbitrary save records through validation and restore on the headless
// game. A fuzzer seldom makes 231,492 bytes, so its input overwrites a valid
// record from the resume offset on (the fields, then the backlog tables);
// the thumbnail and whatever the input does not reach stay valid. After a
// load the game runs a few frames from the restored state. Every input starts
// from the game as it started, its files served from memory.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scene_state.h"
#include "fuzz/headless_fixture.h"
#include "script/save_record.h"
#include "script/script_engine.h"

namespace {

constexpr std::size_t kFieldsStart = 30000;
constexpr int kFrames = 8;

// A script of sixteen variable sets and an end: resume offsets 0..64 in
// steps of 8 land on commands.
std::vector<std::uint8_t> StoredScript() {
  std::vector<std::uint8_t> stored;
  for (int i = 0; i < 16; ++i)
    for (std::uint8_t b : {std::uint8_t{4}, std::uint8_t{8}, static_cast<std::uint8_t>(i), std::uint8_t{0},
                           std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
      stored.push_back(static_cast<std::uint8_t>(~b));
  for (std::uint8_t b : {1, 4, 0, 0}) stored.push_back(static_cast<std::uint8_t>(~b));
  return stored;
}

// The game at a record captured a few frames into that script; every input
// starts from the game as it started.
struct Fixture {
  Fixture() : script(StoredScript()) {
    game.PutScript("s.s", script.data(), script.size());
    game.Reset();
    gEngine->LoadScript("s.s");
    gScene->mode = ModeScript;
    game.game().RunFrames(3);
    gScene->previousMode = ModeScript;
    CaptureSaveRecord();
    base.assign(reinterpret_cast<const std::uint8_t*>(&SaveRecord),
                reinterpret_cast<const std::uint8_t*>(&SaveRecord) + kSaveRecordSize);
    record = base;
    game.Reset();
  }
  std::vector<std::uint8_t> script;
  FuzzGame game;
  std::vector<std::uint8_t> base;
  std::vector<std::uint8_t> record;  // base with the input in place
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = TheFixture();
  const std::size_t n = std::min(size, kSaveRecordSize - kFieldsStart);
  std::memcpy(f.record.data() + kFieldsStart, data, n);
  std::uint8_t mode = 0;
  std::string why = LoadSaveRecord(f.record.data(), f.record.size(), f.game.game().window(), &mode);
  if (why.empty() && gScene) {
    gScene->mode = mode;
    for (int i = 0; i < kFrames && f.game.PlayFrame(); ++i) {
    }
  }
  f.game.Reset();
  // Back to the base record for the next input.
  std::memcpy(f.record.data() + kFieldsStart, f.base.data() + kFieldsStart, n);
  return 0;
}
