// A full save record's capture, validation and restore (250 backlog rows, a
// style-1 page, ten layers) against copying the record's 231,492 bytes four
// times, the least that moving it through a save and a load could cost.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/support/ratio.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/save_record.h"
#include "script/script_engine.h"
#include "tools/run/headless_game.h"

namespace {

// Times a full save and load of one prepared game state against plain copies of the record. The
// fixture starts a headless game in a temporary folder named by process id, then fills the global
// scene and engine that the capture reads. Both benchmarks are registered by function name, and
// main pairs those names into one ratio.
struct Game {
  Game() {
    dir = std::filesystem::temp_directory_path() / ("velmora-save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "script");
    std::ofstream(dir / "script" / "s.s", std::ios::binary) << std::string(64, static_cast<char>(~1));
    headless::GameOptions o;
    o.gameDir = dir.string();
    game = std::make_unique<headless::HeadlessGame>(o);
    gEngine->LoadScript("s.s");
    SceneState& s = *gScene;
    s.backlogCount = 250;
    for (int r = 0; r < 250; ++r) {
      // Rows differ by letter, repeating after 26: row 27 is filled with 'b'.
      std::memset(s.backlogText[r], 'a' + r % 26, 200);
      std::memset(s.backlogSpeaker[r], 'b', 12);
      std::memset(s.backlogVoice[r], 'c', 11);
    }
    for (int layer = 0; layer < 10; ++layer) s.layerNames[layer][0] = '\x01';
    gEngine->windowStyle = 1;
    gEngine->lineCount = 8;
    for (int e : {65, 66}) {
      ImageTable[e] = new Image();
      ImageTable[e]->Create(nullptr, 800, 600, 32);
    }
    s.previousMode = ModeMessage;
  }
  ~Game() {
    // The game goes before the folder it was started on; the error_code overload keeps a failed
    // removal from throwing out of the destructor.
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<headless::HeadlessGame> game;
};

Game& TheGame() {
  // Built on the first call and then shared, so repeated runs of the benchmark function don't pay
  // for the setup again.
  static Game g;
  return g;
}

void BM_SaveRoundTrip(benchmark::State& state) {
  Game& g = TheGame();
  std::vector<std::uint8_t> file(kSaveRecordSize);
  for (auto _ : state) {
    CaptureSaveRecord();
    // Loading reads this separate copy, not the global record that the capture fills; the copy is
    // part of the measured time.
    std::memcpy(file.data(), &SaveRecord, kSaveRecordSize);
    std::uint8_t mode = 0;
    std::string why = LoadSaveRecord(file.data(), file.size(), g.game->window(), &mode);
    // A non-empty string is the reason the load failed, and it ends the benchmark as an error.
    if (!why.empty()) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(mode);
  }
}

void BM_MemcpyRecordFourTimes(benchmark::State& state) {
  std::vector<std::uint8_t> a(kSaveRecordSize, 1), b(kSaveRecordSize);
  for (auto _ : state) {
    // Two passes of two copies make four, 925,968 bytes per iteration.
    for (int i = 0; i < 2; ++i) {
      std::memcpy(b.data(), a.data(), kSaveRecordSize);
      std::memcpy(a.data(), b.data(), kSaveRecordSize);
    }
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_SaveRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyRecordFourTimes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  bench::AddRatio("save_roundtrip_vs_memcpy_record", "BM_MemcpyRecordFourTimes", "BM_SaveRoundTrip");
  return bench::Main(argc, argv);
}
