// Time: a monotonic clock for the timer ticks and the local wall clock for DOS.
#pragma once

#include <cstdint>

namespace pc {

struct LocalTime {
  int year = 2000;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int weekday = 6;  // 0 Sunday ... 6 Saturday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t MonotonicMicros() = 0;
  virtual LocalTime Now() = 0;
};

// The system's clocks.
Clock& SystemClock();
// The clock in use; nullptr puts the system clock back.
Clock& CurrentClock();
void SetClock(Clock* clock);

// The BIOS timer tick count: 18.2 ticks a second of the monotonic clock.
std::uint32_t TimerTicks();

}  // namespace pc
