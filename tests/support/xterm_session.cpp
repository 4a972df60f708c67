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

#include "support/read_file.h"
#include "support/tmux_session.h"

extern char** environ;

namespace xterm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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

// An X window dump as xwd writes it: a header of big-endian 32-bit fields,
// the window's name, the colour map, then the pixels in the server's byte
// order, taken apart by the header's masks.
Picture ReadXwd(const std::string& file) {
  auto field = [&](std::size_t i) {
    if (file.size() < (i + 1) * 4) throw std::runtime_error("xwd's file is cut short");
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<std::uint8_t>(file[i * 4 + k]);
    return v;
  };
  const std::uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                      bitsPerPixel = field(11), bytesPerLine = field(12), masks[3] = {field(14), field(15), field(16)},
                      colours = field(19);
  if (bitsPerPixel != 32 && bitsPerPixel != 24) throw std::runtime_error("xwd: " + std::to_string(bitsPerPixel) + " bits a pixel");
  const std::size_t start = headerSize + colours * 12u, bytes = bitsPerPixel / 8;
  if (file.size() < start + static_cast<std::size_t>(height) * bytesPerLine) throw std::runtime_error("xwd's pixels are cut short");
  Picture picture{static_cast<int>(width), static_cast<int>(height), {}};
  picture.rgb.reserve(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const char* p = file.data() + start + y * bytesPerLine + x * bytes;
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < bytes; ++k)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[k])) << (8 * (byteOrder == 0 ? k : bytes - 1 - k));
      std::uint32_t rgb = 0;
      for (std::uint32_t mask : masks) {
        const int shift = mask == 0 ? 0 : __builtin_ctz(mask);
        rgb = rgb << 8 | ((v & mask) >> shift & 0xFF);
      }
      picture.rgb.push_back(rgb);
    }
  }
  return picture;
}

std::size_t FormFeeds(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f')); }

}  // namespace

std::string Missing(const std::vector<std::string>& extra) {
  std::vector<std::string> tools = {"Xvfb", "xterm", "xdotool", "xwd", "convert"};
  tools.insert(tools.end(), extra.begin(), extra.end());
  std::string missing;
  const char* path = std::getenv("PATH");
  for (const std::string& tool : tools) {
    bool found = false;
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; !found && std::getline(dirs, dir, ':');)
      found = !dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0;
    if (!found) missing += (missing.empty() ? "" : ", ") + tool;
  }
  return missing;
}

Emulator Xterm(const std::string& term) {
  return {{"xterm", "-tn", term, "-geometry", "80x25+0+0", "-b", "0", "-xrm", "*printerCommand: cat >> @DIR@/print.txt",
           "-xrm", "*printAttributes: 2", "-xrm", "*VT100.translations: #override <Key>F20: print(FormFeed)", "-e"},
          "xterm", {}, false};
}

