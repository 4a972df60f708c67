// The programs over a slow link, beside dialog and whiptail on screens of
// the same kind: the time to the first complete screen and its bytes, and
// the lag after a held key (the time from its release until the screen is
// final) with the bytes written meanwhile, at serial-line rates, with the
// kernel's pty buffer alone and behind a 2 MB relay.
//
//   slow_link [--programs=torva-menu,...] [--rates=120,960,3840] [--buffers=kernel,relay]
//             [--cap=300] [--jobs=8] [--term=xterm-256color] [--station=DIR]
//   slow_link --bytes[=xterm-256color,xterm,...] [--station=DIR]
//   slow_link --per-key[=300] [--rounds=3] [--programs=...] [--term=...] [--station=DIR]
//
// Rates are bytes per second (120, 960, 3840 for 1200, 9600, 38400 baud).
// Each case runs in a process of its own, --jobs of them at once. A screen
// counts as final when nothing more has come for 1.5 s; its time is when it
// last changed. Every program also runs at full speed once: a case whose
// final screen differs from that run's is marked "wrong". Each phase is
// bounded by --cap seconds, reported as ">cap".
//
// --bytes gives, per TERM, the launcher's bytes: the prologue (before the
// entry's clear), the first screen, the repaint after a child program
// returns and after the window grows to 100 x 30.
//
// --per-key gives, per program at full speed, what one key costs, typed N
// times at 30 keys/s once the screen is up (the menu's Down and Up in turn,
// the list's End and Home, the form's letters and rub-outs): the bytes
// written, the program's wake-ups (the kernel's count of its voluntary
// context switches, /proc/PID/status) and its CPU time (the scheduler's,
// /proc/PID/schedstat), from the first key until the screen is final; the
// median of --rounds runs, the programs taking turns.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fronts/terminal/caps/capabilities.h"
#include "paced_link.h"
#include "support/terminal_entry.h"

namespace {

namespace fs = std::filesystem;
using slow_link::Clock;
using namespace std::chrono_literals;

constexpr auto kQuiet = 1500ms;
constexpr double kKeysPerSecond = 30, kHoldSeconds = 5;

// One key of the held sequence: a VTermKey, or a character when key is 0.
struct Key {
  int key = 0;
  char32_t ch = 0;
};

// The key typed at the n-th repeat of a held key.
using HeldKey = std::function<Key(int n)>;

Key Held(int key) { return {key, 0}; }
Key EndHome(int n) { return Held(n % 2 ? VTERM_KEY_HOME : VTERM_KEY_END); }
Key Down(int) { return Held(VTERM_KEY_DOWN); }
// Down and Up in turn, so that every key moves the selection, also in
// menus that stop at their last item.
Key DownUp(int n) { return Held(n % 2 ? VTERM_KEY_UP : VTERM_KEY_DOWN); }
// A call sign typed and rubbed out again, so that every key changes the field.
Key Typing(int n) {
  static constexpr char32_t kCall[] = U"DL1AB";
  const int at = n % 10;
  return at < 5 ? Key{0, kCall[at]} : Held(VTERM_KEY_BACKSPACE);
}

struct Program {
  std::string name;
  std::function<std::vector<std::string>(const std::string& station)> argv;
  std::vector<Key> before;  // keys that bring the screen to where the key is held
  HeldKey held;
  HeldKey perKey;  // the keys --per-key types: where held is Down, DownUp
};

std::vector<std::string> Files() {
  std::vector<std::string> names;
  for (int i = 1; i <= 60; ++i) names.push_back("file" + std::to_string(i) + ".txt");
  return names;
}

std::vector<std::string> Menu(const std::string& tool) {
  std::vector<std::string> argv = {tool, "--menu", "TORVA DESK", "15", "40", "5"};
  for (const char* item : {"TORVA", "Packet terminal", "SETUP", "Station setup", "CONFIG", "Configuration", "ABOUT",
                           "About", "QUIT", "Leave"})
    argv.push_back(item);
  return argv;
}

// A menu of the 60 names; whiptail still takes an item after each name.
std::vector<std::string> List(const std::string& tool) {
  const bool dialog = tool == "/usr/bin/dialog";
  std::vector<std::string> argv = {tool, dialog ? "--no-items" : "--noitem", "--menu", "Files", "20", "40", "12"};
  for (const std::string& name : Files()) {
    argv.push_back(name);
    if (!dialog) argv.push_back("");
  }
  return argv;
}

std::vector<std::string> Input(const std::string& tool) {
  return {tool, "--inputbox", "Call sign:", "8", "40", "QQ0QQ"};
}

const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = [] {
    std::vector<Program> p = {
        {"torva-menu", [](const std::string& s) { return std::vector<std::string>{s + "/torvadesk"}; }, {}, Down,
         DownUp},
        // Call sign, date, then the list window.
        {"torva-list", [](const std::string& s) { return std::vector<std::string>{s + "/demo"}; },
         {Held(VTERM_KEY_TAB), Held(VTERM_KEY_TAB)}, EndHome, EndHome},
        {"torva-form", [](const std::string& s) { return std::vector<std::string>{s + "/SETUP.EXE"}; }, {}, Typing,
         Typing},
    };
    for (const std::string tool : {"/usr/bin/dialog", "/usr/bin/whiptail"}) {
      const std::string name = fs::path(tool).filename();
      p.push_back({name + "-menu", [tool](const std::string&) { return Menu(tool); }, {}, Down, DownUp});
      p.push_back({name + "-list", [tool](const std::string&) { return List(tool); }, {}, EndHome, EndHome});
      p.push_back({name + "-form", [tool](const std::string&) { return Input(tool); }, {}, Typing, Typing});
    }
    return p;
  }();
  return programs;
}

