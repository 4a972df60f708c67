// A child process on a pty of our own, 80 x 25, with the test as its
// terminal: what the test writes reaches the child as typed input, and what
// the child writes is read from the pty's master side, with no terminal in
// between.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class PtyChild {
 public:
  // Forks with the pty as the child's controlling terminal and runs `child`
  // there, which ends the child itself (exec, or _exit).
  explicit PtyChild(const std::function<void()>& child);
  // Kills the child, unless it was waited for, and reaps it.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The pty's master side, for a reader that paces itself (benchmarks).
  int Master() const { return master_; }

  void Write(const std::string& bytes);
  // The pty's size, as a terminal window resized; the child's foreground
  // group gets SIGWINCH.
  void Resize(int rows, int cols);
  // Reads until `done` holds, handing every piece read to `seen`; false when
  // the deadline passes first or the pty hangs up. It checks `done` at least
  // every 20 ms, for conditions that what is read does not change.
  bool ReadUntil(const std::function<bool()>& done, const std::function<void(std::string_view)>& seen,
                 std::chrono::milliseconds timeout);
  // The child's status from waitpid, once it has ended.
  int Wait();
  // Closes the master side, as a terminal window that is closed: the
  // kernel hangs the pty up.
  void HangUp();

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};
