// The headless game for fuzz targets that run play: the game started once per
// process on the fake backend, its files served from memory (nothing is read
// from or written to the host's disk), and put back to the state it started in
// after every input, so that each input runs from the same state and frees
// what it made (libFuzzer looks for leaks when an input does not). The game
// is started inside the constructor, so that a static FuzzGame outlives the
// platform's own statics' users and is torn down before them.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "graphics/image.h"
#include "platform/fake/fake_files.h"
#include "tools/run/headless_game.h"

class FuzzGame {
 public:
  FuzzGame();
  ~FuzzGame();
  FuzzGame(const FuzzGame&) = delete;
  FuzzGame& operator=(const FuzzGame&) = delete;

  // Serves script\NAME (bytes as stored); the bytes must stay valid while
  // the game may read them.
  void PutScript(const std::string& name, const void* data, std::size_t size);
  // The game as it was once started: the play state, the pictures, the
  // sounds, the settings, the clock's records, and no file it wrote.
  void Reset();
  // Runs one frame; false once play is over: the game ended, or a screen
  // (the title, a menu) took over, which is not what these targets test.
  bool PlayFrame();
  headless::HeadlessGame& game() { return *game_; }

 private:
  void Start();

  plat::ScopedMemoryDisk disk_;
  std::unique_ptr<headless::HeadlessGame> game_;
  Image* layer0_ = nullptr;  // the black pictures of start-up, while play keeps them
  Image* backBuffer_ = nullptr;
};
