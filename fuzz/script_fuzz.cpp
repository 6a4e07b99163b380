// Arbitrary script bytes run by the engine for a bounded number of frames on
// the headless game (fake backend), each input from the game as it started.
// The input is the plain script; it is served complemented, as scripts are
// kept, so that the dictionary (fuzz/dicts/script_fuzz.dict) and the seeds
// read as commands and message texts. A play mode whose handler waits for
// what never comes (a click, a sound) is left after a few frames, so the
// commands after it run too. Every read must stay inside the script; a
// damaged script halts with its box.
#include <cstdint>
#include <vector>

#include "frame/scene_state.h"
#include "fuzz/headless_fixture.h"
#include "script/script_engine.h"

namespace {

constexpr int kFrames = 64;
constexpr int kFramesInAMode = 4;

FuzzGame& TheGame() {
  static FuzzGame game;
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzGame& f = TheGame();
  // Inputs are plain commands, so that the dictionary's words match them; the
  // disk holds them complemented, as scripts are stored.
  static std::vector<std::uint8_t> stored;
  stored.assign(data, data + size);
  for (std::uint8_t& c : stored) c = static_cast<std::uint8_t>(~c);
  f.PutScript("f.s", stored.data(), stored.size());
  gEngine->replayMode = size ? data[0] & 1 : 0;
  gEngine->LoadScript("f.s");
  gScene->mode = ModeScript;
  int inMode = 0;
  for (int i = 0; i < kFrames && !gEngine->Halted() && f.PlayFrame(); ++i) {
    inMode = gScene->mode == ModeScript ? 0 : inMode + 1;
    if (inMode >= kFramesInAMode) {
      gEngine->SetSubState(0);
      gScene->mode = ModeScript;
      inMode = 0;
    }
  }
  f.Reset();
  return 0;
}
