// Signals against the frames the program writes: pcprobe as a job on a pty
// of the test's, the pty's reader (the test) paused so that a frame's write
// blocks half way, and Ctrl-Z typed then.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "pty_terminal.h"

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

constexpr const char* kWrite = "1";
constexpr const char* kPpoll = "271";

// Keys typed while nobody reads the terminal: each repaints the history,
// until a frame's write finds the pty full and blocks. Ctrl-Z then waits for
// the frame's end: the screen the shell gets back is the one it left,
// nothing of the frame reaches it after the stop or the resume, and the
// resume repaints in full.
TEST(Signals, CtrlZDuringABlockedFrameWaitsForItsEnd) {
  PtyTerminal term("--label=SIGNALS");
  ASSERT_TRUE(term.ReadUntil([&] { return term.Output().find("\x1b[c") != std::string::npos; }));
  term.Write(kAttributesReply);
  ASSERT_TRUE(term.ReadUntilRow(24, "READY")) << term.Output();
  const pid_t program = term.Program();
  ASSERT_GT(program, 0);

  int keys = 0;
  bool blocked = false;
  while (!blocked && keys < 5000) {
    const long long before = Written(program);
    term.Write("x");
    ++keys;
    // Until its frame is written and it waits again, or the write sleeps.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      const std::string call = SystemCall(program);
      if (call == kWrite) {
        std::this_thread::sleep_for(20ms);
        blocked = SystemCall(program) == kWrite;
        if (blocked) break;
      }
      if (call == kPpoll && Written(program) > before) break;
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "pcprobe neither waits nor writes: " << call;
    }
  }
  ASSERT_TRUE(blocked) << "the frames never filled the pty";
  term.Write("\x1a");  // Ctrl-Z, as typed
  ASSERT_TRUE(term.ReadUntil([&] { return ProcessState(program) == 'T'; }));
  ASSERT_TRUE(term.ReadUntil([&] { return false; }, 200ms) || true);  // all it wrote before the stop
  for (int row = 0; row < 25; ++row) EXPECT_EQ(term.Row(row), std::string(80, ' ')) << "row " << row;

  ASSERT_EQ(kill(program, SIGCONT), 0);
  const std::string count = "COUNT " + std::to_string(keys) + " ";
  ASSERT_TRUE(term.ReadUntilRow(2, count)) << term.Row(2);
  EXPECT_NE(term.Row(0).find("PCPROBE SIGNALS"), std::string::npos) << term.Row(0);
  EXPECT_NE(term.Row(24).find("READY"), std::string::npos) << term.Row(24);

  term.Write("\x11");  // Ctrl-Q
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int row = 0; row < 25; ++row) EXPECT_EQ(term.Row(row), std::string(80, ' ')) << "row " << row;
}

}  // namespace
