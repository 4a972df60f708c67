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
// The monotonic time at which the tick count next changes.
std::int64_t NextTickMicros();

// The program reads the tick count (0040:006C, and the DOS clock, which
// counts on it). Nothing the program can see of the clock changes within a
// tick, so a read that finds the tick of the read before first lets the
// front pass the time until the next one: a program that spins on the clock
// sleeps between its readings. A read after an empty peek at the keyboard
// does not wait (the peek is the front's wait), so a timed repeat (pause,
// look, pause) takes its own pause's ticks. Reads from an interrupt handler
// never wait.
std::uint32_t ReadTimerTicks();

// Whether the program has read the clock (as ReadTimerTicks, not from an
// interrupt handler) since the last call, which starts anew; true at power
// on. A front whose peek finds nothing may wait for input alone while the
// program has not: nothing it looks at changes with time.
bool TakeClockRead();

}  // namespace pc
