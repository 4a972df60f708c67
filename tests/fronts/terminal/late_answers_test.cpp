// A terminal that answers late, as over ssh: a real interactive bash on a
// pty of the test's, the test playing the terminal (libvterm) and giving
// every answer 100 ms after the question reached it. pcprobe runs as the
// shell's job; what it leaves in the input when it stops or ends must not
// reach the shell.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>

#include "support/proc_stat.h"
#include "support/pty_child.h"
#include "support/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LateTerminal {
 public:
  LateTerminal()
      : pty_([] {
          setenv("TERM", "xterm", 1);
          setenv("PS1", "$ ", 1);
          unsetenv("SSH_CONNECTION");
          unsetenv("SSH_TTY");
          execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
        }) {}

  pid_t Shell() const { return pty_.Pid(); }
  void Type(const std::string& bytes) { pty_.Write(bytes); }

  // Plays the terminal until `done` or the timeout: what comes is shown,
  // and each answer goes back once it is kLate old.
  bool PlayUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    return pty_.ReadUntil(
        [&] {
          while (!answers_.empty() && Clock::now() >= answers_.front().due) {
            pty_.Write(answers_.front().bytes);
            answers_.pop_front();
          }
          return done();
        },
        [&](std::string_view bytes) {
          output_.append(bytes);
          screen_.Feed(bytes);
          if (std::string answer = screen_.TakeOutput(); !answer.empty())
            answers_.push_back({Clock::now() + kLate, std::move(answer)});
        },
        timeout);
  }
  void Play(std::chrono::milliseconds time) {
    PlayUntil([] { return false; }, time);
  }
  bool PlayUntilOutput(const std::string& text, std::size_t from = 0) {
    return PlayUntil([&] { return output_.find(text, from) != std::string::npos; });
  }
  const std::string& Output() const { return output_; }
  bool RowHas(int row, const std::string& text) const {
    std::string shown;
    for (int col = 0; col < 80; ++col) {
      const char32_t c = screen_.Cell(row, col).ch;
      shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
    }
    return shown.find(text) != std::string::npos;
  }

 private:
  static constexpr auto kLate = 100ms;
  struct Answer {
    Clock::time_point due;
    std::string bytes;
  };
  PtyChild pty_;
  std::string output_;
  render_test::VtermScreen screen_;
  std::deque<Answer> answers_;
};

// Keys that repaint until one asks, and one more, then at once a stop or
// an end: the shell's next command line reads as typed, and after a stop
// the last key is the program's.
TEST(LateAnswers, NoAnswerReachesTheShellAfterAStopOrAnEnd) {
  struct LeaveCase {
    const char* name;
    bool stop;     // Ctrl-Z, else SIGTERM
    const char* shellSays;
  };
  for (const LeaveCase& c : {LeaveCase{"ctrl-z", true, "Stopped"}, LeaveCase{"sigterm", false, "Terminated"}}) {
    SCOPED_TRACE(c.name);
    LateTerminal term;
    ASSERT_TRUE(term.PlayUntilOutput("$ ")) << term.Output();
    term.Type(std::string(PCPROBE) + "\r");
    ASSERT_TRUE(term.PlayUntilOutput("READY")) << term.Output();
    term.Play(500ms);  // its answers are all in
    const int program = ChildNamed(term.Shell(), "pcprobe");
    ASSERT_GT(program, 0);

    // Keys until one's frame asks (the frames before fill the link's window).
    const std::size_t from = term.Output().size();
    int keys = 0;
    while (keys < 1000 && term.Output().find("\x1b[5n", from) == std::string::npos) {
      term.Type("A");
      ++keys;
      term.Play(20ms);
    }
    term.Type("B");
    c.stop ? term.Type("\x1a") : (void)kill(program, SIGTERM);
    ASSERT_TRUE(term.PlayUntilOutput(c.shellSays, from)) << term.Output().substr(from);
    term.Play(500ms);  // what was late is in
    term.Type("echo OK-$((6*7))\r");
    ASSERT_TRUE(term.PlayUntil([&] {
      return term.Output().find("OK-42\r\n", from) != std::string::npos ||
             term.Output().find("not found", from) != std::string::npos;
    })) << term.Output().substr(from);
    EXPECT_EQ(term.Output().find("not found", from), std::string::npos) << term.Output().substr(from);
    if (!c.stop) continue;
    const std::size_t resumed = term.Output().size();
    term.Type("fg\r");
    EXPECT_TRUE(term.PlayUntil([&] { return term.RowHas(1, "KEY 3042") && term.RowHas(2, "COUNT " + std::to_string(keys + 1) + " "); }))
        << term.Output().substr(resumed);
    term.Type("\x11");  // Ctrl-Q
    EXPECT_TRUE(term.PlayUntilOutput("$ ", term.Output().size())) << term.Output().substr(resumed);
  }
}

}  // namespace
