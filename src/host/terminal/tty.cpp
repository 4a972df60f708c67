#include "host/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "pc/front.h"

namespace host::tty {
namespace {

// Bytes for the terminal, assembled at Open into fixed storage that a
// signal handler may read: the mouse modes and at most seven of the entry's
// strings, each of them kMaxCapabilityBytes at most.
struct Bytes {
  char data[8 * kMaxCapabilityBytes];
  std::size_t length = 0;
  void Set(std::string_view s) {
    length = std::min(s.size(), sizeof data);
    std::memcpy(data, s.data(), length);
  }
};
Bytes enterBytes, leaveBytes, mouseOnBytes, mouseOffBytes;
// Without an alternate screen, Leave puts the cursor on the bottom row, by
// the terminal's size then: the entry's cup for each row.
constexpr int kMaxBottomRow = 256;
struct Short {
  char data[16];
  std::uint8_t length = 0;
};
Short bottomRowCup[kMaxBottomRow];
bool toBottomRow = false;

// All the strings the terminal gets on entry and exit, in one place.
void AssembleStrings(const Capabilities& t) {
  // SGR mouse reports of button presses and motion with a button down
  // (xterm's modes); 1003, all motion, only ever off.
  const bool mouse = !t.kmous.empty();
  const std::string mouseOff = mouse ? "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l" : "";
  mouseOnBytes.Set(mouse ? "\x1b[?1000h\x1b[?1002h\x1b[?1006h" : "");
  mouseOffBytes.Set(mouseOff);
  // Alternate screen, application keypad, bracketed paste, and no mouse
  // reporting a child left on.
  enterBytes.Set(t.smcup + t.smkx + t.BE + mouseOff);
  // Mouse off, paste off, keypad normal, attributes off, cursor shape
  // default and shown, autowrap on, normal screen.
  leaveBytes.Set(mouseOff + t.BD + t.rmkx + t.sgr0 + t.Se + t.cnorm + (t.am ? t.smam : "") + t.rmcup);
  toBottomRow = t.rmcup.empty();
  for (int row = 0; row < kMaxBottomRow && toBottomRow; ++row) {
    const std::string cup = Expand(t.cup, row, 0);
    Short& s = bottomRowCup[row];
    s.length = static_cast<std::uint8_t>(cup.size() <= sizeof s.data ? cup.size() : 0);
    std::memcpy(s.data, cup.data(), s.length);
  }
}

// The kitty keyboard protocol's "disambiguate escape codes" mode, pushed on
// the alternate screen's own stack and popped before leaving it.
constexpr char kKittyKeysPush[] = "\x1b[>1u";
constexpr char kKittyKeysPop[] = "\x1b[<u";
// A child's own kitty keyboard mode, left on the normal screen's stack: off.
constexpr char kKittyKeysOff[] = "\x1b[=0;1u";
// What a child program may have left on: mouse reporting of every kind,
// application cursor keys (the keypad's mode Enter sets anew).
constexpr char kChildLeftoversOff[] =
    "\x1b[?1015l\x1b[?1006l\x1b[?1005l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?9l\x1b[?1l";
// How long a child has to end after this program passed it a signal to end.
constexpr int kChildGraceMillis = 2000;

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,
                                 SIGFPE,  SIGILL, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kSignalCount = std::size(kFatalSignals) + std::size(kOtherSignals);

// Everything the restore needs, as plain data a signal handler may read.
int ttyFd = -1;
termios saved{};
bool haveSaved = false;  // taken in the foreground, at the first Enter
volatile sig_atomic_t up = 0;
volatile sig_atomic_t mouseOn = 0;
volatile sig_atomic_t kittyKeys = 0, kittyKeysPushed = 0;
volatile sig_atomic_t childEnded = 0;
int savedStderr = -1;  // the real stderr while ours is held
int heldStderr = -1;   // where it goes meanwhile
int eventPipe[2] = {-1, -1};
struct sigaction previous[kSignalCount];
bool handlersInstalled = false;

void WriteRaw(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      return;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Gives fd 2 back and writes out what was held.
void ReleaseStderr() {
  if (savedStderr < 0) return;
  dup2(savedStderr, STDERR_FILENO);
  if (heldStderr >= 0) {
    const off_t end = lseek(heldStderr, 0, SEEK_CUR);
    if (end > 0 && lseek(heldStderr, 0, SEEK_SET) == 0) {
      char buf[4096];
      ssize_t n;
      while ((n = read(heldStderr, buf, sizeof buf)) > 0) WriteRaw(STDERR_FILENO, buf, static_cast<std::size_t>(n));
    }
    (void)!ftruncate(heldStderr, 0);
    lseek(heldStderr, 0, SEEK_SET);
  }
}

void HoldStderr() {
  if (savedStderr < 0) savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (heldStderr < 0) heldStderr = memfd_create("held-stderr", MFD_CLOEXEC);
  if (heldStderr < 0) heldStderr = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (savedStderr >= 0 && heldStderr >= 0) dup2(heldStderr, STDERR_FILENO);
}

// Signals wait while the terminal changes state, so that a restore never
// meets a half-made change.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// Once per stay on the alternate screen, however often Enter runs.
void PushKittyKeys() {
  if (!kittyKeys || kittyKeysPushed) return;
  WriteRaw(ttyFd, kKittyKeysPush, sizeof kKittyKeysPush - 1);
  kittyKeysPushed = 1;
}

void Notify(char event) {
  const int keep = errno;
  if (eventPipe[1] >= 0) (void)!write(eventPipe[1], &event, 1);
  errno = keep;
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_NODEFER | SA_ONSTACK | SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

bool IsForeground() { return tcgetpgrp(ttyFd) == getpgrp(); }

// The terminal as it was, whoever left it how: normal screen, modes off,
// cooked mode. Async-signal-safe.
void Restore() {
  if (kittyKeysPushed) WriteRaw(ttyFd, kKittyKeysPop, sizeof kKittyKeysPop - 1);
  kittyKeysPushed = 0;
  WriteRaw(ttyFd, leaveBytes.data, leaveBytes.length);
  winsize ws{};
  if (toBottomRow && ioctl(ttyFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) {
    const Short& cup = bottomRowCup[std::min<int>(ws.ws_row, kMaxBottomRow) - 1];
    WriteRaw(ttyFd, cup.data, cup.length);
  }
  if (haveSaved) tcsetattr(ttyFd, TCSADRAIN, &saved);
  tcflush(ttyFd, TCIFLUSH);  // replies and keys meant for us
}

// This program is told to end while a child runs: the child (its process
// group) is told the same and given a short while, then killed; then the
// terminal comes back to us and is restored. Async-signal-safe.
void EndChild(pid_t child, int sig) {
  kill(-child, sig);
  kill(-child, SIGCONT);  // a stopped child must run to end
  int status;
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; waited += 10) {
    if (waited >= kChildGraceMillis) {
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  if (tcgetpgrp(ttyFd) == child) tcsetpgrp(ttyFd, getpgrp());  // SIGTTOU is held
  Restore();
}

void OnFatal(int sig) {
  const pid_t child = pc::RunningChild();
  if ((sig == SIGINT || sig == SIGQUIT) && child) return;  // the child's
  if ((sig == SIGTERM || sig == SIGHUP) && child) {
    const SignalsHeld held;
    EndChild(child, sig);
  }
  Leave();
  SetHandler(sig, SIG_DFL);
  raise(sig);  // ends the program the way the signal would have
}

void OnStop(int) {
  const int keep = errno;
  const bool wasUp = up;
  Leave();
  SetHandler(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Resumed.
  SetHandler(SIGTSTP, OnStop);
  if (wasUp) Notify(kResumed);
  errno = keep;
}

void OnContinue(int) { Notify(kResumed); }
void OnResize(int) { Notify(kResized); }

void InstallHandlers() {
  // A crash from a stack overflow still needs a stack to restore on.
  static char altStack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);

  int i = 0;
  for (int sig : kFatalSignals) sigaction(sig, nullptr, &previous[i++]);
  for (int sig : kOtherSignals) sigaction(sig, nullptr, &previous[i++]);
  // A signal the program was started with ignored stays ignored (nohup,
  // a shell without job control): it is not ours to take.
  i = 0;
  const auto take = [&i](int sig, void (*handler)(int)) {
    if (previous[i++].sa_handler != SIG_IGN) SetHandler(sig, handler);
  };
  for (int sig : kFatalSignals) take(sig, OnFatal);
  take(SIGTSTP, OnStop);
  take(SIGCONT, OnContinue);
  take(SIGWINCH, OnResize);
  handlersInstalled = true;
}

void RemoveHandlers() {
  if (!handlersInstalled) return;
  int i = 0;
  for (int sig : kFatalSignals) sigaction(sig, &previous[i++], nullptr);
  for (int sig : kOtherSignals) sigaction(sig, &previous[i++], nullptr);
  handlersInstalled = false;
}

}  // namespace
}  // namespace host::tty

// A sanitizer that ends the program after a report calls this first, when it
// is linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace host::tty {

bool Open(const Capabilities& terminal, std::string& why) {
  if (!isatty(STDIN_FILENO)) {
    why = "standard input is not a terminal";
    return false;
  }
  if (!isatty(STDOUT_FILENO)) {
    why = "standard output is not a terminal";
    return false;
  }
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot open /dev/tty: ") + std::strerror(errno);
    return false;
  }
  termios settings;
  if (tcgetattr(fd, &settings) != 0) {
    why = std::string("cannot read the settings of /dev/tty: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  if (pipe2(eventPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    why = std::string("cannot make a pipe: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  ttyFd = fd;
  AssembleStrings(terminal);
  static bool atexitDone = false;
  if (!atexitDone) {
    std::atexit(Leave);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(Leave);
    atexitDone = true;
  }
  InstallHandlers();
  return true;
}

void Close() {
  Leave();
  RemoveHandlers();
  for (int* fd : {&ttyFd, &eventPipe[0], &eventPipe[1], &heldStderr, &savedStderr}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  mouseOn = 0;
  kittyKeys = 0;
  haveSaved = false;
}

int Fd() { return ttyFd; }

bool Enter() {
  const SignalsHeld held;
  if (!IsForeground()) return false;
  if (!haveSaved) haveSaved = tcgetattr(ttyFd, &saved) == 0;
  if (childEnded) {
    WriteRaw(ttyFd, kChildLeftoversOff, sizeof kChildLeftoversOff - 1);
    if (kittyKeys) WriteRaw(ttyFd, kKittyKeysOff, sizeof kKittyKeysOff - 1);
    childEnded = 0;
  }
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Of the signal keys only the suspend key (Ctrl-Z) stays, for job
  // control; Ctrl-C and Ctrl-\ are keys of the program.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VINTR] = raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(ttyFd, TCSADRAIN, &raw);
  HoldStderr();
  WriteRaw(ttyFd, enterBytes.data, enterBytes.length);
  if (mouseOn) WriteRaw(ttyFd, mouseOnBytes.data, mouseOnBytes.length);
  PushKittyKeys();
  up = 1;
  return true;
}

void Leave() {
  if (!up || ttyFd < 0) return;
  const int keep = errno;
  {
    const SignalsHeld held;
    if (up) {
      up = 0;
      Restore();
      ReleaseStderr();
    }
  }
  errno = keep;
}

std::string_view MouseReporting(bool on) {
  mouseOn = on;
  const Bytes& bytes = on ? mouseOnBytes : mouseOffBytes;
  return std::string_view(bytes.data, bytes.length);
}

void Write(std::string_view bytes) { WriteRaw(ttyFd, bytes.data(), bytes.size()); }

bool Size(int& rows, int& cols) {
  winsize ws{};
  if (ioctl(ttyFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

int EventFd() { return eventPipe[0]; }

int TakeEvents() {
  int events = 0;
  char buf[64];
  ssize_t n;
  while ((n = read(eventPipe[0], buf, sizeof buf)) > 0)
    for (ssize_t i = 0; i < n; ++i) events |= buf[i];
  return events;
}

void UseKittyKeys() {
  const SignalsHeld held;
  kittyKeys = 1;
  if (up) PushKittyKeys();
}

bool IsUp() { return up; }

int SuspendChar() { return haveSaved && saved.c_cc[VSUSP] != _POSIX_VDISABLE ? saved.c_cc[VSUSP] : -1; }

void ChildEnded() { childEnded = 1; }

}  // namespace host::tty
