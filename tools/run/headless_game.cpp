/*
 * Drives the game without a desktop: the constructor installs the fakes and creates the window,
 * frames run one at a time on the fake clock, and the destructor closes the window and takes the
 * backends out again. Input methods only queue messages; a later Pump, which a frame performs
 * before and after the scene step, delivers them to the window. Once the quit message arrives or
 * the window could not be created, ended_ is set, and pumping and frames do nothing.
 */
#include "tools/run/headless_game.h"

#include <algorithm>

#include "frame/display.h"
#include "frame/scene_state.h"
#include "frame/winmain.h"
#include "platform/fake/fake_files.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/random.h"
#include "sound/sound_device.h"

namespace headless {

// The fakes, installed in this order and removed in the reverse one.
struct HeadlessGame::Services {
  // The clock is declared first because the audio device is built on it.
  explicit Services(const GameOptions& options) : clock(options.clockStart), audio(&*clock), root(options.gameDir) {}
  plat::ScopedFakeClock clock;
  plat::NullAudio audio;
  plat::ScopedFakeGlyphs glyphs;
  plat::ScopedFakeDialogs dialogs;
  plat::ScopedFakeDialogHost dialogHost;
  plat::ScopedFakeWindowSystem windows;
  plat::ScopedGameRoot root;
};

namespace {
// Only its address is used, as a non-null instance handle.
char gameInstance;
constexpr int kMaxMessages = 100000;
}  // namespace

HeadlessGame::HeadlessGame(const GameOptions& options)
    : services_(std::make_unique<Services>(options)),
      clock_(*services_->clock),
      audio_(services_->audio),
      glyphs_(*services_->glyphs),
      dialogs_(*services_->dialogs),
      dialogHost_(*services_->dialogHost),
      windows_(*services_->windows),
      gameDir_(options.gameDir),
      timing_(options.timing),
      frameMs_(options.frameMs) {
  plat::ResetKeyState();
  plat::srand(1);  // as a program starts: whatever ran before in this process
  ResetSoundDevice();
  plat::InstallAudioBackend(&audio_);
  plat::InstallFfmpegMovies();  // the movies play here too, so snapshots show them
  if (options.beforeStart) options.beforeStart(windows_);
  window_ = InitInstance(reinterpret_cast<plat::HINSTANCE>(&gameInstance), plat::SW_SHOWNORMAL);
  if (!window_) ended_ = true;
  // Calls from the constructor or destructor reach this class's own OnQueueStuck, not an override.
  Pump();
}

HeadlessGame::~HeadlessGame() {
  End();
  // The services are still alive here, as members are destroyed after this body.
  plat::InstallMovieOpener(nullptr);
  plat::InstallAudioBackend(nullptr);
  ResetSoundDevice();
}

void HeadlessGame::End() {
  // Lets End be called twice: the destructor's call skips a window already destroyed.
  if (window_ && plat::IsWindow(window_)) plat::DestroyWindow(window_);
  Pump();
}

bool HeadlessGame::Pump() {
  plat::MSG msg;
  for (int handled = 0; !ended_ && plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE); ++handled) {
    if (handled == kMaxMessages) {
      OnQueueStuck();
      return false;
    }
    if (msg.message == plat::WM_QUIT) {
      ended_ = true;
      exitCode_ = static_cast<int>(msg.wParam);
      return true;
    }
    plat::TranslateMessage(&msg);
    plat::DispatchMessage(&msg);
  }
  return true;
}

void HeadlessGame::RunFrame() {
  Pump();
  if (ended_) return;
  const std::size_t sleepsBefore = clock_.sleepCount();
  const std::uint32_t start = clock_.Now();
  ::RunFrame();
  // Unsigned subtraction gives the right span even when the clock wraps past 2^32.
  const std::uint32_t spent = clock_.Now() - start;
  if (timing_ == Timing::kAlwaysOneMore) {
    clock_.Advance(1);
  } else if (clock_.sleepCount() == sleepsBefore) {
    clock_.Advance(std::max<std::uint32_t>(frameMs_, 1));
  } else if (frameMs_ > 1 && spent < frameMs_) {
    // With frameMs_ 16 and 5 ms slept, 11 are added.
    clock_.Advance(frameMs_ - spent);
  }
  // Queued before the last Pump, so the move arrives within this frame's call.
  FollowCursorWarps();
  Pump();
}

