// The timer service on the virtual clock: callbacks run on the thread that
// advances the clock, at the virtual times they fall due, so fades step at
// exactly known times in tests.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/fake/fake_clock.h"
#include "platform/fake/scoped_service.h"
#include "platform/timers.h"

namespace plat {

class VirtualTimerService final : public TimerService {
 public:
  explicit VirtualTimerService(FakeClock& clock);
  ~VirtualTimerService() override;

  UINT SetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) override;
  UINT KillEvent(UINT timerId) override;

  // Makes the next SetEvent calls fail (return 0) while set.
  void SetFailCreate(bool fail) { failCreate_ = fail; }
  // Timers alive now (killed ones whose callback still runs included).
  std::uint64_t NextDue() { return table_.NextDue(); }
  std::uint64_t now() const { return elapsed_.load(); }

 private:
  FakeClock& clock_;
  int listener_ = 0;
  std::atomic<std::uint32_t> last_;
  std::atomic<std::uint64_t> elapsed_{0};
  std::atomic<bool> failCreate_{false};
  TimerTable table_;
};

// Installs a VirtualTimerService on `clock` for the lifetime of the object.
using ScopedVirtualTimers = ScopedService<VirtualTimerService, &InstallTimerService>;

}  // namespace plat
