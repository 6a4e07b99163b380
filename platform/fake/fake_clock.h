// The virtual clock of the tests: time moves only on Sleep or Advance, so every
// timed level, fade and stream position is deterministic. Listeners (the null
// sound device, the timer service) are run after each move, on the caller's
// thread, with the new time.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/fake/scoped_service.h"

namespace plat {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::uint32_t start = 0) : now_(start) {}

  std::uint32_t Now() override { return now_.load(); }
  void Sleep(std::uint32_t ms) override;
  void BeginPeriod(std::uint32_t ms) override;
  void EndPeriod(std::uint32_t ms) override;
  // The local time stands still unless a test sets it (2000-01-01 00:00, a
  // Saturday, by default).
  SYSTEMTIME LocalTime() override;
  void SetLocalTime(const SYSTEMTIME& time);

  // Moves time forward by `ms` in steps of at most `step` ms, running the
  // listeners after each step.
  void Advance(std::uint32_t ms, std::uint32_t step = 1);

  // Every Sleep call's argument, in order.
  std::vector<std::uint32_t> sleeps() const;
  std::size_t sleepCount() const;
  void ClearSleeps();
  // Net count of BeginPeriod minus EndPeriod calls.
  int periodDepth() const { return periodDepth_.load(); }

  using Listener = std::function<void(std::uint32_t now)>;
  int AddListener(Listener listener);
  void RemoveListener(int id);

 private:
  std::atomic<std::uint32_t> now_;
  std::atomic<int> periodDepth_{0};
  SYSTEMTIME localTime_{2000, 1, 6, 1, 0, 0, 0, 0};
  mutable std::mutex mutex_;
  std::vector<std::uint32_t> sleeps_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

// Installs a FakeClock for the lifetime of the object.
using ScopedFakeClock = ScopedService<FakeClock, &InstallClock>;

}  // namespace plat
