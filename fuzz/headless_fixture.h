// The headless game for fuzz targets that run play: a temporary game
// directory with a script folder, the game started on the fake backend once
// per process, and the directory removed at exit. The game is started inside
// the constructor, so that a static FuzzGame outlives the platform's own
// statics' users and is torn down before them.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/scene_state.h"
#include "script/script_engine.h"
#include "tools/run/headless_game.h"

class FuzzGame {
 public:
  // `prepare` writes what the game needs before it starts.
  explicit FuzzGame(const char* prefix, void (*prepare)(FuzzGame&) = nullptr) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    top_ = pattern;
    if (mkdir((top_ + "/script").c_str(), 0700) != 0) std::abort();
    if (prepare) prepare(*this);
    Start();
  }
  ~FuzzGame() {
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(top_, ec);
  }
  // Writes script\NAME (bytes as stored).
  void WriteScript(const std::string& name, const void* data, std::size_t size) const {
    FILE* out = std::fopen((top_ + "/script/" + name).c_str(), "wb");
    if (!out) std::abort();
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  headless::HeadlessGame& game() { return *game_; }

 private:
  void Start() {
    headless::GameOptions o;
    o.gameDir = top_;
    o.timing = headless::Timing::kOneWithoutSleep;
    game_ = std::make_unique<headless::HeadlessGame>(o);
    if (!gEngine || !gScene) std::abort();
  }

  std::string top_;
  std::unique_ptr<headless::HeadlessGame> game_;
};
