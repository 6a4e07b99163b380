// velmora-tool sample [--from SOURCES] GAME_DIR: makes the sample game (see
// tools/lib/sample_game.h) from the source tree's samples/ folder, or from
// SOURCES.
#include <cstdio>

#include "platform/freetype/freetype_glyphs.h"
#include "tools/command.h"
#include "tools/lib/sample_game.h"

namespace {

int Run(const tool::Args& args) {
  std::string sources = VELMORA_SAMPLES_DIR, game;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--from" && i + 1 < args.size()) {
      sources = args[++i];
    } else if (game.empty() && !args[i].empty() && args[i][0] != '-') {
      game = args[i];
    } else {
      return tool::Fail(2, "usage: sample [--from SOURCES] GAME_DIR");
    }
  }
  if (game.empty()) return tool::Fail(2, "usage: sample [--from SOURCES] GAME_DIR");
  // The pictures' texts are drawn with the game's own glyphs.
  plat::InstallFreeTypeGlyphs();
  tool::SampleGameSummary s;
  std::string error;
  if (!tool::MakeSampleGame(sources, game, &s, &error)) return tool::Fail(1, "sample: " + error);
  std::printf("%s: %zu pictures, %zu sounds, %zu scripts, %zu archives, %zu movies\n", game.c_str(), s.pictures,
              s.sounds, s.scripts, s.archives, s.movies);
  return 0;
}

tool::Command reg("sample", "[--from SOURCES] GAME_DIR   make the sample game (sources: samples/)", &Run);

}  // namespace
