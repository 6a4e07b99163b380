// Arbitrary script bytes run by the engine for a bounded number of frames on
// the headless game (fake backend). A play mode whose handler waits for what
// never comes (a click, a sound) is left after a few frames, so the commands
// after it run too. Every read must stay inside the script; a damaged script
// halts with its box.
#include <cstdint>

#include "frame/scene_state.h"
#include "fuzz/headless_fixture.h"
#include "script/script_engine.h"

namespace {

constexpr int kFrames = 64;
constexpr int kFramesInAMode = 4;

FuzzGame& TheGame() {
  static FuzzGame game("velmora-script-fuzz");
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzGame& f = TheGame();
  f.WriteScript("f.s", data, size);
  gEngine->replayMode = size ? data[0] & 1 : 0;
  gEngine->LoadScript("f.s");
  gScene->mode = ModeScript;
  int inMode = 0;
  for (int i = 0; i < kFrames && !f.game().ended() && !gEngine->Halted(); ++i) {
    f.game().RunFrame();
    if (!gScene) break;
    inMode = gScene->mode == ModeScript ? 0 : inMode + 1;
    if (inMode >= kFramesInAMode) {
      gEngine->SetSubState(0);
      gScene->mode = ModeScript;
      inMode = 0;
    }
  }
  f.game().dialogs().Clear();
  return 0;
}
