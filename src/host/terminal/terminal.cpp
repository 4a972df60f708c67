#include "host/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/capabilities.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/linux_console.h"
#include "host/terminal/renderer.h"
#include "host/terminal/tty.h"
#include "host/terminal/visible_page.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/front.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"

namespace host {
namespace {

// A peek that finds nothing waits this long for input before it answers.
constexpr int kPeekMillis = 10;
// The shortest time between two mouse button changes the program sees.
constexpr std::int64_t kClickMillis = 50;

std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What the terminal in TERM can do, as the environment and the console's
// font change it; false, with what is missing, when it cannot be used.
bool TerminalFromEnvironment(Capabilities& caps, std::string& why) {
  if (!ReadTerminfo(std::getenv("TERM"), caps, why)) return false;
  ApplyEnvironment(caps, std::getenv("NO_COLOR"), std::getenv("COLORTERM"), LocaleIsUtf8());
  return true;
}

class TerminalFront final : public pc::Front {
 public:
  explicit TerminalFront(RenderOptions options) : renderer_(options) {}

  void Start() { TakeBack(); }

  void WaitForInput(bool block) override {
    Show();
    if (Deliver()) return;  // what an earlier wait held back
    const std::int64_t deadline = NowMillis() + kPeekMillis;
    for (;;) {
      const std::int64_t now = NowMillis();
      std::int64_t wake = block ? -1 : deadline;
      const auto sooner = [&wake](std::int64_t t) { wake = wake < 0 ? t : std::min(wake, t); };
      if (decoder_.Pending()) sooner(lastInput_ + KeyDecoder::kQuietMillis);
      if (!events_.empty()) sooner(nextButtonChange_);
      const int timeout = wake < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, wake - now));
      pollfd fds[2] = {{tty::Fd(), POLLIN, 0}, {tty::EventFd(), POLLIN, 0}};
      const int ready = poll(fds, 2, timeout);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents & POLLIN) {
        HandleSignals(tty::TakeEvents());
        Show();
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        if (ReadInput() && Deliver()) return;
      } else if (ready == 0) {
        if (decoder_.Pending() && NowMillis() - lastInput_ >= KeyDecoder::kQuietMillis) decoder_.Flush(events_);
        if (Deliver()) return;
      }
      if (!block && NowMillis() >= deadline && !decoder_.Pending()) return;
    }
  }

  void PortWritten(std::uint16_t port, std::uint8_t value) override {
    // The speaker starts when the gate and data bits go on: all a terminal
    // can do is ring its bell.
    if (port == 0x61) {
      if ((value & 3) == 3 && (port61_ & 3) != 3 && up_) tty::Write("\a");
      port61_ = value;
    }
  }

  int RunProgram(const char* program) override {
    HandOver();
    tty::SetChildRunning(true);
    const int status = pc::RunChild(program);
    tty::SetChildRunning(false);
    TakeBack();
    return status;
  }

  int ReplaceProgram(const char* program) override {
    HandOver();
    const int result = pc::ReplaceProcess(program);
    const int error = errno;
    TakeBack();  // it did not start: the screen is ours again
    errno = error;
    return result;
  }

 private:
  // One write: a change of mouse reporting and the changed cells.
  void Show() {
    if (!up_) return;
    std::string bytes;
    const bool wanted = mouse::ReportingWanted();
    if (wanted != mouseOn_) {
      bytes += tty::MouseReporting(wanted);
      mouseOn_ = wanted;
    }
    bytes += renderer_.Frame(VisiblePage(wrappedPage_));
    if (!bytes.empty()) tty::Write(bytes);
  }

  void HandOver() {
    Show();
    up_ = false;
    tty::Leave();
  }

  void TakeBack() {
    tty::Enter();
    up_ = true;
    decoder_ = KeyDecoder{};
    FitToTerminal();
  }

  void FitToTerminal() {
    int rows = 25, cols = 80;
    if (tty::Size(rows, cols)) renderer_.Resize(rows, cols);
    renderer_.Invalidate();
  }

  void HandleSignals(int events) {
    if (!up_) return;  // taken back in full when the child is done
    if (events & tty::kResumed) tty::Enter();
    if (events & (tty::kResumed | tty::kResized)) FitToTerminal();
  }

  // False when nothing came.
  bool ReadInput() {
    char buf[4096];
    const ssize_t n = read(tty::Fd(), buf, sizeof buf);
    if (n > 0) {
      lastInput_ = NowMillis();
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), events_);
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    // The terminal is gone: end as a hang-up would, also where hang-ups
    // are ignored.
    tty::Leave();
    raise(SIGHUP);
    std::exit(128 + SIGHUP);
  }

  // Into the keyboard buffer and the mouse driver, in order; false when
  // nothing was. Button changes reach the program at least a click's time
  // apart, and what came after one waits for it: a press and its release read
  // together are seen one after the other, as on the PC, where the program
  // polls many times while a button is down.
  bool Deliver() {
    bool any = false;
    std::size_t taken = 0;
    const std::int64_t now = NowMillis();
    for (; taken < events_.size(); ++taken) {
      const InputEvent& e = events_[taken];
      if (e.kind == InputEvent::Kind::Key) {
        keyboard::Push(e.word);
        any = true;
        continue;
      }
      if (!mouseOn_) continue;
      const bool buttons = (e.word & ~mouse::kMove) != 0;
      if (buttons && now < nextButtonChange_) break;
      // A terminal larger than the PC's screen reports cells beyond it:
      // they count as its last column and row.
      const pc::Display d = pc::CurrentDisplay();
      mouse::Report(e.word, std::min(e.col, d.columns - 1), std::min(e.row, d.rows - 1));
      any = true;
      if (buttons) nextButtonChange_ = now + kClickMillis;
    }
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(taken));
    return any;
  }

  Renderer renderer_;
  std::vector<std::uint8_t> wrappedPage_;  // the visible page where it wraps in video memory
  KeyDecoder decoder_;
  std::vector<InputEvent> events_;
  std::int64_t lastInput_ = 0;
  std::int64_t nextButtonChange_ = 0;
  bool up_ = false;
  bool mouseOn_ = false;
  std::uint8_t port61_ = 0;
};

}  // namespace

int RunOnTerminal(int (*program)()) {
  std::string why;
  Capabilities terminal;
  if (!TerminalFromEnvironment(terminal, why)) {
    std::fprintf(stderr, "%s: cannot use this terminal: %s\n", program_invocation_short_name, why.c_str());
    return 1;
  }
  if (!tty::Open(terminal, why)) {
    std::fprintf(stderr, "%s: needs a terminal: %s\n", program_invocation_short_name, why.c_str());
    return 1;
  }
  // On a virtual console, what its font cannot show goes as ASCII.
  if (const auto covered = ConsoleFontCoverage(tty::Fd())) terminal.glyphMissing = MissingGlyphs(*covered);
  pc::Reset();  // the machine powers on with the screen
  TerminalFront front(RenderOptions{std::move(terminal)});
  front.Start();
  pc::SetFront(&front);
  // Put back on the way out, also when the program throws.
  struct Restore {
    ~Restore() {
      pc::SetFront(nullptr);
      tty::Close();
    }
  } restore;
  return program();
}

}  // namespace host
