#include "pc/clock.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "pc/front.h"
#include "pc_internal.h"

namespace pc {
namespace {

class System final : public Clock {
 public:
  std::int64_t MonotonicMicros() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }
  LocalTime Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec,  static_cast<int>(ts.tv_nsec / 10000000)};
  }
};

Clock* current = nullptr;

// The timer's input clock of 1,193,180 Hz divided by 65,536.
constexpr std::int64_t kTimerHz = 1193180, kPerTick = 65536, kMicrosPerSecond = 1000000;

__int128 TicksAt(std::int64_t micros) { return static_cast<__int128>(micros) * kTimerHz / (kPerTick * kMicrosPerSecond); }

// The tick count the program's last read found.
std::uint32_t lastRead = 0;
bool readBefore = false;
// A read since the last TakeClockRead.
bool readSinceTaken = true;

}  // namespace

Clock& SystemClock() {
  static System clock;
  return clock;
}

Clock& CurrentClock() { return current ? *current : SystemClock(); }

void SetClock(Clock* clock) { current = clock; }

std::uint32_t TimerTicks() { return static_cast<std::uint32_t>(TicksAt(CurrentClock().MonotonicMicros())); }

std::int64_t NextTickMicros() {
  // The first microsecond of the next tick, rounded up.
  const __int128 next = TicksAt(CurrentClock().MonotonicMicros()) + 1;
  constexpr __int128 kScale = kPerTick * kMicrosPerSecond;
  return static_cast<std::int64_t>((next * kScale + kTimerHz - 1) / kTimerHz);
}

std::uint32_t ReadTimerTicks() {
  if (internal::InInterrupt()) return TimerTicks();
  std::uint32_t ticks = TimerTicks();
  if (readBefore && ticks == lastRead) {
    CurrentFront().PassTime(NextTickMicros());
    ticks = TimerTicks();
  }
  lastRead = ticks;
  readBefore = true;
  readSinceTaken = true;
  return ticks;
}

bool TakeClockRead() { return std::exchange(readSinceTaken, false); }

void internal::KeyboardLooked() { readBefore = false; }

void internal::ResetClock() {
  readBefore = false;
  readSinceTaken = true;
}

}  // namespace pc
