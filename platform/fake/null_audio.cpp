/*
 * Plays sound to nowhere: it asks the device to mix as many frames as the elapsed time calls for,
 * and drops them unless a capture is on. With a FakeClock the time comes from a listener on the
 * advancing thread, without one from a thread that follows the steady clock. Both paths end in
 * Pump.
 */
#include "platform/fake/null_audio.h"

#include <algorithm>
#include <chrono>

namespace plat {

NullAudio::NullAudio(FakeClock* clock, std::uint32_t periodMs) : clock_(clock), periodMs_(periodMs ? periodMs : 1) {}

NullAudio::~NullAudio() { Close(); }

bool NullAudio::Open(AudioDevice& device) {
  if (openFails_) return false;
  {
    std::lock_guard lock(mutex_);
    if (device_) return false;  // one device at a time
    device_ = &device;
    elapsedMs_ = 0;
    pumpedFrames_ = 0;
  }
  ++opens_;
  if (clock_) {
    last_ = clock_->Now();
    listener_ = clock_->AddListener([this](std::uint32_t now) { OnClock(now); });
  } else {
    // Set before the thread starts, or its loop could end at once.
    running_ = true;
    thread_ = std::thread([this] {
      auto start = std::chrono::steady_clock::now();
      std::uint64_t pumped = 0;
      while (running_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(periodMs_));
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        // Counted from the start rather than per period, so late wake-ups and rounding do not add
        // up to a drift.
        std::uint64_t target = static_cast<std::uint64_t>(us.count()) * kMixRate / 1000000;
        Pump(static_cast<std::size_t>(target - pumped));
        pumped = target;
      }
    });
  }
  return true;
}

void NullAudio::Close() {
  if (clock_ && listener_) {
    clock_->RemoveListener(listener_);
    listener_ = 0;
  }
  // Joined before the mutex is taken, because the thread needs it in Pump to finish its last
  // round.
  if (thread_.joinable()) {
    running_ = false;
    thread_.join();
  }
  std::lock_guard lock(mutex_);
  device_ = nullptr;
}

void NullAudio::OnClock(std::uint32_t now) {
  std::size_t frames;
  {
    std::lock_guard lock(mutex_);
    elapsedMs_ += Elapsed(last_, now);
    last_ = now;
    // The total is converted and the frames already pumped are subtracted, so fractions carry
    // over: at 44100 frames a second, 1 ms steps would give 44 frames nine times and then 45.
    std::uint64_t target = elapsedMs_ * kMixRate / 1000;
    frames = static_cast<std::size_t>(target - pumpedFrames_);
    pumpedFrames_ = target;
  }
  Pump(frames);
}

void NullAudio::Pump(std::size_t frames) {
  // In pieces no longer than a real callback's, so that a long jump of the
  // clock moves the cursors and refills as steady playing would.
  constexpr std::size_t kPiece = 1024;
  std::lock_guard lock(mutex_);
  // Holding the lock across Mix keeps Close on another thread from clearing the device in mid-mix;
  // after Close nothing is mixed.
  while (frames > 0 && device_) {
    std::size_t n = std::min(frames, kPiece);
    // Two samples for each frame.
    scratch_.resize(n * 2);
    device_->Mix(scratch_.data(), n);
    if (capturing_) capture_.insert(capture_.end(), scratch_.begin(), scratch_.end());
    frames -= n;
  }
}

bool NullAudio::TakeFault(AudioFault fault) {
  auto& left = faults_[static_cast<int>(fault)];
  int n = left.load();
  while (n > 0)
    if (left.compare_exchange_weak(n, n - 1)) return true;
  return false;
}

void NullAudio::InjectFault(AudioFault fault, int count) { faults_[static_cast<int>(fault)] = count; }

void NullAudio::StartCapture() {
  std::lock_guard lock(mutex_);
  capturing_ = true;
  capture_.clear();
}

std::vector<std::int16_t> NullAudio::TakeCapture() {
  std::lock_guard lock(mutex_);
  std::vector<std::int16_t> out;
  // The swap empties the buffer but leaves capturing on, so the next call returns only later
  // sound.
  out.swap(capture_);
  return out;
}

}  // namespace plat
