// A program in a real xterm: Debian's xterm on an X server of its own
// (Xvfb), 80 x 25, keys typed with xdotool, the screen read back as xterm
// prints it (its print action, with attributes and colours) and as a
// screenshot. xterm keeps its own colours and fonts; only the print's
// resources, the window's size and its inner border are set. Every wait
// polls with a deadline; nothing sleeps blindly.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace xterm {

// The programs a session needs that are not on PATH, by name; empty when
// all are there.
std::string Missing();

// Thrown when the X server does not start here: a machine where no xterm
// can run, which a test reports as a skip.
struct NoServer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Session {
 public:
  // Runs `command` with sh in `dir` as xterm's only program, xterm naming
  // the terminal `term` (TERM), the program's environment without NO_COLOR
  // and COLORTERM but for those in `env` ("NAME=value"). Throws NoServer
  // when the server does not come up, std::runtime_error when xterm does not.
  Session(const std::string& command, const std::string& dir, const std::string& term,
          const std::vector<std::string>& env = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Key names as xdotool takes them ("Down", "Return", "Escape", "a").
  void Keys(const std::vector<std::string>& names);

  // One page of xterm's print of the screen: its rows, each ended by CR LF,
  // with SGR before every cell. Throws std::runtime_error when xterm prints
  // nothing in time.
  std::string Print();
  // Prints every 20 ms until the page satisfies `condition` or the timeout
  // passes; the last page is left in `page`.
  bool WaitForPage(const std::function<bool(const std::string&)>& condition, std::string& page,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The window's text area as a PNG file: the same picture twice in a row,
  // so xterm has drawn all it had. Throws std::runtime_error when it cannot.
  void Screenshot(const std::string& pngPath);

  // xterm's output on stderr and the server's, for failure messages.
  std::string Log() const;

 private:
  // Starts a server and xterm in it; window_ stays empty when xterm shows none.
  void Start(const std::string& program, const std::string& term);
  std::string X(std::vector<std::string> args, int* status = nullptr) const;
  void Stop(pid_t& pid);

  std::string dir_;      // the session's own: HOME, the print, the logs
  std::string display_;  // ":N"
  std::string window_;   // xterm's window id
  pid_t server_ = -1, xterm_ = -1;
};

}  // namespace xterm