Session::Session(const Emulator& emulator, const std::string& command, const std::string& dir,
                 const std::vector<std::string>& env) {
  char pattern[] = "/tmp/torva-xterm-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  dir_ = pattern;
  fs::create_directories(dir_ + "/home/.config/fontconfig");
  // Glyphs drawn without anti-aliasing, where the terminal leaves that to
  // fontconfig: each pixel of a cell then shows its foreground or its
  // background, as a VGA draws it.
  std::ofstream(dir_ + "/home/.config/fontconfig/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><match target=\"font\">"
         "<edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit></match></fontconfig>\n";
  // The program's own variables go on its command line: xterm drops
  // COLORTERM from the environment it hands on, and terminals set their own.
  std::string program = "exec env";
  for (const std::string& v : env) program += " " + tmux::Quote(v);
  program = "cd " + tmux::Quote(dir) + " && " + program + " " + command;
  // Servers started at the same time can take the same display's abstract
  // socket, and a terminal then reaches another's server: a new server then.
  for (int attempt = 0; attempt < 3 && window_.empty(); ++attempt) Start(emulator, program);
  if (window_.empty()) throw std::runtime_error(emulator.argv.at(0) + " showed no window: " + Log());
  // Keys go to the focus, and no pointer motion reaches the program.
  X({"xdotool", "windowfocus", "--sync", window_});
}

void Session::Start(const Emulator& emulator, const std::string& program) {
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
  vars.insert(vars.end(), emulator.env.begin(), emulator.env.end());
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv;
  for (std::string arg : emulator.argv) {
    for (std::size_t at; (at = arg.find("@DIR@")) != std::string::npos;) arg.replace(at, 5, dir_);
    argv.push_back(arg);
  }
  if (emulator.commandAsOneString) argv.push_back("sh -c " + tmux::Quote(program));
  else argv.insert(argv.end(), {"sh", "-c", program});
  terminal_ = Spawn(argv, envp.data(), dir_ + "/terminal.log");

  const auto deadline = Clock::now() + 15s;
  while (window_.empty() && Clock::now() < deadline) {
    if (waitpid(terminal_, nullptr, WNOHANG) == terminal_) {
      terminal_ = -1;
      break;
    }
    std::istringstream ids(X({"xdotool", "search", "--onlyvisible", "--class", emulator.windowClass}));
    ids >> window_;
    if (window_.empty()) std::this_thread::sleep_for(20ms);
  }
  if (window_.empty()) {
    Stop(terminal_);
    Stop(server_);
  }
}

Session::~Session() {
  Stop(terminal_);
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

void Session::Type(const std::string& text) { X({"xdotool", "type", "--delay", "30", text}); }

std::string Session::Title() const {
  std::string title = X({"xdotool", "getwindowname", window_});
  if (title.ends_with('\n')) title.pop_back();
  return title;
}

std::string Session::Print() {
  const std::string file = dir_ + "/print.txt";
  const std::size_t before = FormFeeds(ReadFile(file));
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
    all = ReadFile(file);
    if (FormFeeds(all) > before) break;
    if (Clock::now() > deadline) throw std::runtime_error("xterm printed nothing: " + Log());
    std::this_thread::sleep_for(10ms);
  }
  for (;;) {
    std::this_thread::sleep_for(300ms);
    std::string again = ReadFile(file);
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

std::string Session::Xwd() const {
  const std::string xwd = dir_ + "/shot.xwd";
  int status = -1;
  X({"xwd", "-silent", "-nobdrs", "-id", window_, "-out", xwd}, &status);
  std::string shot = ReadFile(xwd);
  if (status != 0 || shot.empty()) {
    // A terminal that ended (or crashed) took its window along.
    siginfo_t info{};
    const bool ended = waitid(P_PID, static_cast<id_t>(terminal_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
    throw std::runtime_error(std::string("xwd failed") + (ended ? ": the terminal has ended, status " + std::to_string(info.si_status) +
                                                                      (info.si_code == CLD_EXITED ? "" : " (a signal)")
                                                                : "") + ": " + Log());
  }
  return shot;
}

void Session::Screenshot(const std::string& pngPath) {
  std::string last;
  const auto deadline = Clock::now() + 5s;
  for (;;) {
    const std::string shot = Xwd();
    if (shot == last) break;
    if (Clock::now() > deadline) throw std::runtime_error("the terminal's window kept changing");
    last = shot;
    std::this_thread::sleep_for(20ms);
  }
  int status = -1;
  tmux::RunCapture({"convert", "xwd:" + dir_ + "/shot.xwd", "png:" + pngPath}, &status);
  if (status != 0) throw std::runtime_error("convert could not turn the screenshot into " + pngPath);
}

Picture Session::Grab() const { return ReadXwd(Xwd()); }

std::string Session::Log() const { return ReadFile(dir_ + "/terminal.log") + ReadFile(dir_ + "/server.log"); }

}  // namespace xterm
