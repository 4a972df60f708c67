#include "fronts/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fronts/terminal/caps/palette.h"
#include "fronts/terminal/job.h"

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
// Without an alternate screen, Leave puts the cursor on the bottom row, by
// the terminal's size then: the entry's cup for each row.
constexpr int kMaxBottomRow = 256;
struct Short {
  char data[16];
  std::uint8_t length = 0;
};

// Everything a signal handler may read, as plain data: the terminal, what
// restores it, and what the screen's stay has switched on. Close resets it
// whole.
struct HandlerState {
  int ttyFd = -1;
  Bytes enterBytes, leaveBytes, mouseOnBytes, mouseOffBytes;
  Bytes paletteSet, paletteBack;  // the VGA colours while up, and the terminal's own again
  Bytes titleSet, titleBack;      // the program's name as the window's title, and the terminal's own again
  Short bottomRowCup[kMaxBottomRow];
  bool toBottomRow = false;
  termios saved{};
  bool haveSaved = false;  // taken in the foreground, at the first Enter
  volatile sig_atomic_t up = 0;
  volatile sig_atomic_t mouseOn = 0;
  volatile sig_atomic_t kittyKeys = 0, kittyKeysPushed = 0;
  volatile sig_atomic_t titlePushed = 0;
  volatile sig_atomic_t childEnded = 0;
  volatile sig_atomic_t cursorStays = 0;  // the next Leave leaves the cursor where the last frame put it
  // A stop can be resumed (job::StopCanBeResumed), as Enter found it with
  // this parent; with another parent the shell that could is gone.
  volatile sig_atomic_t canStop = 1;
  pid_t parent = 0;
  int savedStderr = -1;  // the real stderr while ours is held
  int heldStderr = -1;   // where it goes meanwhile
  int eventPipe[2] = {-1, -1};
  // Answers to the front's questions still on their way, and how long
  // they may take once what was written is taken (AnswersOwed).
  volatile sig_atomic_t answersOwed = 0, answerWaitMillis = 0;
  // The program is on its way out for a signal or a hang-up.
  volatile sig_atomic_t ending = 0;
  // The terminal took nothing for kStallMillis while the program was to
  // end: it is taken to be gone, and the way out writes what fits at once.
  volatile sig_atomic_t stalled = 0;
  // What was typed before a stop and read while its answers were
  // swallowed: the program's after the resume (TakeTypedAhead).
  char typedAhead[4096];
  volatile sig_atomic_t typedAheadLength = 0;
  // A frame is being written (Write), and the signals that came meanwhile,
  // a bit each by number: they wait for its end.
  volatile sig_atomic_t writingFrame = 0, deferred = 0;
};
HandlerState state;

// The palette's bytes, both or neither: one that would not fit whole is
// left alone.
void AssemblePalette(const Capabilities& t) {
  const std::string set = VgaPalette(t);
  const bool fits = set.size() <= sizeof state.paletteSet.data;
  state.paletteSet.Set(fits ? set : "");
  state.paletteBack.Set(fits ? PaletteBack(t) : "");
}

// The program's name as a title: its printable ASCII, at most 64 bytes.
std::string ProgramTitle() {
  std::string title;
  for (const char* p = program_invocation_short_name; *p != 0 && title.size() < 64; ++p)
    title += *p >= 0x20 && *p < 0x7f ? *p : '?';
  return title;
}

// The title, where the terminal can both set it and give its own back.
void AssembleTitle(const Capabilities& t) {
  const bool can = !t.tsl.empty() && !t.fsl.empty() && !t.titleSave.empty() && !t.titleBack.empty();
  state.titleSet.Set(can ? t.titleSave + t.tsl + ProgramTitle() + t.fsl : "");
  state.titleBack.Set(can ? t.titleBack : "");
}

// SGR mouse reports of button presses and motion with a button down
// (xterm's modes), where the terminal has a mouse; 1003, all motion, only
// ever off.
void AssembleMouse(const Capabilities& t) { state.mouseOnBytes.Set(t.kmous.empty() ? "" : "\x1b[?1000h\x1b[?1002h\x1b[?1006h"); }

