// A program on a pty seen through a slow link: its output is taken at a
// fixed rate in bytes per second, as a serial line drains it, straight from
// the kernel's pty buffer or through a relay that holds up to 2 MB before
// the line (as ssh does), and fed to libvterm as the terminal at the far
// end. The terminal's answers and the keys typed on it go back unpaced.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_child.h"
#include "support/vterm_screen.h"

namespace slow_link {

using Clock = std::chrono::steady_clock;

struct LinkOptions {
  double rate = 0;     // bytes per second; 0 takes all there is at once
  bool relay = false;  // a 2 MB buffer between the pty and the line
  int rows = 25, cols = 80;
};

class PacedLink {
 public:
  // Starts `argv` on an 80 x 25 pty in `dir` with the environment `env`
  // (built before the fork: the child only changes directory and execs).
  PacedLink(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
            LinkOptions options);

  bool Started() const { return pty_.Started(); }
  bool Gone() const { return gone_; }
  pid_t Pid() const { return pty_.Pid(); }

  // Moves bytes along until `done` holds or `deadline` passes; false then.
  bool PumpUntil(const std::function<bool()>& done, Clock::time_point deadline);
  // Until nothing has come over the line for `quiet` since the call or the
  // last byte, and nothing waits in the pty or the relay (or the program is
  // gone); false at the deadline.
  bool PumpUntilQuiet(Clock::duration quiet, Clock::time_point deadline);

  void TypeKey(int vtermKey);
  void TypeChar(char32_t c);
  // The window changes size on both ends.
  void Resize(int rows, int cols);

  // Bytes that came over the line so far.
  std::size_t Bytes() const { return bytes_; }
  const std::string& Output() const { return output_; }
  // When the screen libvterm shows last changed (cells or cursor).
  Clock::time_point LastChange() const { return lastChange_; }
  // The screen as a string of its cells and cursor, for comparing.
  const std::string& Screen() const { return shown_; }

 private:
  void Step(Clock::time_point until);
  bool Waiting();  // bytes in the pty or the relay
  void SendAnswers();
  std::string Snapshot() const;

  LinkOptions options_;
  render_test::VtermScreen term_;
  PtyChild pty_;
  std::string relay_;
  std::size_t relayHead_ = 0;
  Clock::time_point lineFree_, lastByte_, lastChange_;
  std::size_t bytes_ = 0;
  std::string output_;
  std::string shown_;
  bool gone_ = false;
};

}  // namespace slow_link
