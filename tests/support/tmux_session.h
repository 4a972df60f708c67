// A program in a real terminal: a private tmux server with one 80 x 25 pane,
// driven with send-keys and read with capture-pane. Every wait polls with a
// deadline; nothing sleeps blindly.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tmux {

class Session {
 public:
  // Runs `command` with sh in `dir` (empty: the current directory) as the
  // pane's only process (exec), with TERM set to `term`. The pane stays after
  // the program ends, so its exit status can be read.
  explicit Session(const std::string& command, const std::string& dir = "", const std::string& term = "tmux-256color",
                   int cols = 80, int rows = 25);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // tmux key names, each as one send-keys argument ("Escape", "M-a", "BTab", "F10").
  void Keys(const std::vector<std::string>& names);
  void Key(const std::string& name) { Keys({name}); }
  void Literal(const std::string& text);              // send-keys -l
  void Hex(const std::vector<unsigned char>& bytes);  // send-keys -H: raw bytes
  void Resize(int cols, int rows);

  // The pane's rows: plain text, or with SGR escapes (-e). Trailing blanks kept.
  std::vector<std::string> Capture(bool escapes = false);
  // display-message -p with the format, e.g. "#{cursor_x},#{cursor_y}".
  std::string Format(const std::string& format);

  // Polls every 15 ms until the condition holds or the timeout passes.
  bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The pane's program has ended; its exit status (-1 when it has not ended).
  bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The exit status (128 + signal when killed), -1 while it is not known.
  int ExitStatus();
  int PanePid();
  bool AlternateScreen();
  bool CursorVisible();

  // The screen as one string of rows joined by '\n', for failure messages.
  std::string Screen();

  const std::string& Name() const { return name_; }

 private:
  std::string Tmux(std::vector<std::string> args);
  std::string name_;
};

// `s` quoted for sh as one word.
std::string Quote(const std::string& s);

// Runs a program with arguments (no shell) and returns what it wrote on stdout.
std::string RunCapture(const std::vector<std::string>& argv, int* status = nullptr);

}  // namespace tmux