// All the strings the terminal gets on entry and exit, in one place.
void AssembleStrings(const Capabilities& t) {
  const bool mouse = !t.kmous.empty();
  const std::string mouseOff = mouse ? "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l" : "";
  AssembleMouse(t);
  state.mouseOffBytes.Set(mouseOff);
  // Alternate screen, application keypad (the entry's key strings are
  // those it sends), bracketed paste (a paste is text, never keys that
  // act), and no mouse reporting a program before us left on: it would
  // flood the input with moves and keep the user from selecting text. The
  // SGR form (1006) only changes how reports look: ours sets it when on.
  // What a child or a job run during a stop may have left, the next Enter
  // switches off in full (kChildLeftoversOff).
  state.enterBytes.Set(t.smcup + t.smkx + t.BE + (mouse ? "\x1b[?1003;1002;1000l" : ""));
  // Mouse off, paste off, keypad normal, attributes off, cursor shape
  // default and shown, autowrap on, normal screen.
  state.leaveBytes.Set(mouseOff + t.BD + t.rmkx + t.sgr0 + t.Se + t.cnorm + (t.am ? AutowrapMode(t, true) : "") + t.rmcup);
  state.toBottomRow = t.rmcup.empty();
  for (int row = 0; row < kMaxBottomRow && state.toBottomRow; ++row) {
    const std::string cup = Expand(t.cup, row, 0);
    Short& s = state.bottomRowCup[row];
    s.length = static_cast<std::uint8_t>(cup.size() <= sizeof s.data ? cup.size() : 0);
    std::memcpy(s.data, cup.data(), s.length);
  }
  AssemblePalette(t);
  AssembleTitle(t);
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

// Milliseconds on the monotonic clock; async-signal-safe.
std::int64_t Millis() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A terminal that takes nothing for this long while the program is to end
// is gone for that end; the reader of one that pauses while none is may
// take its time.
constexpr std::int64_t kStallMillis = 3000;

// The signals that end the program, and whether one of them waits, for a
// frame's end or held (one the program was started with ignored is dropped
// when it is let go).
constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
bool EndPending() {
  for (int sig : kEnding)
    if (state.deferred & (1 << sig)) return true;
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int sig : kEnding) {
    struct sigaction action {};
    if (sigismember(&pending, sig) == 1 && sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
      return true;
  }
  return false;
}

// Writes all of the bytes, waiting for room as long as the terminal takes
// some: without end, but while the program is to end (a signal that ends
// it waits, or it is on its way out for one), for kStallMillis of nothing
// taken at most.
void WriteRaw(int fd, const char* bytes, std::size_t length) {
  std::int64_t taken = Millis();
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        if (state.stalled) return;
        if ((state.ending || EndPending()) && Millis() - taken >= kStallMillis) {
          state.stalled = 1;
          return;
        }
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      return;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
    taken = Millis();
  }
}

void WriteRaw(const Bytes& bytes) { WriteRaw(state.ttyFd, bytes.data, bytes.length); }
template <std::size_t N>
void WriteRaw(const char (&bytes)[N]) {
  WriteRaw(state.ttyFd, bytes, N - 1);
}

// The same file, as an fd above the standard ones. The program may start
// with one of them closed (`2>&-`): an fd of ours that took its number would
// be replaced when fd 2 is held (HoldStderr), and the program's own error
// output would go to it.
int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

// Gives fd 2 back and writes out what was held.
void ReleaseStderr() {
  if (state.savedStderr < 0) return;
  dup2(state.savedStderr, STDERR_FILENO);
  if (state.heldStderr >= 0) {
    const off_t end = lseek(state.heldStderr, 0, SEEK_CUR);
    if (end > 0 && lseek(state.heldStderr, 0, SEEK_SET) == 0) {
      char buf[4096];
      ssize_t n;
      while ((n = read(state.heldStderr, buf, sizeof buf)) > 0)
        WriteRaw(STDERR_FILENO, buf, static_cast<std::size_t>(n));
    }
    (void)!ftruncate(state.heldStderr, 0);
    lseek(state.heldStderr, 0, SEEK_SET);
  }
}

