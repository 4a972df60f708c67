#include "support/xterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/tmux_session.h"

extern char** environ;

namespace xterm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Starts argv[0] from PATH with the environment given, stdin from /dev/null,
// stdout and stderr into `log`, and `keep` (when not -1) as its fd 3.
pid_t Spawn(const std::vector<std::string>& argv, char* const* envp, const std::string& log, int keep = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (keep >= 0) posix_spawn_file_actions_adddup2(&actions, keep, 3);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// The display Xvfb names on its -displayfd once it takes clients; empty
// when it names none in time.
std::string ReadDisplay(int fd) {
  std::string text;
  const auto deadline = Clock::now() + 15s;
  while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  const std::size_t end = text.find('\n');
  if (end == std::string::npos || end == 0) return "";
  return ":" + text.substr(0, end);
}

std::size_t FormFeeds(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f')); }

}  // namespace

std::string Missing() {
  std::string missing;
  const char* path = std::getenv("PATH");
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd", "convert"}) {
    bool found = false;
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; !found && std::getline(dirs, dir, ':');)
      found = !dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0;
    if (!found) missing += std::string(missing.empty() ? "" : ", ") + tool;
  }
  return missing;
}

Session::Session(const std::string& command, const std::string& dir, const std::string& term,
                 const std::vector<std::string>& env) {
  char pattern[] = "/tmp/torva-xterm-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  dir_ = pattern;
  fs::create_directory(dir_ + "/home");
  // The program's own variables go on its command line: xterm drops
  // COLORTERM from the environment it hands on.
  std::string program = "exec env";
  for (const std::string& v : env) program += " " + Quote(v);
  program = "cd " + Quote(dir) + " && " + program + " " + command;
  // Servers started at the same time can take the same display's abstract
  // socket, and an xterm then reaches another's server: a new server then.
  for (int attempt = 0; attempt < 3 && window_.empty(); ++attempt) Start(program, term);
  if (window_.empty()) throw std::runtime_error("xterm showed no window: " + Log());
  // Keys go to the focus, and no pointer motion reaches the program.
  X({"xdotool", "windowfocus", "--sync", window_});
}

void Session::Start(const std::string& program, const std::string& term) {
  // The write end stays open across exec, whichever number it has.
  int ready[2];
  if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  server_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, environ,
                  dir_ + "/server.log", ready[1]);
  close(ready[1]);
  display_ = ReadDisplay(ready[0]);
  close(ready[0]);
  if (display_.empty()) {
    Stop(server_);
    throw NoServer("Xvfb did not start: " + Log());
  }

  // A clean environment: no resources of the user's (HOME is empty).
  const char* path = std::getenv("PATH");
  std::vector<std::string> vars = {"DISPLAY=" + display_, "HOME=" + dir_ + "/home",
                                   std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"), "LC_ALL=C.UTF-8"};
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  xterm_ = Spawn({"xterm", "-tn", term, "-geometry", "80x25+0+0", "-b", "0",
                  "-xrm", "*printerCommand: cat >> " + dir_ + "/print.txt", "-xrm", "*printAttributes: 2",
                  "-xrm", "*VT100.translations: #override <Key>F20: print(FormFeed)", "-e", "sh", "-c", program},
                 envp.data(), dir_ + "/xterm.log");

  const auto deadline = Clock::now() + 15s;
  while (window_.empty() && Clock::now() < deadline) {
    if (waitpid(xterm_, nullptr, WNOHANG) == xterm_) {
      xterm_ = -1;
      break;
    }
    std::istringstream ids(X({"xdotool", "search", "--onlyvisible", "--class", "xterm"}));
    ids >> window_;
    if (window_.empty()) std::this_thread::sleep_for(20ms);
  }
  if (window_.empty()) {
    Stop(xterm_);
    Stop(server_);
  }
}

Session::~Session() {
  Stop(xterm_);
  Stop(server_);
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

void Session::Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + 5s;
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid = -1;
}

std::string Session::X(std::vector<std::string> args, int* status) const {
  args.insert(args.begin(), {"env", "DISPLAY=" + display_});
  return tmux::RunCapture(args, status);
}

void Session::Keys(const std::vector<std::string>& names) {
  std::vector<std::string> args{"xdotool", "key", "--delay", "30"};
  args.insert(args.end(), names.begin(), names.end());
  X(args);
}

std::string Session::Print() {
  const std::string file = dir_ + "/print.txt";
  const std::size_t before = FormFeeds(ReadAll(file));
  // A key xdotool sends can be lost while xterm is busy (seen under load):
  // ask again now and then. Once a page came, wait for the file to settle,
  // so that a second answer lands before the next look, and read the last.
  const auto deadline = Clock::now() + 12s;
  auto ask = Clock::now();
  std::string all;
  for (;;) {
    if (Clock::now() >= ask) {
      X({"xdotool", "key", "F20"});
      ask = Clock::now() + 3s;
    }
    all = ReadAll(file);
    if (FormFeeds(all) > before) break;
    if (Clock::now() > deadline) throw std::runtime_error("xterm printed nothing: " + Log());
    std::this_thread::sleep_for(10ms);
  }
  for (;;) {
    std::this_thread::sleep_for(300ms);
    std::string again = ReadAll(file);
    if (again == all) break;
    all = std::move(again);
  }
  const std::size_t end = all.rfind('\f');
  const std::size_t start = end == 0 ? std::string::npos : all.rfind('\f', end - 1);
  return all.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

bool Session::WaitForPage(const std::function<bool(const std::string&)>& condition, std::string& page,
                          std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    page = Print();
    if (condition(page)) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

void Session::Screenshot(const std::string& pngPath) {
  const std::string xwd = dir_ + "/shot.xwd";
  std::string last;
  const auto deadline = Clock::now() + 5s;
  for (;;) {
    int status = -1;
    X({"xwd", "-silent", "-nobdrs", "-id", window_, "-out", xwd}, &status);
    const std::string shot = ReadAll(xwd);
    if (status != 0 || shot.empty()) throw std::runtime_error("xwd failed: " + Log());
    if (shot == last) break;
    if (Clock::now() > deadline) throw std::runtime_error("xterm's window kept changing");
    last = shot;
    std::this_thread::sleep_for(20ms);
  }
  int status = -1;
  tmux::RunCapture({"convert", "xwd:" + xwd, "png:" + pngPath}, &status);
  if (status != 0) throw std::runtime_error("convert could not turn the screenshot into " + pngPath);
}

std::string Session::Log() const { return ReadAll(dir_ + "/xterm.log") + ReadAll(dir_ + "/server.log"); }

}  // namespace xterm
