// Signals against the frames the program writes: pcprobe as a job on a pty
// of the test's, the pty's reader (the test) paused so that a frame's write
// blocks half way, and Ctrl-Z typed then.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "pty_terminal.h"
#include "support/proc_stat.h"

namespace {

using namespace std::chrono_literals;

const std::string kAttributesReply = "\x1b[?62;22c";

// The system call a sleeping process is in ("running" while it runs).
std::string SystemCall(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string call;
  in >> call;
  return call;
}

// Bytes the process wrote so far, by /proc/PID/io.
long long Written(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = -1;
  while (in >> name >> value)
    if (name == "wchar:") return value;
  return -1;
}

// A frame's write that the terminal does not take: in write, or in the
// poll for room between two tries. The main loop waits in ppoll.
bool Writing(const std::string& call) { return call == "1" || call == "7"; }
constexpr const char* kPpoll = "271";

// pcprobe up, its start's question answered, and its process id.
pid_t StartedProgram(PtyTerminal& term) {
  if (!term.ReadUntil([&] { return term.Output().find("\x1b[c") != std::string::npos; })) return 0;
  term.Write(kAttributesReply);
  if (!term.ReadUntilRow(24, "READY")) return 0;
  return term.Program();
}

// Keys typed while nobody reads the terminal: each repaints the history,
// until a frame's write finds the pty full and blocks. The keys typed, or
// 0 when the frames never filled the pty.
int BlockAFrame(PtyTerminal& term, pid_t program) {
  for (int keys = 1; keys <= 5000; ++keys) {
    const long long before = Written(program);
    term.Write("x");
    // Until its frame is written and it waits again, or the write sleeps.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      const std::string call = SystemCall(program);
      if (Writing(call)) {
        std::this_thread::sleep_for(20ms);
        if (Writing(SystemCall(program))) return keys;
      }
      if (call == kPpoll && Written(program) > before) break;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "pcprobe neither waits nor writes: " << call;
        return 0;
      }
    }
  }
  return 0;
}

// A frame blocked half way, keys typed meanwhile: Ctrl-Z then waits for
// the frame's end: the screen the shell gets back is the one it left,
// nothing of the frame reaches it after the stop or the resume, the resume
// repaints in full, and the keys typed before the stop are the program's.
TEST(Signals, CtrlZDuringABlockedFrameWaitsForItsEnd) {
  PtyTerminal term("--label=SIGNALS");
  const pid_t program = StartedProgram(term);
  ASSERT_GT(program, 0) << term.Output();
  const int keys = BlockAFrame(term, program);
  ASSERT_GT(keys, 0) << "the frames never filled the pty";
  term.Write("XYZ");
  term.Write("\x1a");  // Ctrl-Z, as typed
  ASSERT_TRUE(term.ReadUntil([&] { return ReadProcStat(program).state == 'T'; }))
      << "pcprobe in " << SystemCall(program) << ", state " << ReadProcStat(program).state << ", " << keys << " keys";
  ASSERT_TRUE(term.ReadUntil([&] { return false; }, 200ms) || true);  // all it wrote before the stop
  for (int row = 0; row < 25; ++row) EXPECT_EQ(term.Row(row), std::string(80, ' ')) << "row " << row;

  ASSERT_EQ(kill(program, SIGCONT), 0);
  const std::string count = "COUNT " + std::to_string(keys + 3) + " ";
  ASSERT_TRUE(term.ReadUntilRow(2, count)) << term.Row(2);
  EXPECT_NE(term.Row(1).find("KEY 2C5A"), std::string::npos) << term.Row(1);
  EXPECT_NE(term.Row(0).find("PCPROBE SIGNALS"), std::string::npos) << term.Row(0);
  EXPECT_NE(term.Row(24).find("READY"), std::string::npos) << term.Row(24);

  term.Write("\x11");  // Ctrl-Q
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int row = 0; row < 25; ++row) EXPECT_EQ(term.Row(row), std::string(80, ' ')) << "row " << row;
}

// A signal that ends the program while its frame's write is blocked and the
// terminal takes nothing more: after a few seconds the terminal counts as
// gone, and the program ends by the signal, its terminal settings restored.
TEST(Signals, AnEndWaitsForATerminalThatTakesNothingForAFewSecondsAtMost) {
  struct Run {
    int sig;
    PtyTerminal term{"--label=STALLED"};
    pid_t program = 0;
  };
  Run runs[] = {{SIGTERM}, {SIGHUP}, {SIGINT}};
  for (Run& r : runs) {
    r.program = StartedProgram(r.term);
    ASSERT_GT(r.program, 0) << r.term.Output();
    ASSERT_GT(BlockAFrame(r.term, r.program), 0) << "the frames never filled the pty";
    ASSERT_EQ(kill(r.program, r.sig), 0);
  }
  // Nobody reads: the programs end of themselves.
  for (Run& r : runs) {
    SCOPED_TRACE(strsignal(r.sig));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (ReadProcStat(r.program).found && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(50ms);
    ASSERT_FALSE(ReadProcStat(r.program).found) << "still in " << SystemCall(r.program);
    termios settings{};
    ASSERT_EQ(tcgetattr(r.term.Master(), &settings), 0);
    EXPECT_TRUE((settings.c_lflag & ICANON) && (settings.c_lflag & ECHO)) << std::hex << settings.c_lflag;
    const int status = r.term.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + r.sig) << status;
  }
}

}  // namespace
