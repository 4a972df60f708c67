#include "support/tmux_session.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "pc/cp437.h"
#include "support/proc_stat.h"
#include "support/tmux_capture.h"

extern char** environ;

namespace tmux {
namespace {

std::atomic<int> sessions{0};

}  // namespace

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string RunCapture(const std::vector<std::string>& argv, int* status) {
  int out[2];
  // Close-on-exec: a tmux server started here must not keep the pipe open.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int st = -1;
  if (rc == 0) waitpid(pid, &st, 0);
  if (status) *status = rc == 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

Session::Session(const std::string& command, const std::string& dir, const std::string& term, int cols, int rows)
    : name_("torva-" + std::to_string(getpid()) + "-" + std::to_string(sessions++)) {
  std::string shell = "exec env TERM=" + term + " " + command;
  if (!dir.empty()) shell = "cd " + Quote(dir) + " && " + shell;
  int status = 0;
  RunCapture({"tmux", "-L", name_, "-f", "/dev/null", "new-session", "-d", "-s", "S", "-x", std::to_string(cols), "-y",
              std::to_string(rows), shell, ";", "set-option", "-w", "-t", "S", "window-size", "manual", ";",
              "set-option", "-t", "S", "remain-on-exit", "on"},
             &status);
  if (status != 0) throw std::runtime_error("tmux new-session failed for: " + command);
}

Session::~Session() { Tmux({"kill-server"}); }

std::string Session::Tmux(std::vector<std::string> args) {
  args.insert(args.begin(), {"tmux", "-L", name_});
  return RunCapture(args);
}

void Session::Keys(const std::vector<std::string>& names) {
  std::vector<std::string> args{"send-keys", "-t", "S"};
  args.insert(args.end(), names.begin(), names.end());
  Tmux(args);
}

void Session::Literal(const std::string& text) { Tmux({"send-keys", "-t", "S", "-l", "--", text}); }

void Session::Hex(const std::vector<unsigned char>& bytes) {
  std::vector<std::string> args{"send-keys", "-t", "S", "-H"};
  for (unsigned char b : bytes) {
    char hex[3];
    snprintf(hex, sizeof hex, "%02x", b);
    args.emplace_back(hex);
  }
  Tmux(args);
}

void Session::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "S", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::vector<std::string> Session::Capture(bool escapes) {
  // Without -e tmux writes the cells of the line-drawing set as the set's
  // bytes, unmarked: the plain text is read from the escapes.
  const std::string text = Tmux({"capture-pane", "-p", "-N", "-e", "-t", "S"});
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    rows.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (escapes) return rows;
  std::vector<std::string> plain;
  for (const std::vector<PaneCell>& row : ParseCapture(rows)) {
    std::string& line = plain.emplace_back();
    for (const PaneCell& cell : row) cp437::AppendUtf8(line, cell.ch);
  }
  return plain;
}

std::string Session::Format(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "S", format});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool Session::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
}

bool Session::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Screen().find(text) != std::string::npos; }, timeout);
}

bool Session::WaitForExit(std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Format("#{pane_dead}") == "1"; }, timeout);
}

int Session::ExitStatus() {
  if (Format("#{pane_dead}") != "1") return -1;
  const std::string s = Format("#{pane_dead_status}");
  if (!s.empty()) return std::stoi(s);
  const std::string sig = Format("#{pane_dead_signal}");
  if (!sig.empty()) return 128 + std::stoi(sig);
  // Under load the server at times marks the pane dead and never reaps its
  // process; the kernel still holds the zombie's status.
  const int code = ReadProcStat(PanePid()).waitStatus;
  if (code < 0) return -1;
  return WIFEXITED(code) ? WEXITSTATUS(code) : WIFSIGNALED(code) ? 128 + WTERMSIG(code) : -1;
}

int Session::PanePid() { return std::stoi(Format("#{pane_pid}")); }
bool Session::AlternateScreen() { return Format("#{alternate_on}") == "1"; }
bool Session::CursorVisible() { return Format("#{cursor_flag}") == "1"; }

std::string Session::Screen() {
  std::string out;
  for (const std::string& row : Capture()) out += row + "\n";
  return out;
}

}  // namespace tmux