std::vector<std::string> Environment(const std::string& term) {
  std::vector<std::string> env = {"TERM=" + term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=/tmp"};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  return env;
}

// A fresh directory with the 60 files the lists show.
std::string WorkDir() {
  char templ[] = "/tmp/slow-link-XXXXXX";
  const char* dir = mkdtemp(templ);
  if (dir == nullptr) return "/tmp";
  for (const std::string& name : Files()) std::ofstream(fs::path(dir) / name) << name << "\n";
  return dir;
}

void Type(slow_link::PacedLink& link, const Key& key) {
  if (key.key != 0)
    link.TypeKey(key.key);
  else
    link.TypeChar(key.ch);
}

struct Result {
  std::string program;
  double rate = 0;
  bool relay = false;
  double first = -1, lag = -1;  // seconds; -1 past the cap
  std::size_t firstBytes = 0, heldBytes = 0;
  std::size_t screen = 0;  // hash of the final screen
  bool ran = false;
};

Result RunCase(const Program& program, double rate, bool relay, const std::string& term, const std::string& station,
               double cap) {
  Result r{program.name, rate, relay};
  const std::string dir = WorkDir();
  const auto capped = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cap));
  {
    const auto start = Clock::now();
    slow_link::PacedLink link(program.argv(station), Environment(term), dir, {rate, relay});
    if (link.Started()) {
      r.ran = true;
      if (link.PumpUntilQuiet(kQuiet, start + capped))
        r.first = std::chrono::duration<double>(link.LastChange() - start).count();
      r.firstBytes = link.Bytes();
      for (const Key& key : program.before) {
        Type(link, key);
        link.PumpUntilQuiet(kQuiet, Clock::now() + capped);
      }
      const std::size_t before = link.Bytes();
      const auto hold = Clock::now();
      const int keys = static_cast<int>(kKeysPerSecond * kHoldSeconds);
      for (int n = 0; n < keys; ++n) {
        link.PumpUntil([] { return false; }, hold + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(n / kKeysPerSecond)));
        Type(link, program.held(n));
      }
      const auto release = Clock::now();
      if (link.PumpUntilQuiet(kQuiet, release + capped))
        r.lag = std::max(0.0, std::chrono::duration<double>(link.LastChange() - release).count());
      r.heldBytes = link.Bytes() - before;
      r.screen = std::hash<std::string>{}(link.Screen());
      r.ran = !link.Gone();
    }
  }
  fs::remove_all(dir);
  return r;
}