// The fake window system only records warps; the desktop would move the
// pointer and tell the window, at the client point the game aimed at.
void HeadlessGame::FollowCursorWarps() {
  const auto& moves = windows_.cursorMoves;
  if (moves.size() == warpsFollowed_ || !window_ || !plat::IsWindow(window_)) return;
  // Only the last of several warps is delivered; the others count as followed.
  warpsFollowed_ = moves.size();
  plat::RECT r;
  plat::GetWindowRect(window_, &r);
  // In windowed mode the client area starts below the caption: with a window top of 100 and a
  // caption of 20, a warp to y 200 is client y 80.
  if (gDisplay && !gDisplay->fullScreen) r.top += plat::GetSystemMetrics(plat::SM_CYCAPTION);
  lastWarp_ = {moves.back().x - r.left, moves.back().y - r.top};
  Move(lastWarp_.x, lastWarp_.y);
}

void HeadlessGame::RunFrames(int count) {
  for (int i = 0; i < count && !ended_; ++i) RunFrame();
}

bool HeadlessGame::RunUntilMode(SceneMode mode, int maxFrames) {
  for (int i = 0; i < maxFrames && !ended_; ++i) {
    // Tested before each frame, so a mode already reached costs none; the return covers the last
    // frame.
    if (gScene && gScene->mode == mode) return true;
    RunFrame();
  }
  return !ended_ && gScene && gScene->mode == mode;
}

void HeadlessGame::KeyDown(int vk, bool repeat) {
  // Bit 30: the key was already down (a repeat).
  plat::LPARAM flags = repeat ? static_cast<plat::LPARAM>(0x40000001) : 1;
  windows_.QueueInput(plat::WM_KEYDOWN, static_cast<plat::WPARAM>(vk), flags);
}
void HeadlessGame::KeyUp(int vk) {
  // Bits 30 and 31 mark a key that was down and is being released.
  windows_.QueueInput(plat::WM_KEYUP, static_cast<plat::WPARAM>(vk), static_cast<plat::LPARAM>(0xC0000001u));
}
void HeadlessGame::Tap(int vk) {
  KeyDown(vk);
  KeyUp(vk);
}
void HeadlessGame::SysKeyDown(int vk) {
  // Bit 29 says that Alt is held.
  windows_.QueueInput(plat::WM_SYSKEYDOWN, static_cast<plat::WPARAM>(vk), static_cast<plat::LPARAM>(0x20000001));
}
void HeadlessGame::ButtonDown(plat::UINT message, int x, int y) {
  windows_.QueueInput(message, 0, plat::MAKELPARAM(x, y));
}
void HeadlessGame::ButtonUp(plat::UINT message, int x, int y) {
  windows_.QueueInput(message, 0, plat::MAKELPARAM(x, y));
}
void HeadlessGame::Click(int x, int y) {
  ButtonDown(plat::WM_LBUTTONDOWN, x, y);
  ButtonUp(plat::WM_LBUTTONUP, x, y);
}
void HeadlessGame::Move(int x, int y) { windows_.QueueInput(plat::WM_MOUSEMOVE, 0, plat::MAKELPARAM(x, y)); }
void HeadlessGame::Wheel(int delta) {
  // The signed delta sits in the high word: -120 becomes 0xFF880000.
  auto word = static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta)));
  windows_.QueueInput(plat::WM_MOUSEWHEEL, static_cast<plat::WPARAM>(word << 16), 0);
}
void HeadlessGame::Post(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  plat::PostMessage(window_, message, wParam, lParam);
}

const std::uint32_t* HeadlessGame::Picture() const { return window_ ? window_->picture.pixels : nullptr; }

std::uint32_t HeadlessGame::Pixel(int x, int y) const {
  if (!window_ || !window_->picture.pixels || x < 0 || y < 0 || x >= plat::kClientWidth || y >= plat::kClientHeight)
    return 0;
  return window_->picture.pixels[y * plat::kClientWidth + x];
}

}  // namespace headless
