// pcprobe as a shell's job on a pty of the test's, read through libvterm.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "support/pty_child.h"
#include "support/vterm_screen.h"

// How often `piece` stands in `text` from `from` on.
inline std::size_t Count(const std::string& text, const std::string& piece, std::size_t from = 0) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece, from); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// pcprobe on a pty: everything it writes is kept and shown on a libvterm
// screen. It runs as a shell runs a job: in a process group of its own with
// the terminal's foreground, under the pty's session leader, which waits for
// it and ends with its status (so its group is not orphaned and can stop).
class PtyTerminal {
 public:
  explicit PtyTerminal(const char* option, const char* term = "xterm")
      : pty_([option, term] {
          const pid_t job = fork();
          if (job == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN);  // still in the background while taking the foreground
            tcsetpgrp(STDIN_FILENO, getpgrp());
            signal(SIGTTOU, SIG_DFL);
            setenv("TERM", term, 1);
            unsetenv("SSH_CONNECTION");
            unsetenv("SSH_TTY");
            execl(PCPROBE, PCPROBE, option, static_cast<char*>(nullptr));
            _exit(127);
          }
          int status = 0;
          if (job < 0 || waitpid(job, &status, 0) != job) _exit(127);
          _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }) {}
  ~PtyTerminal() {
    if (!pty_.Started()) return;
    if (const pid_t job = Program(); job > 0) kill(job, SIGKILL);
  }

  // pcprobe's process id, once the session leader has started it; 0 before.
  pid_t Program() const {
    const std::string leader = std::to_string(pty_.Pid());
    std::ifstream children("/proc/" + leader + "/task/" + leader + "/children");
    pid_t job = 0;
    children >> job;
    return job;
  }

  void Write(const std::string& bytes) { pty_.Write(bytes); }
  // The pty's master side: its settings are the terminal's.
  int Master() const { return pty_.Master(); }

  // Reads until `done` holds; false when the deadline passes first or the
  // program is gone.
  bool ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return pty_.ReadUntil(
        done,
        [&](std::string_view bytes) {
          output_.append(bytes);
          screen_.Feed(bytes);
        },
        timeout);
  }
  bool ReadUntilOutput(const std::string& text) {
    return ReadUntil([&] { return output_.find(text) != std::string::npos; });
  }
  bool ReadUntilRow(int row, const std::string& text) {
    return ReadUntil([&] { return Row(row).find(text) != std::string::npos; });
  }

  std::string Row(int row) const {
    std::string text;
    for (int col = 0; col < 80; ++col) {
      const char32_t c = screen_.Cell(row, col).ch;
      text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
    }
    return text;
  }

  // The exit status, once the program ended (reading what it writes meanwhile).
  int Wait() {
    ReadUntil([] { return false; }, std::chrono::seconds(2));  // up to the hang-up at its end
    return pty_.Wait();
  }

  const std::string& Output() const { return output_; }
  // The terminal the program's bytes reach (a test may give it a state of
  // its own first, such as a title).
  render_test::VtermScreen& Screen() { return screen_; }
  // What the terminal would have answered to the program's queries since the
  // last call; the test sends it (Write) when it likes, or never.
  std::string TakeAnswers() { return screen_.TakeOutput(); }

 private:
  PtyChild pty_;
  std::string output_;
  render_test::VtermScreen screen_;
};

