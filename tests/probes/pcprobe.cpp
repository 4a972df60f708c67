// pcprobe: a small program on the terminal front for the end-to-end tests.
// It paints a screen and shows every key word it receives (the last one, a
// count and checksum, and a history), and on request mouse events.
//
//   --label=TEXT       shown in the title row
//   --poll             wait for keys with peeks (as the controls do), not a blocking read
//   --quit=HOW         what Ctrl-Q does: return (default), exit, segv, abort
//   --status=N         the exit status of return and exit
//   --stderr=TEXT      write TEXT to stderr while the screen is up
//   --mouse            install a mouse event handler and show its events
//   --child=PROG       Ctrl-R runs PROG as a child program
//   --replace=PROG     Ctrl-E runs PROG in place of this one
//   --handler          a SIGTERM and SIGSEGV handler of its own before the front's:
//                      it writes "PREVIOUS HANDLER" on stderr and exits with 70
//
// Ctrl-Q ends it; Ctrl-B starts and stops the speaker tone.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "fronts/terminal/terminal.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/dos.h"
#include "pc/front.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "pc/ports.h"

namespace {

constexpr std::uint16_t kCtrlB = 0x3002, kCtrlE = 0x1205, kCtrlQ = 0x1011, kCtrlR = 0x1312;
constexpr int kHistoryRow = 6, kHistoryRows = 17, kPerRow = 15;

struct Options {
  std::string label, quit = "return", stderrText, child, replace;
  int status = 0;
  bool poll = false, mouse = false, handler = false;
} options;

void PreviousHandler(int) {
  constexpr char kSays[] = "PREVIOUS HANDLER\n";
  (void)!write(STDERR_FILENO, kSays, sizeof kSays - 1);
  _exit(70);
}

void Put(int row, int col, const std::string& text, std::uint8_t attr = 0x07) {
  const pc::Display d = pc::CurrentDisplay();
  pc::Segment& mem = pc::Memory(d.segment);
  for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) < d.columns; ++i) {
    const auto offset = static_cast<std::uint16_t>(d.base + (row * d.columns + col + static_cast<int>(i)) * 2);
    mem[offset] = static_cast<std::uint8_t>(text[i]);
    mem[static_cast<std::uint16_t>(offset + 1)] = attr;
  }
}

void Line(int row, const std::string& text, std::uint8_t attr = 0x07) {
  Put(row, 0, text + std::string(80 - std::min<std::size_t>(80, text.size()), ' '), attr);
}

std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

int mouseEvents = 0;

void OnMouse(std::uint16_t events, std::uint16_t x, std::uint16_t y) {
  ++mouseEvents;
  Line(3, "MOUSE " + Hex(events, 2) + " " + std::to_string(x / 8) + " " + std::to_string(y / 8) + " N " +
              std::to_string(mouseEvents));
}

// A real fault, at an address no check of the compiler's sees coming.
void Crash() {
  static volatile std::uintptr_t nowhere = 16;
  *reinterpret_cast<volatile int*>(nowhere) = 1;
}

void Quit() {
  if (options.quit == "exit") std::exit(options.status);
  if (options.quit == "segv") Crash();
  if (options.quit == "abort") std::abort();
}

std::uint16_t NextKey() {
  if (!options.poll) return bios::ReadKeyEnhanced();
  std::uint16_t key;
  while (!bios::PeekKeyEnhanced(key)) {
  }
  return bios::ReadKeyEnhanced();
}

int Probe() {
  Line(0, "PCPROBE " + options.label, 0x1F);
  // Cells of every kind the renderer draws: box lines, shading, colours.
  Put(24, 0, "\xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB \x01\x02\x03", 0x4E);
  Put(24, 20, "READY", 0x0A);
  bios::SetCursorShape(0x2000);
  if (!options.stderrText.empty()) std::fprintf(stderr, "%s\n", options.stderrText.c_str());
  if (options.mouse) {
    mouse::SetEventHandler(0x1F, OnMouse);
    mouse::ShowPointer();
    Line(3, "MOUSE none");
  }

  std::deque<std::uint16_t> history;
  std::uint32_t sum = 2166136261u;
  long count = 0;
  for (;;) {
    const std::uint16_t key = NextKey();
    if (key == kCtrlQ) break;
    if (key == kCtrlR && !options.child.empty()) {
      const int status = pc::CurrentFront().RunProgram(options.child.c_str());
      Line(4, "CHILD " + std::to_string(status));
      continue;
    }
    if (key == kCtrlE && !options.replace.empty()) {
      const int result = dos::ExecReplace(options.replace.c_str());
      Line(4, "REPLACE FAILED " + std::to_string(result));
      continue;
    }
    if (key == kCtrlB) ports::Out(0x61, ports::In(0x61) ^ 3);
    ++count;
    sum = (sum ^ key) * 16777619u;
    history.push_back(key);
    if (history.size() > kHistoryRows * kPerRow) history.pop_front();
    Line(1, "KEY " + Hex(key, 4));
    Line(2, "COUNT " + std::to_string(count) + " SUM " + Hex(sum, 8));
    for (int r = 0; r < kHistoryRows; ++r) {
      std::string text;
      for (int i = 0; i < kPerRow; ++i) {
        const std::size_t at = static_cast<std::size_t>(r * kPerRow + i);
        if (at < history.size()) text += Hex(history[at], 4) + " ";
      }
      Line(kHistoryRow + r, text);
    }
  }
  Quit();
  return options.status;
}

bool Option(const char* arg, const char* name, std::string& value) {
  const std::size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
  value = arg + n + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string status;
    if (Option(argv[i], "--label", options.label) || Option(argv[i], "--quit", options.quit) ||
        Option(argv[i], "--stderr", options.stderrText) || Option(argv[i], "--child", options.child) ||
        Option(argv[i], "--replace", options.replace)) {
    } else if (Option(argv[i], "--status", status)) {
      options.status = std::atoi(status.c_str());
    } else if (std::strcmp(argv[i], "--poll") == 0) {
      options.poll = true;
    } else if (std::strcmp(argv[i], "--mouse") == 0) {
      options.mouse = true;
    } else if (std::strcmp(argv[i], "--handler") == 0) {
      signal(SIGTERM, PreviousHandler);
      signal(SIGSEGV, PreviousHandler);
    } else {
      std::fprintf(stderr, "pcprobe: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  return host::RunOnTerminal(Probe);
}
