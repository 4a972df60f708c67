// A program in a real terminal emulator on an X server of its own (Xvfb),
// 80 x 25, keys typed with xdotool, the screen read back as a screenshot;
// in xterm also as xterm prints it (its print action, with attributes and
// colours). The terminal keeps its own colours and fonts; for xterm only the
// print's resources, the window's size and its inner border are set. Every
// wait polls with a deadline; nothing sleeps blindly.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace xterm {

// How to start one terminal emulator: its command line up to the program it
// runs, which follows as `sh -c PROGRAM` (or as that one string, quoted for
// a shell, where the terminal takes its command so), the class of its
// window, and variables of its own. "@DIR@" in an argument stands for the
// session's directory.
struct Emulator {
  std::vector<std::string> argv;
  std::string windowClass;
  std::vector<std::string> env;
  bool commandAsOneString = false;
};

// xterm naming the terminal `term`, with the print's resources.
Emulator Xterm(const std::string& term);

// The programs a session needs that are not on PATH, by name, `extra` too;
// empty when all are there.
std::string Missing(const std::vector<std::string>& extra = {});

// A screenshot: row after row, 0xRRGGBB a pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Thrown when the X server does not start here: a machine where no xterm
// can run, which a test reports as a skip.
struct NoServer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Session {
 public:
  // Runs `command` with sh in `dir` as the terminal's only program, the
  // program's environment without NO_COLOR and COLORTERM but for those in
  // `env` ("NAME=value") and those the terminal sets. Throws NoServer when
  // the server does not come up, std::runtime_error when the terminal does
  // not.
  Session(const Emulator& emulator, const std::string& command, const std::string& dir,
          const std::vector<std::string>& env = {});
  // The same in xterm, naming the terminal `term` (TERM).
  Session(const std::string& command, const std::string& dir, const std::string& term,
          const std::vector<std::string>& env = {})
      : Session(Xterm(term), command, dir, env) {}
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Key names as xdotool takes them ("Down", "Return", "Escape", "a").
  void Keys(const std::vector<std::string>& names);

  // xterm only: one page of xterm's print of the screen: its rows, each ended by CR LF,
  // with SGR before every cell. Throws std::runtime_error when xterm prints
  // nothing in time.
  std::string Print();
  // Prints every 20 ms until the page satisfies `condition` or the timeout
  // passes; the last page is left in `page`.
  bool WaitForPage(const std::function<bool(const std::string&)>& condition, std::string& page,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The window as a PNG file: the same picture twice in a row, so the
  // terminal has drawn all it had. Throws std::runtime_error when it cannot.
  void Screenshot(const std::string& pngPath);
  // The window as it is now. Throws std::runtime_error when it cannot.
  Picture Grab() const;

  // Text typed as it stands.
  void Type(const std::string& text);

  // The window's title, as the window manager would show it.
  std::string Title() const;

  // The session's own directory.
  const std::string& Dir() const { return dir_; }

  // The terminal's output on stderr and the server's, for failure messages.
  std::string Log() const;

 private:
  // Starts a server and the terminal in it; window_ stays empty when the
  // terminal shows none.
  void Start(const Emulator& emulator, const std::string& program);
  std::string Xwd() const;
  std::string X(std::vector<std::string> args, int* status = nullptr) const;
  void Stop(pid_t& pid);

  std::string dir_;      // the session's own: HOME, the print, the logs
  std::string display_;  // ":N"
  std::string window_;   // the terminal's window id
  pid_t server_ = -1, terminal_ = -1;
};

}  // namespace xterm
