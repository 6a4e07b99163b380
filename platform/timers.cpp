/*
 * Keeps a table of timers and runs their callbacks, with ThreadTimerService driving the table from
 * one detached thread. That thread alternates RunDue and WaitForWork; Add wakes it early, and Kill
 * waits on returned_ until a running callback is back. The free functions go to the installed
 * service, or to the real one when none is installed.
 */
#include "platform/timers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>

namespace plat {

UINT TimerTable::Add(std::uint64_t now, UINT delayMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  // A delay of 0 is refused, as RunDue divides by the period.
  if (!callback || delayMs == 0) return 0;
  std::lock_guard lock(mutex_);
  UINT id = nextId_++;
  // After the id 4294967295 the counter wraps, and 0 is skipped because it means failure.
  if (nextId_ == 0) nextId_ = 1;
  auto t = std::make_unique<Timer>();
  t->id = id;
  t->period = delayMs;
  t->callback = callback;
  t->user = user;
  t->periodic = (flags & TIME_PERIODIC) != 0;
  t->due = now + delayMs;
  timers_.push_back(std::move(t));
  changed_.notify_all();
  return id;
}

TimerTable::Timer* TimerTable::Find(UINT id) {
  for (auto& t : timers_)
    if (t->id == id) return t.get();
  return nullptr;
}

void TimerTable::Erase(UINT id) {
  std::erase_if(timers_, [id](const auto& t) { return t->id == id; });
}

UINT TimerTable::Kill(UINT timerId) {
  std::unique_lock lock(mutex_);
  Timer* t = Find(timerId);
  if (!t) return TIMERR_NOCANDO;
  // A second kill reports TIMERR_NOCANDO but still waits below for the callback.
  UINT result = t->killed ? TIMERR_NOCANDO : TIMERR_NOERROR;
  t->killed = true;
  // Waiting here would deadlock, since the callback that must return is the one calling.
  if (t->inFlight && t->runner == std::this_thread::get_id()) return result;  // the runner erases it
  returned_.wait(lock, [&] {
    // Looked up anew at each wake-up, because the runner may have erased the timer meanwhile.
    Timer* x = Find(timerId);
    return !x || !x->inFlight;
  });
  Erase(timerId);
  return result;
}

void TimerTable::RunDue(std::uint64_t now) {
  std::unique_lock lock(mutex_);
  // Ids are kept, not pointers: callbacks run unlocked, and timers may be added or erased between
  // two of them.
  std::vector<UINT> due;
  for (auto& t : timers_)
    if (!t->killed && !t->inFlight && t->due <= now) due.push_back(t->id);
  for (UINT id : due) {
    Timer* t = Find(id);
    if (!t || t->killed || t->inFlight) continue;
    t->inFlight = true;
    t->runner = std::this_thread::get_id();
    if (t->periodic) {
      // Ticks missed while late are merged into this one.
      std::uint64_t behind = (now - t->due) / t->period + 1;
      // With due 100, period 10 and now 135, behind is 4 and the next due time is 140, always
      // later than now.
      t->due += behind * t->period;
    } else {
      // Marked before the callback runs, so a one-shot timer fires once and is erased when it
      // returns.
      t->killed = true;
    }
    LPTIMECALLBACK callback = t->callback;
    DWORD_PTR user = t->user;
    lock.unlock();
    callback(id, 0, user, 0, 0);
    lock.lock();
    // Still in the table, since Kill does not erase a timer in flight.
    t = Find(id);
    t->inFlight = false;
    if (t->killed) Erase(id);
    returned_.notify_all();
  }
}

std::uint64_t TimerTable::NextDueLocked() const {
  std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
  for (auto& t : timers_)
    if (!t->killed) next = std::min(next, t->due);
  return next;
}

std::uint64_t TimerTable::NextDue() {
  std::lock_guard lock(mutex_);
  return NextDueLocked();
}

void TimerTable::WaitForWork(std::uint64_t now, std::uint64_t maxMs) {
  std::unique_lock lock(mutex_);
  std::uint64_t next = NextDueLocked();
  if (next <= now) return;
  std::uint64_t wait = std::min(next - now, maxMs);
  // May end early; the caller then just runs RunDue again and finds what is due.
  changed_.wait_for(lock, std::chrono::milliseconds(wait));
}

namespace {

// The real service: one timer thread, started with the first timer, that
// lives until the process ends.
class ThreadTimerService final : public TimerService {
 public:
  UINT SetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) override {
    std::call_once(started_, [this] { std::thread([this] { Loop(); }).detach(); });
    return table_.Add(NowMs(), delayMs, callback, user, flags);
  }
  UINT KillEvent(UINT timerId) override { return table_.Kill(timerId); }

 private:
  static std::uint64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  [[noreturn]] void Loop() {
    for (;;) {
      table_.RunDue(NowMs());
      table_.WaitForWork(NowMs(), 1000);
    }
  }
  TimerTable table_;
  std::once_flag started_;
};

TimerService& Real() {
  static auto* service = new ThreadTimerService;  // never destroyed: its thread runs to exit
  return *service;
}
std::atomic<TimerService*> installed{nullptr};

}  // namespace

TimerService& GetTimerService() {
  TimerService* s = installed.load();
  return s ? *s : Real();
}
// Timers already set stay with the service that made them, while timeKillEvent asks the one
// installed now.
void InstallTimerService(TimerService* service) { installed.store(service); }

UINT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  return GetTimerService().SetEvent(delayMs, resolutionMs, callback, user, flags);
}
UINT timeKillEvent(UINT timerId) { return GetTimerService().KillEvent(timerId); }

}  // namespace plat
