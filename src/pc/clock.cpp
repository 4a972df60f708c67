#include "pc/clock.h"

#include <chrono>
#include <ctime>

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

}  // namespace

Clock& SystemClock() {
  static System clock;
  return clock;
}

Clock& CurrentClock() { return current ? *current : SystemClock(); }

void SetClock(Clock* clock) { current = clock; }

std::uint32_t TimerTicks() {
  // The timer's input clock of 1,193,180 Hz divided by 65,536.
  const auto micros = static_cast<__int128>(CurrentClock().MonotonicMicros());
  return static_cast<std::uint32_t>(micros * 1193180 / (65536LL * 1000000));
}

}  // namespace pc
