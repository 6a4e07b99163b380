/*
 * Moves a virtual time forward in steps and, after each one, calls the listeners with the new
 * time. Sleep records its argument and then advances, so a sleeping thread runs the listeners
 * itself. One mutex guards the recorded sleeps, the local time and the listener list, while the
 * time and period depth are atomics.
 */
#include "platform/fake/fake_clock.h"

#include <algorithm>

namespace plat {

void FakeClock::Sleep(std::uint32_t ms) {
  {
    std::lock_guard lock(mutex_);
    sleeps_.push_back(ms);
  }
  Advance(ms);
}

void FakeClock::BeginPeriod(std::uint32_t) { ++periodDepth_; }

SYSTEMTIME FakeClock::LocalTime() {
  std::lock_guard lock(mutex_);
  return localTime_;
}

void FakeClock::SetLocalTime(const SYSTEMTIME& time) {
  std::lock_guard lock(mutex_);
  localTime_ = time;
}
void FakeClock::EndPeriod(std::uint32_t) { --periodDepth_; }

void FakeClock::Advance(std::uint32_t ms, std::uint32_t step) {
  // A step of 0 would never reduce `ms`, and the loop would not end.
  if (step == 0) step = 1;
  std::vector<Listener> copy;  // taken afresh each step, in one allocation
  while (ms > 0) {
    // The last step takes what is left: 25 ms in steps of 10 go as 10, 10 and 5.
    std::uint32_t d = std::min(ms, step);
    ms -= d;
    std::uint32_t now = now_.fetch_add(d) + d;
    copy.clear();
    {
      std::lock_guard lock(mutex_);
      for (auto& [id, l] : listeners_) copy.push_back(l);
    }
    // Called without the lock, so a listener may add or remove listeners; one removed during this
    // round can still get this call.
    for (auto& l : copy) l(now);
  }
}

std::vector<std::uint32_t> FakeClock::sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

std::size_t FakeClock::sleepCount() const {
  std::lock_guard lock(mutex_);
  return sleeps_.size();
}

void FakeClock::ClearSleeps() {
  std::lock_guard lock(mutex_);
  sleeps_.clear();
}

int FakeClock::AddListener(Listener listener) {
  std::lock_guard lock(mutex_);
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void FakeClock::RemoveListener(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

}  // namespace plat
