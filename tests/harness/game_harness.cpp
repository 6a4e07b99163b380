/*
 * Turns a test's options into those of the headless game and reports a stuck message queue as a
 * test failure.
 */
#include "tests/harness/game_harness.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace detail {
HarnessDir::HarnessDir(const std::string& given) {
  if (given.empty()) {
    // `temp` stays null for a given directory, so only one made here is deleted with the harness.
    temp = std::make_unique<TempDir>();
    dir = temp->str();
  } else {
    dir = given;
  }
}
}  // namespace detail

namespace {
headless::GameOptions GameOptionsOf(const HarnessOptions& options, const std::string& dir) {
  headless::GameOptions o;
  o.gameDir = dir;
  o.clockStart = options.clockStart;
  o.timing = headless::Timing::kAlwaysOneMore;
  o.beforeStart = options.beforeStart;
  return o;
}
}  // namespace

GameHarness::GameHarness(const HarnessOptions& options)
    : detail::HarnessDir(options.gameDir), headless::HeadlessGame(GameOptionsOf(options, dir)) {}

void GameHarness::OnQueueStuck() { ADD_FAILURE() << "the message queue does not drain"; }

}  // namespace testing_support