std::string Line(const Result& r) {
  std::ostringstream s;
  s << r.program << ' ' << r.rate << ' ' << r.relay << ' ' << r.first << ' ' << r.lag << ' ' << r.firstBytes << ' '
    << r.heldBytes << ' ' << r.screen << ' ' << r.ran;
  return s.str();
}

Result Parse(const std::string& line) {
  Result r;
  std::istringstream s(line);
  s >> r.program >> r.rate >> r.relay >> r.first >> r.lag >> r.firstBytes >> r.heldBytes >> r.screen >> r.ran;
  return r;
}

struct Case {
  const Program* program;
  double rate;
  bool relay;
};

// Runs the cases `jobs` at a time, each in a child process that writes its
// result as one line.
std::vector<Result> RunAll(const std::vector<Case>& cases, int jobs, const std::string& term,
                           const std::string& station, double cap) {
  std::vector<Result> results(cases.size());
  struct Running {
    pid_t pid;
    int fd;
    std::size_t index;
    std::string text;
  };
  std::vector<Running> running;
  std::size_t next = 0;
  while (next < cases.size() || !running.empty()) {
    while (next < cases.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (pipe(fds) != 0) std::exit(1);
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        const Case& c = cases[next];
        const std::string line = Line(RunCase(*c.program, c.rate, c.relay, term, station, cap)) + "\n";
        (void)!write(fds[1], line.data(), line.size());
        _exit(0);
      }
      close(fds[1]);
      running.push_back({pid, fds[0], next++, {}});
    }
    std::vector<pollfd> polls;
    for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
    poll(polls.data(), polls.size(), -1);
    for (std::size_t i = running.size(); i-- > 0;) {
      if (!(polls[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[512];
      const ssize_t n = read(running[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        running[i].text.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      close(running[i].fd);
      waitpid(running[i].pid, nullptr, 0);
      results[running[i].index] = Parse(running[i].text);
      const Case& c = cases[running[i].index];
      std::fprintf(stderr, "done: %s %g %s\n", c.program->name.c_str(), c.rate, c.relay ? "relay" : "kernel");
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return results;
}

std::string Seconds(double s, double cap) {
  char text[32];
  if (s < 0)
    std::snprintf(text, sizeof text, ">%g", cap);
  else
    std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::istringstream s(list);
  for (std::string item; std::getline(s, item, ',');)
    if (!item.empty()) items.push_back(item);
  return items;
}

// The entry's clear without its padding: where the prologue ends.
std::string ClearOf(const std::string& term) {
  std::string clear = terminal_entry::Load(term.c_str()).clear;
  for (std::size_t at; (at = clear.find("$<")) != std::string::npos;) clear.erase(at, clear.find('>', at) + 1 - at);
  return clear;
}

// The launcher's bytes at full speed under each TERM.
int ByteFigures(const std::vector<std::string>& terms, const std::string& station) {
  std::printf("%-16s %9s %13s %14s %13s\n", "TERM", "prologue", "first screen", "after a child", "after resize");
  for (const std::string& term : terms) {
    const std::string dir = WorkDir();
    // A child program that ends at once, in the second button's place.
    std::ofstream(fs::path(dir) / "SETUP.EXE") << "#!/bin/sh\nexit 0\n";
    fs::permissions(fs::path(dir) / "SETUP.EXE", fs::perms::owner_all);
    std::size_t prologue = 0, first = 0, child = 0, resize = 0;
    {
      slow_link::PacedLink link({station + "/torvadesk"}, Environment(term), dir, {});
      link.PumpUntilQuiet(kQuiet, Clock::now() + 30s);
      first = link.Bytes();
      prologue = link.Output().find(ClearOf(term));
      link.TypeKey(VTERM_KEY_TAB);
      link.PumpUntilQuiet(kQuiet, Clock::now() + 30s);
      const std::size_t before = link.Bytes();
      link.TypeKey(VTERM_KEY_ENTER);
      link.PumpUntilQuiet(kQuiet, Clock::now() + 30s);
      child = link.Bytes() - before;
      const std::size_t returned = link.Bytes();
      link.Resize(30, 100);
      link.PumpUntilQuiet(kQuiet, Clock::now() + 30s);
      resize = link.Bytes() - returned;
    }
    fs::remove_all(dir);
    std::printf("%-16s %9zu %13zu %14zu %13zu\n", term.c_str(), prologue, first, child, resize);
  }
  return 0;
}

}  // namespace

// A process's time on the CPU (ns) and voluntary context switches so far.
struct ProcessCost {
  double cpuNanos = 0;
  double wakeups = 0;
};

ProcessCost CostOf(pid_t pid) {
  ProcessCost cost;
  std::ifstream(fs::path("/proc") / std::to_string(pid) / "schedstat") >> cost.cpuNanos;
  std::ifstream status(fs::path("/proc") / std::to_string(pid) / "status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) cost.wakeups = std::atof(line.c_str() + 24);
  return cost;
}

// What one key cost in one run: bytes, wake-ups, CPU microseconds.
struct KeyCost {
  double bytes = 0, wakeups = 0, cpuMicros = 0;
};

KeyCost PerKeyRun(const Program& p, int keys, const std::string& term, const std::string& station) {
  const std::string dir = WorkDir();
  KeyCost cost;
  {
    slow_link::PacedLink link(p.argv(station), Environment(term), dir, {});
    link.PumpUntilQuiet(kQuiet, Clock::now() + 30s);
    for (const Key& key : p.before) {
      Type(link, key);
      link.PumpUntilQuiet(kQuiet, Clock::now() + 30s);
    }
    const std::size_t before = link.Bytes();
    const ProcessCost from = CostOf(link.Pid());
    const auto start = Clock::now();
    for (int n = 0; n < keys; ++n) {
      link.PumpUntil([] { return false; }, start + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(n / kKeysPerSecond)));
      Type(link, p.perKey(n));
    }
    link.PumpUntilQuiet(kQuiet, Clock::now() + 30s);
    const ProcessCost to = CostOf(link.Pid());
    cost = {static_cast<double>(link.Bytes() - before) / keys, (to.wakeups - from.wakeups) / keys,
            (to.cpuNanos - from.cpuNanos) / 1000 / keys};
  }
  fs::remove_all(dir);
  return cost;
}

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The programs take turns, round after round, so that a busy spell of the
// machine falls on all of them; each figure is the median of the rounds,
// with the CPU's lowest and highest beside it.
int PerKeyFigures(const std::vector<const Program*>& programs, int keys, int rounds, const std::string& term,
                  const std::string& station) {
  std::printf("TERM=%s, %d keys at %g keys/s, full speed; per key, median of %d rounds\n", term.c_str(), keys,
              kKeysPerSecond, rounds);
  std::vector<std::vector<KeyCost>> costs(programs.size());
  for (int r = 0; r < rounds; ++r)
    for (std::size_t i = 0; i < programs.size(); ++i) costs[i].push_back(PerKeyRun(*programs[i], keys, term, station));
  std::printf("%-15s %8s %9s %13s %17s\n", "program", "bytes", "wake-ups", "CPU (us)", "CPU low-high");
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const auto figure = [&](double KeyCost::*field) {
      std::vector<double> values;
      for (const KeyCost& c : costs[i]) values.push_back(c.*field);
      return values;
    };
    const std::vector<double> cpu = figure(&KeyCost::cpuMicros);
    std::printf("%-15s %8.2f %9.2f %13.1f %8.1f-%-8.1f\n", programs[i]->name.c_str(), Median(figure(&KeyCost::bytes)),
                Median(figure(&KeyCost::wakeups)), Median(cpu), *std::ranges::min_element(cpu),
                *std::ranges::max_element(cpu));
  }
  return 0;
}

int main(int argc, char** argv) {
  std::string programs, rates = "120,960,3840", buffers = "kernel,relay", term = "xterm-256color",
                        station = TORVA_STATION_DIR, bytes;
  double cap = 300;
  int jobs = 8;
  bool byteFigures = false;
  int perKey = 0, rounds = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](const char* name, std::string& to) {
      const std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) != 0) return false;
      to = arg.substr(prefix.size());
      return true;
    };
    std::string number;
    if (value("--programs", programs) || value("--rates", rates) || value("--buffers", buffers) ||
        value("--term", term) || value("--station", station))
      continue;
    if (value("--cap", number)) {
      cap = std::atof(number.c_str());
    } else if (value("--jobs", number)) {
      jobs = std::max(1, std::atoi(number.c_str()));
    } else if (value("--rounds", number)) {
      rounds = std::max(1, std::atoi(number.c_str()));
    } else if (arg == "--per-key") {
      perKey = 300;
    } else if (value("--per-key", number)) {
      perKey = std::max(1, std::atoi(number.c_str()));
    } else if (arg == "--bytes" || value("--bytes", bytes)) {
      byteFigures = true;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--programs=A,B] [--rates=120,960,3840] [--buffers=kernel,relay] [--cap=300] "
                   "[--jobs=8] [--term=T] [--station=DIR] | --bytes[=T,...] | --per-key[=N] [--rounds=3]\nprograms:",
                   argv[0]);
      for (const Program& p : Programs()) std::fprintf(stderr, " %s", p.name.c_str());
      std::fprintf(stderr, "\n");
      return 2;
    }
  }
  if (byteFigures)
    return ByteFigures(Split(bytes.empty() ? "xterm-256color,xterm,screen,linux,vt100" : bytes), station);

  std::vector<const Program*> chosen;
  for (const Program& p : Programs())
    if (programs.empty() || std::ranges::count(Split(programs), p.name)) chosen.push_back(&p);
  if (perKey > 0) return PerKeyFigures(chosen, perKey, rounds, term, station);
  std::vector<double> rateList;
  for (const std::string& r : Split(rates)) rateList.push_back(std::atof(r.c_str()));
  std::ranges::sort(rateList);  // the slowest cases start first
  const std::vector<std::string> bufferList = Split(buffers);
  std::vector<Case> cases;
  for (const Program* p : chosen) cases.push_back({p, 0, false});  // the reference, at full speed
  for (double rate : rateList) {
    if (rate <= 0) continue;
    for (const Program* p : chosen)
      for (const std::string& b : bufferList) cases.push_back({p, rate, b == "relay"});
  }
  std::stable_sort(cases.begin() + static_cast<std::ptrdiff_t>(chosen.size()), cases.end(),
                   [](const Case& a, const Case& b) { return a.rate < b.rate; });
  std::rotate(cases.begin(), cases.begin() + static_cast<std::ptrdiff_t>(chosen.size()), cases.end());

  const std::vector<Result> results = RunAll(cases, jobs, term, station, cap);
  std::map<std::string, std::size_t> reference;
  for (const Result& r : results)
    if (r.rate == 0) reference[r.program] = r.screen;

  std::printf("TERM=%s, key held at %g keys/s for %g s; times in s, bytes as read at the far end\n", term.c_str(),
              kKeysPerSecond, kHoldSeconds);
  std::printf("%-15s %6s %6s %10s %11s %9s %11s  %s\n", "program", "rate", "buffer", "1st screen", "1st bytes",
              "lag", "held bytes", "final screen");
  std::vector<Result> rows = results;  // by program, then rate, the kernel's buffer first
  std::ranges::stable_sort(rows, [](const Result& a, const Result& b) {
    return std::tie(a.rate, a.relay) < std::tie(b.rate, b.relay);
  });
  for (const Program* p : chosen) {
    for (const Result& r : rows) {
      if (r.program != p->name) continue;
      const char* verdict = !r.ran ? "ended" : r.lag < 0 ? "-" : r.screen == reference[r.program] ? "right" : "wrong";
      std::printf("%-15s %6s %6s %10s %11zu %9s %10s%zu  %s\n", r.program.c_str(),
                  r.rate == 0 ? "full" : std::to_string(static_cast<int>(r.rate)).c_str(),
                  r.rate == 0 ? "-" : r.relay ? "2 MB" : "kernel", Seconds(r.first, cap).c_str(), r.firstBytes,
                  Seconds(r.lag, cap).c_str(), r.lag < 0 ? ">" : "", r.heldBytes, verdict);
    }
  }
  return 0;
}
