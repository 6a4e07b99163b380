/*
 * Builds Win32-style events from a flag, an epoch and a list of waiters, all guarded by one
 * process-wide lock. Set raises the flag and wakes the registered waiters; WaitForAnyEvent takes
 * the flag under the same lock. The inline path consumes a signal without a waiting thread. Thread
 * is a thin owner of a std::thread.
 */
#include "platform/threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace plat {

// One lock serves every event: waits and signals are short, and a single lock
// makes waiting on several events at once simple and free of lost wake-ups.
namespace {
std::mutex& EventLock() {
  static std::mutex m;
  return m;
}
}  // namespace

// One per blocked wait, living on that wait's stack and listed in every event it waits for.
struct EventWaiter {
  std::condition_variable cv;
};

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  std::lock_guard lock(EventLock());
  set_ = true;
  // A wake-up is only a hint: the signal stays in set_, and of several waiters woken by an
  // auto-reset event the first to get the lock takes it.
  for (EventWaiter* w : waiters_) w->cv.notify_one();
}

void Event::Reset() {
  std::lock_guard lock(EventLock());
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(EventLock());
  return set_;
}

void Event::Restart() {
  std::lock_guard lock(EventLock());
  set_ = false;
  ++epoch_;
}

std::uint32_t Event::Epoch() const {
  std::lock_guard lock(EventLock());
  return epoch_;
}

void Event::SetInlineHandler(std::function<void(std::uint32_t)> handler) {
  std::lock_guard lock(EventLock());
  inline_ = std::move(handler);
}

void Event::RunInline() {
  std::uint32_t epoch = 0;
  if (TakeInline(&epoch)) RunInlineHandler(epoch);
}

bool Event::TakeInline(std::uint32_t* epoch) {
  std::lock_guard lock(EventLock());
  // Without a handler the signal is left in place for an ordinary wait.
  if (!set_ || !inline_) return false;
  if (!manual_) set_ = false;
  if (epoch) *epoch = epoch_;
  return true;
}

void Event::RunInlineHandler(std::uint32_t epoch) {
  std::function<void(std::uint32_t)> handler;
  {
    std::lock_guard lock(EventLock());
    // The handler is copied under the lock and called outside it, since it may call Set or Reset,
    // which would deadlock on this non-recursive lock.
    handler = inline_;
  }
  if (handler) handler(epoch);
}

std::uint32_t WaitForAnyEvent(Event* const* events, int count, std::uint32_t timeoutMs, std::uint32_t* epoch) {
  if (!events || count <= 0) return WAIT_FAILED;
  for (int i = 0; i < count; ++i)
    if (!events[i]) return WAIT_FAILED;
  std::unique_lock lock(EventLock());
  auto take = [&]() -> int {
    for (int i = 0; i < count; ++i) {
      if (events[i]->set_) {
        if (!events[i]->manual_) events[i]->set_ = false;
        if (epoch) *epoch = events[i]->epoch_;
        return i;
      }
    }
    return -1;
  };
  int hit = take();
  if (hit >= 0 || timeoutMs == 0) return hit >= 0 ? WAIT_OBJECT_0 + hit : WAIT_TIMEOUT;

  EventWaiter waiter;
  for (int i = 0; i < count; ++i) events[i]->waiters_.push_back(&waiter);
  // Fixed once, so wake-ups that find nothing to take do not lengthen the wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while ((hit = take()) < 0) {
    if (timeoutMs == INFINITE) {
      waiter.cv.wait(lock);
    } else if (waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
      // A signal may have come in just as the time ran out; one last look keeps it from being
      // reported as a timeout.
      hit = take();
      break;
    }
  }
  // The waiter dies with this call, so no event may keep its address; the lock is still held here.
  for (int i = 0; i < count; ++i) std::erase(events[i]->waiters_, &waiter);
  return hit >= 0 ? WAIT_OBJECT_0 + hit : WAIT_TIMEOUT;
}

std::uint32_t WaitForEvent(Event& event, std::uint32_t timeoutMs) {
  Event* one[] = {&event};
  return WaitForAnyEvent(one, 1, timeoutMs);
}

Thread::~Thread() { Join(); }

bool Thread::Start(std::function<void()> body) {
  // A body that has already ended still counts until Join is called.
  if (thread_.joinable()) return false;
  try {
    thread_ = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  id_ = thread_.get_id();
  return true;
}

void Thread::Join() {
  if (!thread_.joinable()) return;
  // A thread cannot wait for itself; let it end on its own.
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();
  else
    thread_.join();
}

}  // namespace plat
