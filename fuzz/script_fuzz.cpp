// Arbitrary script bytes run by the engine for a bounded number of frames on
// the headless game (fake backend). The input is the plain script; it is
// stored complemented, as scripts are kept, so that the dictionary
// (script_fuzz.dict) and the seeds read as commands and message texts. A play mode whose handler waits for what
// never comes (a click, a sound) is left after a few frames, so the commands
// after it run too. Every read must stay inside the script; a damaged script
// halts with its box.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/scene_state.h"
#include "script/script_engine.h"
#include "tools/run/headless_game.h"

namespace {

constexpr int kFrames = 64;
constexpr int kFramesInAMode = 4;

struct Fixture {
  Fixture() {
    char tmpl[] = "/tmp/velmora-script-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    top = tmpl;
    if (mkdir((top + "/script").c_str(), 0700) != 0) std::abort();
    headless::GameOptions o;
    o.gameDir = top;
    o.timing = headless::Timing::kOneWithoutSleep;
    game = std::make_unique<headless::HeadlessGame>(o);
    if (!gEngine || !gScene) std::abort();
  }
  ~Fixture() {
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(top, ec);
  }
  std::string top;
  std::unique_ptr<headless::HeadlessGame> game;
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = TheFixture();
  {
    FILE* out = std::fopen((f.top + "/script/f.s").c_str(), "wb");
    if (!out) std::abort();
    for (std::size_t i = 0; i < size; ++i) std::fputc(static_cast<std::uint8_t>(~data[i]), out);
    std::fclose(out);
  }
  gEngine->replayMode = size ? data[0] & 1 : 0;
  gEngine->LoadScript("f.s");
  gScene->mode = ModeScript;
  int inMode = 0;
  for (int i = 0; i < kFrames && !f.game->ended() && !gEngine->Halted(); ++i) {
    f.game->RunFrame();
    if (!gScene) break;
    inMode = gScene->mode == ModeScript ? 0 : inMode + 1;
    if (inMode >= kFramesInAMode) {
      gEngine->SetSubState(0);
      gScene->mode = ModeScript;
      inMode = 0;
    }
  }
  f.game->dialogs().Clear();
  return 0;
}
