// Threads, auto-reset events with wait-for-any, and critical sections: what
// the sound buffers' worker threads need, shaped like the Win32 calls.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

// A non-recursive lock; usable with std::lock_guard.
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::mutex mutex_;
};

// An event object. Auto-reset events release one wait and clear themselves;
// signals that arrive while the event is set merge into one.
class Event {
 public:
  explicit Event(bool manualReset = false, bool initiallySet = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Reset, and the epoch moves on in the same step. A wait reports the epoch
  // of the signal it took, read as it took it, so the owner can tell a signal
  // taken before a restart from one taken after it, however late the waiter
  // looks.
  void Restart();
  std::uint32_t Epoch() const;

  // A handler the signalling side may run in place of a waiting thread (the
  // null sound device does so after each pump, so tests see every refill at a
  // known virtual time); it gets the epoch of the signal. RunInline consumes
  // the signal and runs the handler; it does nothing when the event is clear
  // or has no handler. TakeInline and RunInlineHandler are its two halves,
  // for a device that takes a signal now and handles it later.
  void SetInlineHandler(std::function<void(std::uint32_t epoch)> handler);
  void RunInline();
  bool TakeInline(std::uint32_t* epoch);
  void RunInlineHandler(std::uint32_t epoch);

 private:
  friend std::uint32_t WaitForAnyEvent(Event* const* events, int count, std::uint32_t timeoutMs, std::uint32_t* epoch);
  bool manual_;
  bool set_ = false;
  std::uint32_t epoch_ = 0;
  std::vector<struct EventWaiter*> waiters_;
  std::function<void(std::uint32_t)> inline_;
};

enum : std::uint32_t {
  WAIT_OBJECT_0 = 0,
  WAIT_TIMEOUT = 258,
  WAIT_FAILED = 0xFFFFFFFF,
  INFINITE = 0xFFFFFFFF,
};

// Waits until one of `events` is set and takes its signal (the lowest index
// wins when several are set); `epoch`, when given, gets that event's epoch at
// the take. Returns WAIT_OBJECT_0 + index, WAIT_TIMEOUT, or WAIT_FAILED for an
// empty or null list.
std::uint32_t WaitForAnyEvent(Event* const* events, int count, std::uint32_t timeoutMs, std::uint32_t* epoch = nullptr);
std::uint32_t WaitForEvent(Event& event, std::uint32_t timeoutMs);

// A joinable thread; Join waits for it to end. Destroying a running Thread
// joins it.
class Thread {
 public:
  Thread() = default;
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Start(std::function<void()> body);
  void Join();
  bool Running() const { return thread_.joinable(); }
  std::thread::id Id() const { return id_; }

 private:
  std::thread thread_;
  std::thread::id id_;
};

inline std::thread::id CurrentThreadId() { return std::this_thread::get_id(); }

}  // namespace plat