void HoldStderr() {
  if (state.savedStderr < 0) state.savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (state.heldStderr < 0) state.heldStderr = AboveStandard(memfd_create("held-stderr", MFD_CLOEXEC));
  if (state.heldStderr < 0) state.heldStderr = AboveStandard(open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (state.savedStderr >= 0 && state.heldStderr >= 0) dup2(state.heldStderr, STDERR_FILENO);
}

// The signals that end the program or stop it wait while a frame is
// written, so that a suspend or an end never cuts a sequence or a frame
// (but for an end on a terminal that stalls: WriteRaw): their handlers
// note them and Write raises them again once the frame is out. A flag, not
// the signal mask: two system calls a frame saved. SIGWINCH and SIGCONT
// stay open; they only tell the main loop.
bool DeferWhileWriting(int sig) {
  if (!state.writingFrame) return false;
  state.deferred = state.deferred | (1 << sig);
  return true;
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
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Once per stay on the screen, however often Enter runs, so that each
// title saved on the terminal's stack is taken off it once.
void PushTitle() {
  if (state.titleSet.length == 0 || state.titlePushed) return;
  WriteRaw(state.titleSet);
  state.titlePushed = 1;
}

// Once per stay on the alternate screen, however often Enter runs.
void PushKittyKeys() {
  if (!state.kittyKeys || state.kittyKeysPushed) return;
  WriteRaw(kKittyKeysPush);
  state.kittyKeysPushed = 1;
}

void Notify(char event) {
  const int keep = errno;
  if (state.eventPipe[1] >= 0) (void)!write(state.eventPipe[1], &event, 1);
  errno = keep;
}

// Answers as the front asks for them: CSI digits n (status), CSI ? ... c
// (device attributes). Fed a byte at a time; true when one is complete,
// with every other byte kept in order (typedAhead), or dropped (`keep`
// false).
class AnswerScanner {
 public:
  bool Take(char b, bool keep) {
    if (length_ == 0 && b != '\x1b') {
      Keep(&b, 1, keep);
      return false;
    }
    seq_[length_++] = b;
    if (length_ == 2 && b != '[') return Drop(keep);
    if (length_ <= 2) return false;
    if (b >= 0x20 && b <= 0x3F && length_ < sizeof seq_) return false;
    const bool question = seq_[2] == '?';
    const bool answer = (b == 'n' && !question) || (b == 'c' && question);
    if (!answer) return Drop(keep);
    length_ = 0;
    return true;
  }

 private:
  bool Drop(bool keep) {
    Keep(seq_, length_, keep);
    length_ = 0;
    return false;
  }
  static void Keep(const char* bytes, std::size_t n, bool keep) {
    for (std::size_t i = 0; keep && i < n; ++i) {
      const auto at = static_cast<std::size_t>(state.typedAheadLength);
      if (at == sizeof state.typedAhead) return;
      state.typedAhead[at] = bytes[i];
      state.typedAheadLength = static_cast<sig_atomic_t>(at + 1);
    }
  }
  char seq_[32] = {};
  std::size_t length_ = 0;
};

// Until the terminal has taken what was written, as long as it takes some
// (a serial line tells; a pty's reader does not).
void WaitUntilOutputTaken() {
  int queued = 0, before = -1;
  for (std::int64_t taken = Millis(); ioctl(state.ttyFd, TIOCOUTQ, &queued) == 0 && queued > 0;) {
    if (queued != before) taken = Millis();
    if (Millis() - taken >= kStallMillis) return;
    before = queued;
    poll(nullptr, 0, 10);
  }
}

// One read of the tty, its answers counted off owed (the rest kept for the
// program under `keep`). False at the end of the input or on an error.
// Async-signal-safe.
bool ReadSomeAnswers(AnswerScanner& scanner, bool keep, int& owed) {
  char buf[256];
  const ssize_t n = read(state.ttyFd, buf, sizeof buf);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return false;
  for (ssize_t i = 0; i < n; ++i)
    if (scanner.Take(buf[i], keep)) --owed;
  return true;
}

bool TypedAheadFull() { return static_cast<std::size_t>(state.typedAheadLength) == sizeof state.typedAhead; }

// Reads the terminal's answers to the front's questions that are on their
// way (AnswersOwed), in raw mode still, so that none reaches whoever reads
// next: once what was written is taken, until they came or the time for
// them passed. For a stop (`keep`) it then reads what else was typed, and
// keeps it all for the program. Async-signal-safe.
void ReadAnswersAndTypedAhead(bool keep) {
  int owed = state.stalled ? 0 : state.answersOwed;
  state.answersOwed = 0;
  if (owed > 0) WaitUntilOutputTaken();
  AnswerScanner scanner;
  const std::int64_t end = Millis() + (owed > 0 ? state.answerWaitMillis : 0);
  for (;;) {
    const std::int64_t left = end - Millis();
    const bool waiting = owed > 0 && left > 0;
    if (!waiting && (!keep || TypedAheadFull())) return;
    pollfd p{state.ttyFd, POLLIN, 0};
    const int ready = poll(&p, 1, waiting ? static_cast<int>(left) : 0);
    if (ready <= 0 && waiting) continue;
    if (ready <= 0 || !ReadSomeAnswers(scanner, keep, owed)) return;
  }
}

// The terminal as it was, whoever left it how: normal screen, modes off,
// answers on their way read, cooked mode. What was typed is dropped, but
// for a stop (`stopping`): it waits for the program's resume.
// Async-signal-safe.
void Restore(bool stopping = false) {
  if (state.kittyKeysPushed) WriteRaw(kKittyKeysPop);
  state.kittyKeysPushed = 0;
  WriteRaw(state.paletteBack);
  if (state.titlePushed) WriteRaw(state.titleBack);
  state.titlePushed = 0;
  WriteRaw(state.leaveBytes);
  winsize ws{};
  if (state.toBottomRow && !state.cursorStays && ioctl(state.ttyFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) {
    const Short& cup = state.bottomRowCup[std::min<int>(ws.ws_row, kMaxBottomRow) - 1];
    WriteRaw(state.ttyFd, cup.data, cup.length);
  }
  state.cursorStays = 0;
  ReadAnswersAndTypedAhead(stopping);
  // A drain would wait for ever on a terminal that takes nothing.
  if (state.haveSaved) tcsetattr(state.ttyFd, state.stalled ? TCSANOW : TCSADRAIN, &state.saved);
  if (!stopping) tcflush(state.ttyFd, TCIFLUSH);  // keys meant for us
}

// The signals this program takes while the terminal is open, each with its
// handler and the action that was there before, given back by Close and
// passed on to after the restore.
using Handler = void (*)(int, siginfo_t*, void*);
void OnEnd(int sig, siginfo_t* info, void*);
void OnCrash(int sig, siginfo_t* info, void*);
void OnStop(int sig, siginfo_t* info, void*);
void OnContinue(int, siginfo_t*, void*) { Notify(kResumed); }
void OnResize(int, siginfo_t*, void*) { Notify(kResized); }

struct Taken {
  int sig;
  Handler handler;
  struct sigaction previous;
  bool installed;
};
Taken taken[] = {
    {SIGTERM, OnEnd, {}, false},   {SIGHUP, OnEnd, {}, false},     {SIGINT, OnEnd, {}, false},
    {SIGQUIT, OnEnd, {}, false},   {SIGSEGV, OnCrash, {}, false},  {SIGABRT, OnCrash, {}, false},
    {SIGBUS, OnCrash, {}, false},  {SIGFPE, OnCrash, {}, false},   {SIGILL, OnCrash, {}, false},
    {SIGTRAP, OnCrash, {}, false}, {SIGSYS, OnCrash, {}, false},   {SIGXCPU, OnCrash, {}, false},
    {SIGXFSZ, OnCrash, {}, false}, {SIGTSTP, OnStop, {}, false},   {SIGCONT, OnContinue, {}, false},
    {SIGWINCH, OnResize, {}, false},
};

Taken& TakenFor(int sig) {
  for (Taken& t : taken)
    if (t.sig == sig) return t;
  return taken[0];  // every signal that reaches a handler of ours is in the table
}

// SA_NODEFER: the handlers raise their own signal again from inside, the
// fatal ones to end by the action that was there before, the stop handler
// to stop by the default action; a signal blocked while its handler runs
// would take effect only after the handler returned, when the program would
// already be running on.
void SetAction(int sig, Handler handler) {
  struct sigaction sa {};
  sa.sa_sigaction = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK | SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

void SetDefault(int sig) {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// A fault the kernel raised at an instruction: returning runs it again.
bool FaultAtInstruction(int sig, const siginfo_t* info) {
  return info->si_code > 0 && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP);
}

// The terminal is restored: the action that was there before ours takes
// the signal (the default ends the program the way the signal would have;
// a sanitizer reports). A fault comes back to it when this handler
// returns, with the faulting state; any other signal is raised again.
void PassOn(int sig, const siginfo_t* info) {
  Taken& t = TakenFor(sig);
  sigaction(sig, &t.previous, nullptr);
  t.installed = false;
  if (!FaultAtInstruction(sig, info)) raise(sig);
}

void OnEnd(int sig, siginfo_t* info, void*) {
  if (DeferWhileWriting(sig)) return;
  if (!job::Running()) {
    state.ending = 1;
    Leave();
    PassOn(sig, info);
    return;
  }
  if (sig == SIGINT || sig == SIGQUIT) return;  // the child's
  state.ending = 1;
  {
    const SignalsHeld held;
    job::EndRunning(state.ttyFd, sig);
    Restore();
  }
  Leave();
  PassOn(sig, info);
}

void LeaveScreen(LeaveCursor cursor, bool stopping) {
  if (!state.up || state.ttyFd < 0) return;
  const int keep = errno;
  {
    const SignalsHeld held;
    if (state.up) {
      state.up = 0;
      state.cursorStays = cursor == LeaveCursor::WhereItIs;
      Restore(stopping);
      ReleaseStderr();
    }
  }
  errno = keep;
}

void OnCrash(int sig, siginfo_t* info, void*) {
  state.ending = 1;
  Leave();
  PassOn(sig, info);
}

// Leaves the screen only when the stop will happen: in an orphaned process
// group the kernel throws the stop away, and a terminal left in cooked mode
// meanwhile would make a typed ^C a real SIGINT.
void OnStop(int sig, siginfo_t*, void*) {
  if (DeferWhileWriting(sig)) return;
  const int keep = errno;
  if (state.canStop && getppid() == state.parent) {
    const bool wasUp = state.up;
    LeaveScreen(LeaveCursor::BottomRow, true);
    SetDefault(SIGTSTP);
    raise(SIGTSTP);
    // Resumed. Other jobs may have had the terminal meanwhile.
    SetAction(SIGTSTP, OnStop);
    state.childEnded = 1;
    if (wasUp) Notify(kResumed);
  }
  errno = keep;
}

void InstallHandlers() {
  // A crash from a stack overflow still needs a stack to restore on; one a
  // sanitizer set up is kept.
  static char altStack[64 * 1024];
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
  }
  // A signal the program was started with ignored stays ignored (nohup,
  // a shell without job control): it is not ours to take.
  for (Taken& t : taken) {
    sigaction(t.sig, nullptr, &t.previous);
    t.installed = t.previous.sa_handler != SIG_IGN;
    if (t.installed) SetAction(t.sig, t.handler);
  }
}

void RemoveHandlers() {
  for (Taken& t : taken) {
    if (t.installed) sigaction(t.sig, &t.previous, nullptr);
    t.installed = false;
  }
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
  // Non-blocking: a write the terminal does not take waits in poll, for a
  // bounded time at a stretch (WriteRaw). A frame's write holds the suspend
  // signal, and a typed ^Z makes the line discipline throw the pending
  // output away without waking a writer blocked on a pty: only the next
  // try finds the room.
  const int fd = AboveStandard(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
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
  if (pipe2(state.eventPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    why = std::string("cannot make a pipe: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  for (int& end : state.eventPipe) end = AboveStandard(end);
  state.ttyFd = fd;
  AssembleStrings(terminal);
  static bool atexitDone = false;
  if (!atexitDone) {
    std::atexit([] { Leave(); });
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback([] { Leave(); });
    atexitDone = true;
  }
  InstallHandlers();
  return true;
}

void Close() {
  Leave();
  RemoveHandlers();
  for (int fd : {state.ttyFd, state.eventPipe[0], state.eventPipe[1], state.heldStderr, state.savedStderr})
    if (fd >= 0) close(fd);
  state = HandlerState{};
}

int Fd() { return state.ttyFd; }

void HangUp() {
  state.ending = 1;
  Leave();
  raise(SIGHUP);
  std::exit(128 + SIGHUP);
}

bool Enter() {
  const job::Foreground foreground = job::ForegroundOf(state.ttyFd);
  if (foreground == job::Foreground::Gone) HangUp();
  if (foreground == job::Foreground::Others) return false;
  const bool canStop = job::StopCanBeResumed();
  const SignalsHeld held;
  state.canStop = canStop;
  state.parent = getppid();
  if (!state.haveSaved) state.haveSaved = tcgetattr(state.ttyFd, &state.saved) == 0;
  if (state.childEnded) {
    WriteRaw(kChildLeftoversOff);
    if (state.kittyKeys) WriteRaw(kKittyKeysOff);
    state.childEnded = 0;
  }
  termios raw = state.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Of the signal keys only the suspend key (Ctrl-Z) stays, for job
  // control, where a stop can be resumed; elsewhere it is a key like the
  // others, as on the PC. Ctrl-C and Ctrl-\ are keys of the program.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // The suspend key flushes nothing: a frame's write blocked on a full pty
  // would otherwise lose what it queued, and no drain would wake it again;
  // and the keys typed before it are still the program's.
  raw.c_lflag |= NOFLSH;
  raw.c_cc[VINTR] = raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  if (!canStop) raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(state.ttyFd, TCSADRAIN, &raw);
  HoldStderr();
  WriteRaw(state.enterBytes);
  WriteRaw(state.paletteSet);
  if (state.mouseOn) WriteRaw(state.mouseOnBytes);
  PushKittyKeys();
  PushTitle();
  state.up = 1;
  return true;
}

void Leave(LeaveCursor cursor) { LeaveScreen(cursor, false); }

std::string_view MouseReporting(bool on) {
  state.mouseOn = on;
  const Bytes& bytes = on ? state.mouseOnBytes : state.mouseOffBytes;
  return std::string_view(bytes.data, bytes.length);
}

void Write(std::string_view bytes) {
  state.writingFrame = 1;
  WriteRaw(state.ttyFd, bytes.data(), bytes.size());
  state.writingFrame = 0;
  // What came meanwhile, lowest number first, as the kernel would let it go.
  for (int sig = 1; state.deferred != 0 && sig < 31; ++sig) {
    if (!(state.deferred & (1 << sig))) continue;
    state.deferred = state.deferred & ~(1 << sig);
    raise(sig);
  }
}

void AnswersOwed(int count, int waitMillis) {
  state.answerWaitMillis = waitMillis;
  state.answersOwed = count;
}

std::string TakeTypedAhead() {
  const SignalsHeld held;
  std::string bytes(state.typedAhead, static_cast<std::size_t>(state.typedAheadLength));
  state.typedAheadLength = 0;
  return bytes;
}

bool Size(int& rows, int& cols) {
  winsize ws{};
  if (ioctl(state.ttyFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

int EventFd() { return state.eventPipe[0]; }

int TakeEvents() {
  int events = 0;
  char buf[64];
  ssize_t n;
  while ((n = read(state.eventPipe[0], buf, sizeof buf)) > 0)
    for (ssize_t i = 0; i < n; ++i) events |= buf[i];
  return events;
}

void UseAnswers(const Capabilities& terminal) {
  const SignalsHeld held;
  AssemblePalette(terminal);
  AssembleTitle(terminal);
  AssembleMouse(terminal);
  if (!state.up) return;
  WriteRaw(state.paletteSet);
  PushTitle();
}

void UseKittyKeys() {
  const SignalsHeld held;
  state.kittyKeys = 1;
  if (state.up) PushKittyKeys();
}

bool IsUp() { return state.up; }

int SuspendChar() {
  return state.haveSaved && state.canStop && state.saved.c_cc[VSUSP] != _POSIX_VDISABLE ? state.saved.c_cc[VSUSP]
                                                                                        : -1;
}

void ChildEnded() { state.childEnded = 1; }

}  // namespace host::tty
