#include "fronts/headless/headless.h"

#include <unistd.h>

#include <chrono>

#include "pc/bios_keyboard.h"
#include "pc/keycodes.h"
#include "pc/mouse_driver.h"

namespace headless {
namespace {

using Micros = std::chrono::microseconds;

std::int64_t ToMicros(const pc::LocalTime& t) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      std::chrono::day{static_cast<unsigned>(t.day)}};
  const auto since = day.time_since_epoch() + hours{t.hour} + minutes{t.minute} + seconds{t.second} +
                     milliseconds{t.hundredths * 10};
  return duration_cast<Micros>(since).count();
}

pc::LocalTime FromMicros(std::int64_t micros) {
  using namespace std::chrono;
  const Micros total{micros};
  const sys_days day = floor<days>(sys_time<Micros>(total));
  const year_month_day ymd{day};
  auto rest = total - duration_cast<Micros>(day.time_since_epoch());
  const auto h = duration_cast<hours>(rest);
  rest -= h;
  const auto m = duration_cast<minutes>(rest);
  rest -= m;
  const auto s = duration_cast<seconds>(rest);
  rest -= s;
  return pc::LocalTime{static_cast<int>(ymd.year()),
                       static_cast<int>(static_cast<unsigned>(ymd.month())),
                       static_cast<int>(static_cast<unsigned>(ymd.day())),
                       static_cast<int>(weekday{day}.c_encoding()),
                       static_cast<int>(h.count()),
                       static_cast<int>(m.count()),
                       static_cast<int>(s.count()),
                       static_cast<int>(rest.count() / 10000)};
}

Session* active = nullptr;

}  // namespace

std::int64_t VirtualClock::MonotonicMicros() {
  micros_ += step;
  return micros_;
}

pc::LocalTime VirtualClock::Now() {
  if (!wallSet_) Set(pc::LocalTime{});
  micros_ += step;
  return FromMicros(wallBase_ + micros_);
}

void VirtualClock::Set(const pc::LocalTime& t) {
  wallBase_ = ToMicros(t) - micros_;
  wallSet_ = true;
}

void VirtualClock::Advance(std::int64_t micros) { micros_ += micros; }

Session::Session(const pc::Settings& settings) {
  if (active) throw std::logic_error("one headless session at a time");
  active = this;
  pc::SetFront(this);
  pc::SetClock(&clock_);
  pc::Reset(settings);
}

Session::~Session() {
  pc::SetFront(nullptr);
  pc::SetClock(nullptr);
  active = nullptr;
}

Session& Session::Key(std::uint16_t word) {
  script_.push_back(Item{Item::kKey, word, 0, 0, {}});
  return *this;
}

Session& Session::Keys(std::initializer_list<std::uint16_t> words) {
  for (std::uint16_t w : words) Key(w);
  return *this;
}

Session& Session::Text(std::string_view ascii) {
  for (char c : ascii) Key(key::ForAscii(static_cast<unsigned char>(c)));
  return *this;
}

Session& Session::Mouse(std::uint16_t events, int col, int row) {
  script_.push_back(Item{Item::kMouse, events, col, row, {}});
  return *this;
}

Session& Session::Then(std::function<void()> call) {
  script_.push_back(Item{Item::kCall, 0, 0, 0, std::move(call)});
  return *this;
}

void Session::WaitForInput(bool block) {
  ++waits_;
  if (!block) {
    // A peek that finds nothing is a moment of the program's idling: time passes.
    clock_.Advance(clock_.peekStep);
    // Only a program that polls again is waiting; a single look (a flush of
    // the type-ahead buffer) must not take the script's next key.
    const std::uint64_t activity = keyboard::Activity();
    if (activity != lastActivity_) idlePeeks_ = 0;
    lastActivity_ = activity;
    if (++idlePeeks_ < 2) return;
  }
  idlePeeks_ = 0;
  while (!script_.empty() && script_.front().kind == Item::kCall) {
    auto call = std::move(script_.front().call);
    script_.pop_front();
    call();
    if (!keyboard::Empty()) return;
  }
  if (script_.empty()) {
    throw ScriptExhausted(block ? "the program waits for a key and the script is used up"
                                : "the program polls for input and the script is used up");
  }
  const Item item = std::move(script_.front());
  script_.pop_front();
  if (item.kind == Item::kKey) keyboard::Push(item.word);
  else mouse::Report(item.word, item.col, item.row);
}

void Session::PassTime(std::int64_t micros) {
  timePassedTo_.push_back(micros);
  const std::int64_t now = clock_.MonotonicMicros();
  if (micros > now) clock_.Advance(micros - now);
}

void Session::PortWritten(std::uint16_t port, std::uint8_t value) { portWrites_.emplace_back(port, value); }

int Session::RunProgram(const char* program) {
  programsRun_.emplace_back(program);
  return runProgram ? runProgram(program) : pc::RunChild(program);
}

int Session::ReplaceProgram(const char* program) {
  programsRun_.emplace_back(program);
  if (access(program, X_OK) == 0) throw ProgramReplaced{program};
  return -1;
}

}  // namespace headless
