// The terminal front's one wait: for the terminal's input, the signal pipe
// or a deadline, whichever comes first.
#pragma once

#include <cstdint>

namespace host {

// A deadline that never comes.
inline constexpr std::int64_t kForever = -1;

// The sooner of two deadlines.
constexpr std::int64_t Sooner(std::int64_t a, std::int64_t b) {
  if (a == kForever) return b;
  if (b == kForever) return a;
  return a < b ? a : b;
}

// What ended a wait; neither: the deadline came.
struct Woken {
  bool input = false;   // the terminal has bytes, or hung up
  bool signals = false;  // the signal pipe has events
};

// The PC's clock (microseconds, monotonic), in which it tells the next timer
// tick, and in which deadlines are given.
std::int64_t NowMicros();

// Sleeps until `input` is readable (or hangs up), `signals` is readable, or
// the clock reaches `deadline`. A descriptor of -1 is not watched. A signal
// handled meanwhile does not end the wait unless it wrote to `signals`.
Woken WaitFor(int input, int signals, std::int64_t deadline);

}  // namespace host
