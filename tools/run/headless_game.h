// The whole game on the fake backend, frame by frame: the headless runner's
// engine and the base of the test harness.
//
// It installs a FakeClock, the null sound device on it, hand-made glyphs,
// FakeDialogs, a FakeDialogHost (CANCEL unless answers are queued), a
// FakeWindowSystem and the movie decoder (FFmpeg: movies play here as in the
// program), points the virtual c:\game at the game
// directory, and starts the game as the program does: the random generator
// at its first seed, the window created, WM_CREATE building every object,
// the "save" directory made. A frame
// handles every queued message first, then runs one frame of the scene state
// as the message loop does and handles the paint that follows. Time moves by
// the frame's own sleeps, plus a minimum step per frame (see `Timing`).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frame/scene_mode.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_dialog_host.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_glyphs.h"
#include "platform/fake/fake_window.h"
#include "platform/fake/null_audio.h"
#include "platform/window.h"

namespace headless {

enum class Timing {
  kAlwaysOneMore,   // every frame adds 1 ms on top of its sleeps (the tests)
  kOneWithoutSleep  // a frame that sleeps adds nothing more (the runner); see frameMs
};

struct GameOptions {
  std::string gameDir;           // host directory that c:\game stands for
  std::uint32_t clockStart = 0;  // to test the 2^32 wrap
  Timing timing = Timing::kAlwaysOneMore;
  // kOneWithoutSleep: a frame lasts at least this long, its sleeps and then
  // the rest (1: a frame without a sleep takes 1 ms; 16: a 60 Hz display's).
  std::uint32_t frameMs = 1;
  // Runs between installing the fakes and start-up (set the mode list, fake
  // another instance, make creation fail...).
  void (*beforeStart)(plat::FakeWindowSystem&) = nullptr;
};

class HeadlessGame {
 public:
  explicit HeadlessGame(const GameOptions& options);
  virtual ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  plat::FakeClock& clock() { return clock_; }
  plat::NullAudio& audio() { return audio_; }
  plat::FakeGlyphSource& glyphs() { return glyphs_; }
  plat::FakeDialogs& dialogs() { return dialogs_; }
  plat::FakeDialogHost& dialogHost() { return dialogHost_; }
  plat::FakeWindowSystem& windows() { return windows_; }
  plat::HWND window() const { return window_; }
  const std::string& gameDir() const { return gameDir_; }

  // Handles the queued messages (paints included) without running a frame.
  // False when the queue would not drain.
  bool Pump();
  void RunFrame();
  void RunFrames(int count);
  // Runs frames until the scene's mode is `mode`; false if it was not reached
  // within `maxFrames` or the game ended.
  bool RunUntilMode(SceneMode mode, int maxFrames);
  // Ends the game in order (WM_DESTROY: the settings are written) if it runs.
  void End();

  // Input, queued as the player's own (the key table follows it).
  void KeyDown(int vk, bool repeat = false);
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

  // The game's cursor warps: how many reached the window, and the client
  // point of the last one. As on the desktop, a warp made during a frame
  // reaches the window as a mouse move before the next frame.
  std::size_t warpsFollowed() const { return warpsFollowed_; }
  plat::POINT lastWarp() const { return lastWarp_; }

  // The quit message arrived; its code.
  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }

 protected:
  // Called when the message queue does not drain (a window that never
  // validates its paint would keep it full).
  virtual void OnQueueStuck() {}

 private:
  void FollowCursorWarps();

  struct Services;
  std::unique_ptr<Services> services_;
  plat::FakeClock& clock_;
  plat::NullAudio& audio_;
  plat::FakeGlyphSource& glyphs_;
  plat::FakeDialogs& dialogs_;
  plat::FakeDialogHost& dialogHost_;
  plat::FakeWindowSystem& windows_;
  std::string gameDir_;
  Timing timing_;
  std::uint32_t frameMs_;
  plat::HWND window_ = nullptr;
  bool ended_ = false;
  int exitCode_ = 0;
  std::size_t warpsFollowed_ = 0;
  plat::POINT lastWarp_{0, 0};
};

}  // namespace headless
