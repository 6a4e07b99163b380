// The game on the fake backend, frame by frame, for tests.
//
//   GameHarness game;                 // start-up as the program does it
//   game.KeyDown(plat::VK_RETURN);    // input goes through the queue
//   game.RunFrame();                  // messages, one frame, the paint
//   game.RunUntilMode(ModeTitle, 500);
//   game.Pixel(10, 20);               // what the window shows
//
// It is the headless game (tools/run/headless_game.h) in a fresh temporary
// directory unless the test gives one, with every frame advancing the clock
// by 1 ms on top of its own sleeps. Answers for message boxes are queued
// ahead (OK when none is queued). A message queue that never drains fails
// the test instead of hanging it. The destructor ends the game in order
// (WM_DESTROY) if it is still running.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "tests/harness/util/temp_dir.h"
#include "tools/run/headless_game.h"

namespace testing_support {

struct HarnessOptions {
  std::string gameDir;           // "" for a fresh temporary directory
  std::uint32_t clockStart = 0;  // to test the 2^32 wrap
  // Runs between installing the fakes and start-up (set the mode list,
  // fake another instance, make creation fail...).
  void (*beforeStart)(plat::FakeWindowSystem&) = nullptr;
};

namespace detail {
// Made before the game so that its directory exists at start-up.
struct HarnessDir {
  explicit HarnessDir(const std::string& given);
  std::unique_ptr<TempDir> temp;
  std::string dir;
};
}  // namespace detail

class GameHarness : private detail::HarnessDir, public headless::HeadlessGame {
 public:
  explicit GameHarness(const HarnessOptions& options = {});

 protected:
  void OnQueueStuck() override;
};

}  // namespace testing_support
