// The multimedia clock: unsigned 32-bit milliseconds that wrap, Sleep, and the
// timer period. The real clock is installed by default; tests install a
// FakeClock (platform/fake/fake_clock.h) whose time moves only when asked.
#pragma once
#include <cstdint>

namespace plat {

// A local date and time, as the save screen stamps its saves.
struct SYSTEMTIME {
  std::uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t Now() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  virtual void BeginPeriod(std::uint32_t ms) {}
  virtual void EndPeriod(std::uint32_t ms) {}
  virtual SYSTEMTIME LocalTime() = 0;
};

// The process-wide clock; never null. Install(nullptr) restores the real one.
Clock& GetClock();
void InstallClock(Clock* clock);

// The calls the game makes, routed to the installed clock.
std::uint32_t timeGetTime();
void Sleep(std::uint32_t ms);
std::uint32_t timeBeginPeriod(std::uint32_t ms);
std::uint32_t timeEndPeriod(std::uint32_t ms);
void GetLocalTime(SYSTEMTIME* time);

// Elapsed milliseconds from `start` to `now`, across the 2^32 wrap.
inline std::uint32_t Elapsed(std::uint32_t start, std::uint32_t now) { return now - start; }

}  // namespace plat
