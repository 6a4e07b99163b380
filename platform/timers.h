// Periodic timers shaped like the multimedia timers (timeSetEvent and
// timeKillEvent). Callbacks run on a timer thread (real service) or on the
// thread that advances the virtual clock (fake service, platform/fake).
// Killing a timer from another thread waits until a callback of that timer
// that is in flight has returned, even one that has already killed its own
// timer; a kill from inside the callback itself does not wait.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/types.h"

namespace plat {

using DWORD_PTR = std::uintptr_t;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

enum : UINT {
  TIME_ONESHOT = 0x0,
  TIME_PERIODIC = 0x1,
  TIMERR_NOERROR = 0,
  TIMERR_NOCANDO = 97,
};

class TimerService {
 public:
  virtual ~TimerService() = default;
  // Returns the new timer's id (never 0), or 0 when none can be made.
  virtual UINT SetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) = 0;
  virtual UINT KillEvent(UINT timerId) = 0;
};

// The installed service; without one, the real timer thread.
TimerService& GetTimerService();
void InstallTimerService(TimerService* service);

UINT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
UINT timeKillEvent(UINT timerId);

}  // namespace plat

namespace plat {

// Shared by the real and the virtual service: the table of timers and the
// rules of a tick. Times are a 64-bit millisecond count that never wraps.
class TimerTable {
 public:
  UINT Add(std::uint64_t now, UINT delayMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
  UINT Kill(UINT timerId);
  // Runs every callback due at `now`, each once (late ticks coalesce).
  void RunDue(std::uint64_t now);
  // The earliest due time, or UINT64_MAX with no timer.
  std::uint64_t NextDue();
  // Sleeps until `now` + the time to the next due timer, at most `maxMs`, or
  // until a timer is added.
  void WaitForWork(std::uint64_t now, std::uint64_t maxMs);

 private:
  struct Timer {
    UINT id;
    UINT period;
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    bool periodic;
    std::uint64_t due;
    bool killed = false;
    bool inFlight = false;
    std::thread::id runner;
  };
  Timer* Find(UINT id);
  void Erase(UINT id);
  std::uint64_t NextDueLocked() const;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Timer>> timers_;
  UINT nextId_ = 1;
};

}  // namespace plat
