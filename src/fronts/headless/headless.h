// The headless front: runs toolkit code and whole programs inside a test.
// A script of keys, mouse events and calls feeds the program each time it
// waits for input; a virtual clock makes timed waits instant and repeatable.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/front.h"
#include "pc/machine.h"

namespace headless {

// Thrown out of the program when it waits for input and the script is used
// up: the test fails with this message instead of hanging.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown out of the program when it starts a program in its place (the
// program existed and was executable; otherwise the start fails as it would).
struct ProgramReplaced {
  std::string program;
};

// A clock that stands still until it is read: every reading moves it on by
// `step` microseconds, every empty peek by `peekStep`, and a program that
// lets time pass (Front::PassTime) finds it where it slept to.
class VirtualClock : public pc::Clock {
 public:
  std::int64_t MonotonicMicros() override;
  pc::LocalTime Now() override;

  void Set(const pc::LocalTime& t);          // the wall clock; monotonic goes on
  void Advance(std::int64_t micros);
  std::int64_t step = 100;                   // per reading
  std::int64_t peekStep = 10000;             // per empty peek (10 ms)

 private:
  std::int64_t micros_ = 0;       // monotonic
  std::int64_t wallBase_ = 0;     // wall clock at micros_ == 0, micros since 2000-01-01 00:00
  bool wallSet_ = false;
};

// Installs itself as the PC's front and clock for its lifetime and powers the
// PC on with the settings. One at a time.
class Session : public pc::Front {
 public:
  explicit Session(const pc::Settings& settings = {});
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The script, in order. A blocking read takes the next key or mouse event;
  // so does a poll, the second empty peek in a row (a single look, such as a
  // flush of the type-ahead buffer, takes nothing). Calls run when they are
  // reached, before the next item.
  Session& Key(std::uint16_t word);
  Session& Keys(std::initializer_list<std::uint16_t> words);
  Session& Text(std::string_view ascii);          // printable ASCII as US key words
  Session& Mouse(std::uint16_t events, int col, int row);  // mouse::kLeftPress ...
  Session& Then(std::function<void()> call);
  bool ScriptDone() const { return script_.empty(); }

  int Waits() const { return waits_; }
  // The monotonic times the program let the clock pass to, in order.
  const std::vector<std::int64_t>& TimePassedTo() const { return timePassedTo_; }

  VirtualClock& Clock() { return clock_; }

  // What the program did with the ports and program starts.
  const std::vector<std::pair<std::uint16_t, std::uint8_t>>& PortWrites() const { return portWrites_; }
  const std::vector<std::string>& ProgramsRun() const { return programsRun_; }
  // Children are really started (fork/exec/wait) unless this is set; then it
  // answers for them.
  std::function<int(const std::string&)> runProgram;

  // pc::Front
  void WaitForInput(bool block) override;
  void PassTime(std::int64_t micros) override;  // moves the clock there at once
  void PortWritten(std::uint16_t port, std::uint8_t value) override;
  int RunProgram(const char* program) override;
  int ReplaceProgram(const char* program) override;

 private:
  struct Item {
    enum Kind { kKey, kMouse, kCall } kind;
    std::uint16_t word = 0;
    int col = 0, row = 0;
    std::function<void()> call;
  };
  std::deque<Item> script_;
  int waits_ = 0;
  VirtualClock clock_;
  std::vector<std::pair<std::uint16_t, std::uint8_t>> portWrites_;
  std::vector<std::string> programsRun_;
  std::vector<std::int64_t> timePassedTo_;
  int idlePeeks_ = 0;
  std::uint64_t lastActivity_ = 0;
};

}  // namespace headless
