/*
 * Runs timers from a clock listener that adds each move of the 32-bit clock to a 64-bit total. Due
 * times are measured on that total, which starts at 0 whatever the clock reads.
 */
#include "platform/fake/fake_timers.h"

namespace plat {

VirtualTimerService::VirtualTimerService(FakeClock& clock) : clock_(clock), last_(clock.Now()) {
  listener_ = clock_.AddListener([this](std::uint32_t now) {
    std::uint32_t prev = last_.exchange(now);
    // fetch_add returns the total before the addition, so the move is added again to get the
    // present time.
    std::uint64_t at = elapsed_.fetch_add(Elapsed(prev, now)) + Elapsed(prev, now);
    table_.RunDue(at);
  });
}

VirtualTimerService::~VirtualTimerService() { clock_.RemoveListener(listener_); }

UINT VirtualTimerService::SetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user,
                                   UINT flags) {
  if (failCreate_) return 0;
  return table_.Add(elapsed_.load(), delayMs, callback, user, flags);
}

UINT VirtualTimerService::KillEvent(UINT timerId) { return table_.Kill(timerId); }

}  // namespace plat
