/*
 * Sends the game's time calls to the installed Clock, or to a steady-clock RealClock when none is
 * installed; the timer period calls report 0 whatever the clock does with them.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat {
namespace {

class RealClock final : public Clock {
 public:
  std::uint32_t Now() override {
    auto t = std::chrono::steady_clock::now() - origin_;
    // The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
  }
  void Sleep(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  SYSTEMTIME LocalTime() override {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    auto w = [](long v) { return static_cast<std::uint16_t>(v); };
    // tm counts years from 1900 and months from 0, so both are shifted: 2001 arrives as 101.
    return SYSTEMTIME{w(tm.tm_year + 1900), w(tm.tm_mon + 1), w(tm.tm_wday), w(tm.tm_mday),
                      w(tm.tm_hour),        w(tm.tm_min),     w(tm.tm_sec),  w(ms)};
  }

 private:
  // Set when Real() first builds the clock, so Now counts from that first use.
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

RealClock& Real() {
  static RealClock clock;
  return clock;
}
Clock* installed = nullptr;

}  // namespace

Clock& GetClock() { return installed ? *installed : Real(); }
void InstallClock(Clock* clock) { installed = clock; }

std::uint32_t timeGetTime() { return GetClock().Now(); }
void Sleep(std::uint32_t ms) { GetClock().Sleep(ms); }
void GetLocalTime(SYSTEMTIME* time) {
  if (time) *time = GetClock().LocalTime();
}
std::uint32_t timeBeginPeriod(std::uint32_t ms) {
  GetClock().BeginPeriod(ms);
  return 0;
}
std::uint32_t timeEndPeriod(std::uint32_t ms) {
  GetClock().EndPeriod(ms);
  return 0;
}

}  // namespace plat
