// The game on the fake backend, frame by frame.
//
//   GameHarness game;                 // start-up as the program does it
//   game.KeyDown(plat::VK_RETURN);    // input goes through the queue
//   game.RunFrame();                  // messages, one frame, the paint
//   game.RunUntilMode(ModeTitle, 500);
//   game.Pixel(10, 20);               // what the window shows
//
// It installs a FakeClock, the null sound device on it, hand-made glyphs,
// FakeDialogs and a FakeWindowSystem, points the
// virtual c:\game at a fresh temporary directory (or one the test gives),
// and runs InitInstance: the window is created, WM_CREATE builds every
// object, the "save" directory is made. Each frame handles every queued
// message first, then runs one frame of the scene state as the message loop
// does, advances the clock by a minimum of 1 ms on top of the frame's own
// sleeps, and handles the resulting paint. Answers for message boxes are
// queued ahead (OK when none is queued). The destructor ends the game in
// order (WM_DESTROY) if it is still running.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frame/scene_mode.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_glyphs.h"
#include "platform/fake/fake_window.h"
#include "platform/fake/null_audio.h"
#include "platform/window.h"

namespace testing_support {

class TempDir;

struct HarnessOptions {
  std::string gameDir;            // "" for a fresh temporary directory
  std::uint32_t clockStart = 0;   // to test the 2^32 wrap
  // Runs between installing the fakes and start-up (set the mode list,
  // fake another instance, make creation fail...).
  void (*beforeStart)(plat::FakeWindowSystem&) = nullptr;
};

class GameHarness {
 public:
  explicit GameHarness(const HarnessOptions& options = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  plat::FakeClock& clock() { return clock_; }
  plat::NullAudio& audio() { return audio_; }
  plat::FakeGlyphSource& glyphs() { return *glyphs_; }
  plat::FakeDialogs& dialogs() { return dialogs_; }
  plat::FakeWindowSystem& windows() { return windows_; }
  plat::HWND window() const { return window_; }
  const std::string& gameDir() const { return gameDir_; }

  // Handles the queued messages (paints included) without running a frame.
  void Pump();
  void RunFrame();
  void RunFrames(int count);
  // Runs frames until the scene's mode is `mode`; false if it was not reached
  // within `maxFrames` or the game ended.
  bool RunUntilMode(SceneMode mode, int maxFrames);

  // Input, queued as the player's own (the key table follows it).
  void KeyDown(int vk);
  void KeyUp(int vk);
  void Tap(int vk);  // down and up queued together
  void SysKeyDown(int vk);
  void ButtonDown(plat::UINT message, int x = 0, int y = 0);  // WM_LBUTTONDOWN...
  void ButtonUp(plat::UINT message, int x = 0, int y = 0);
  void Click(int x, int y);  // left down and up
  void Move(int x, int y);
  void Wheel(int delta);
  // A message posted to the window (WM_CLOSE and the like).
  void Post(plat::UINT message, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0);

  void AnswerNextBox(int answer) { dialogs_.QueueAnswer(answer); }

  // The window's picture (0xAARRGGBB words), as last painted.
  std::uint32_t Pixel(int x, int y) const;
  const std::uint32_t* Picture() const;

  // The quit message arrived; its code.
  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }

 private:
  plat::ScopedFakeClock scopedClock_;
  plat::FakeClock& clock_;
  plat::NullAudio audio_;
  plat::ScopedFakeGlyphs glyphs_;
  plat::ScopedFakeDialogs scopedDialogs_;
  plat::FakeDialogs& dialogs_;
  plat::ScopedFakeWindowSystem scopedWindows_;
  plat::FakeWindowSystem& windows_;
  std::unique_ptr<TempDir> temp_;
  std::string gameDir_;
  struct RootHolder;
  std::unique_ptr<RootHolder> root_;
  plat::HWND window_ = nullptr;
  bool ended_ = false;
  int exitCode_ = 0;
};

}  // namespace testing_support
