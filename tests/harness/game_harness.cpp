#include "tests/harness/game_harness.h"

#include <gtest/gtest.h>

#include "frame/scene_state.h"
#include "frame/winmain.h"
#include "platform/fake/fake_files.h"
#include "sound/sound_device.h"
#include "tests/harness/util/temp_dir.h"

namespace testing_support {

struct GameHarness::RootHolder {
  explicit RootHolder(const std::string& dir) : root(dir) {}
  plat::ScopedGameRoot root;
};

namespace {
char harnessInstance;
}

GameHarness::GameHarness(const HarnessOptions& options)
    : scopedClock_(options.clockStart),
      clock_(*scopedClock_),
      audio_(&clock_),
      dialogs_(*scopedDialogs_),
      windows_(*scopedWindows_) {
  if (options.gameDir.empty()) {
    temp_ = std::make_unique<TempDir>();
    gameDir_ = temp_->str();
  } else {
    gameDir_ = options.gameDir;
  }
  root_ = std::make_unique<RootHolder>(gameDir_);
  plat::ResetKeyState();
  ResetSoundDevice();
  plat::InstallAudioBackend(&audio_);
  if (options.beforeStart) options.beforeStart(windows_);
  window_ = InitInstance(reinterpret_cast<plat::HINSTANCE>(&harnessInstance), plat::SW_SHOWNORMAL);
  if (!window_) ended_ = true;
  Pump();
}

GameHarness::~GameHarness() {
  if (window_ && plat::IsWindow(window_)) plat::DestroyWindow(window_);
  Pump();
  plat::InstallAudioBackend(nullptr);
  ResetSoundDevice();
}

void GameHarness::Pump() {
  plat::MSG msg;
  // A window that never validates its paint would keep the queue full; a
  // test must fail then, not hang.
  constexpr int kMaxMessages = 100000;
  for (int handled = 0; !ended_ && plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE); ++handled) {
    if (handled == kMaxMessages) {
      ADD_FAILURE() << "the message queue does not drain";
      return;
    }
    if (msg.message == plat::WM_QUIT) {
      ended_ = true;
      exitCode_ = static_cast<int>(msg.wParam);
      return;
    }
    plat::TranslateMessage(&msg);
    plat::DispatchMessage(&msg);
  }
}

void GameHarness::RunFrame() {
  Pump();
  if (ended_) return;
  ::RunFrame();
  clock_.Advance(1);
  Pump();
}

void GameHarness::RunFrames(int count) {
  for (int i = 0; i < count && !ended_; ++i) RunFrame();
}

bool GameHarness::RunUntilMode(SceneMode mode, int maxFrames) {
  for (int i = 0; i < maxFrames && !ended_; ++i) {
    if (gScene && gScene->mode == mode) return true;
    RunFrame();
  }
  return !ended_ && gScene && gScene->mode == mode;
}

void GameHarness::KeyDown(int vk) { windows_.QueueInput(plat::WM_KEYDOWN, static_cast<plat::WPARAM>(vk), 1); }
void GameHarness::KeyUp(int vk) {
  windows_.QueueInput(plat::WM_KEYUP, static_cast<plat::WPARAM>(vk), static_cast<plat::LPARAM>(0xC0000001u));
}
void GameHarness::Tap(int vk) {
  KeyDown(vk);
  KeyUp(vk);
}
void GameHarness::SysKeyDown(int vk) {
  windows_.QueueInput(plat::WM_SYSKEYDOWN, static_cast<plat::WPARAM>(vk), static_cast<plat::LPARAM>(0x20000001));
}
void GameHarness::ButtonDown(plat::UINT message, int x, int y) { windows_.QueueInput(message, 0, plat::MAKELPARAM(x, y)); }
void GameHarness::ButtonUp(plat::UINT message, int x, int y) { windows_.QueueInput(message, 0, plat::MAKELPARAM(x, y)); }
void GameHarness::Click(int x, int y) {
  ButtonDown(plat::WM_LBUTTONDOWN, x, y);
  ButtonUp(plat::WM_LBUTTONUP, x, y);
}
void GameHarness::Move(int x, int y) { windows_.QueueInput(plat::WM_MOUSEMOVE, 0, plat::MAKELPARAM(x, y)); }
void GameHarness::Wheel(int delta) {
  auto word = static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta)));
  windows_.QueueInput(plat::WM_MOUSEWHEEL, static_cast<plat::WPARAM>(word << 16), 0);
}
void GameHarness::Post(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  plat::PostMessage(window_, message, wParam, lParam);
}

const std::uint32_t* GameHarness::Picture() const { return window_ ? window_->picture.pixels : nullptr; }

std::uint32_t GameHarness::Pixel(int x, int y) const {
  if (!window_ || x < 0 || y < 0 || x >= plat::kClientWidth || y >= plat::kClientHeight) return 0;
  return window_->picture.pixels[y * plat::kClientWidth + x];
}

}  // namespace testing_support
