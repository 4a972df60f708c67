#include "host/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/capabilities.h"
#include "host/terminal/esc_delay.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/kitty_query.h"
#include "host/terminal/linux_console.h"
#include "host/terminal/renderer.h"
#include "host/terminal/tty.h"
#include "host/terminal/viewport.h"
#include "host/terminal/visible_page.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/front.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"

namespace host {
namespace {

// The shortest time between two mouse button changes the program sees, and
// how often it must have polled between them: the control that saw a press
// in its poll answers, and the one the press is for polls next.
constexpr std::int64_t kClickMicros = 50000;
constexpr int kPollsPerButtonChange = 2;
constexpr std::int64_t kForever = -1;

// The PC's clock, in which it tells the next timer tick.
std::int64_t NowMicros() { return pc::CurrentClock().MonotonicMicros(); }
std::int64_t NowMillis() { return NowMicros() / 1000; }

// What the terminal in TERM can do, as the environment and the console's
// font change it; false, with what is missing, when it cannot be used.
bool TerminalFromEnvironment(Capabilities& caps, std::string& why) {
  if (!ReadTerminfo(std::getenv("TERM"), caps, why)) return false;
  ApplyEnvironment(caps, std::getenv("NO_COLOR"), std::getenv("COLORTERM"), LocaleIsUtf8());
  return true;
}

class TerminalFront final : public pc::Front {
 public:
  explicit TerminalFront(RenderOptions options)
      : renderer_(options), decoder_(NowMillis, LoneEscMillis(tty::Fd())) {
    decoder_.SetKeyTable(options.terminal.keys);
  }

  void Start() {
    TakeBack();
    if (tty::IsUp() && AskForKittyKeys(decoder_, events_)) {
      tty::UseKittyKeys();
      decoder_.SetKittyKeys(true);
      kittyKeys_ = true;
    }
  }

  void WaitForInput(bool block) override {
    // A program that blocks has done with what it was given.
    pollsSinceButtonChange_ = block ? kPollsPerButtonChange : pollsSinceButtonChange_ + 1;
    ShowOrPause();
    if (Deliver()) return;  // what an earlier wait held back
    Wait(block ? kForever : pc::NextTickMicros(), true);
  }

  void PassTime(std::int64_t micros) override {
    ShowOrPause();
    Deliver();
    Wait(micros, false);
  }

  void PortWritten(std::uint16_t port, std::uint8_t value) override {
    // The speaker starts when the gate and data bits go on: all a terminal
    // can do is ring its bell.
    if (port == 0x61) {
      if ((value & 3) == 3 && (port61_ & 3) != 3 && tty::IsUp()) tty::Write("\a");
      port61_ = value;
    }
  }

  int RunProgram(const char* program) override {
    HandOver();
    const int status = pc::RunChild(program, tty::Fd());
    tty::ChildEnded();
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
    Raise();
    if (!tty::IsUp()) return;
    std::string bytes;
    const bool wanted = mouse::ReportingWanted();
    if (wanted != mouseOn_) {
      bytes += tty::MouseReporting(wanted);
      mouseOn_ = wanted;
    }
    bytes += viewport_.Frame(VisiblePage(wrappedPage_));
    if (!bytes.empty()) tty::Write(bytes);
  }

  // Takes input until the monotonic clock reaches `deadline` (kForever: no
  // end). `untilInput`: return as soon as something reached the program or
  // the terminal changed (resized, resumed); a key sequence still being read
  // is waited for.
  void Wait(std::int64_t deadline, bool untilInput) {
    for (;;) {
      std::int64_t wake = deadline;
      const auto sooner = [&wake](std::int64_t t) { wake = wake == kForever ? t : std::min(wake, t); };
      if (decoder_.Pending()) sooner(decoder_.FlushDue() * 1000);
      if (!events_.empty() && pollsSinceButtonChange_ >= kPollsPerButtonChange) sooner(nextButtonChange_);
      // A shell's fg of a job running in the background sends no signal: look
      // for the foreground at every tick.
      if (ours_ && !tty::IsUp()) sooner(pc::NextTickMicros());
      timespec timeout{};
      if (wake != kForever) {
        const std::int64_t left = std::max<std::int64_t>(0, wake - NowMicros());
        timeout = {static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
      }
      // The terminal's input is the foreground's: in the background it is not read.
      pollfd fds[2] = {{tty::IsUp() ? tty::Fd() : -1, POLLIN, 0}, {tty::EventFd(), POLLIN, 0}};
      const int ready = ppoll(fds, 2, wake == kForever ? nullptr : &timeout, nullptr);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents & POLLIN) {
        HandleSignals(tty::TakeEvents());
        ShowOrPause();
        if (untilInput && deadline != kForever) return;
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        if (ReadInput() && Deliver() && untilInput) return;
      } else if (ready == 0) {
        if (Raise()) ShowOrPause();
        if (decoder_.Pending() && NowMillis() >= decoder_.FlushDue()) decoder_.Flush(events_);
        if (Deliver() && untilInput) return;
      }
      if (deadline != kForever && NowMicros() >= deadline && !(untilInput && decoder_.Pending())) return;
    }
  }

  void ShowOrPause() {
    Show();
    WaitWhilePaused();
  }

  // While the notice stands, the program waits here. What is typed meanwhile
  // is dropped: it would act on a screen nobody sees. Resizes and resumes
  // are followed until the page fits again.
  void WaitWhilePaused() {
    if (!viewport_.Paused()) return;
    while (viewport_.Paused()) {
      // In the background, the foreground is looked for at every tick, as in Wait.
      pollfd fds[2] = {{tty::IsUp() ? tty::Fd() : -1, POLLIN, 0}, {tty::EventFd(), POLLIN, 0}};
      const int untilTick = static_cast<int>((pc::NextTickMicros() - NowMicros()) / 1000 + 1);
      if (poll(fds, 2, tty::IsUp() ? -1 : untilTick) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (Raise()) Show();
      if (fds[1].revents & POLLIN) {
        HandleSignals(tty::TakeEvents());
        Show();
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        const std::size_t kept = events_.size();
        ReadInput();
        events_.resize(kept);
      }
    }
    decoder_.Reset();  // nor what was begun then
  }

  void HandOver() {
    Show();
    ours_ = false;
    tty::Leave();
  }

  // The screen is ours again; it goes up once the terminal's foreground is ours.
  void TakeBack() {
    ours_ = true;
    decoder_.Reset();
    Raise();
  }

  // Puts the screen up, painted in full, when it is ours but not up and the
  // terminal's foreground is ours; false when it did not.
  bool Raise() {
    if (!ours_ || tty::IsUp() || !tty::Enter()) return false;
    FitToTerminal();
    return true;
  }

  void FitToTerminal() {
    int rows = 25, cols = 80;
    if (tty::Size(rows, cols)) viewport_.Resize(rows, cols);
    viewport_.Invalidate();
  }

  // A resume in the background leaves the terminal alone; in the foreground
  // the screen goes up again, painted in full.
  void HandleSignals(int events) {
    if (!ours_) return;  // taken back in full when the child is done
    if ((events & tty::kResumed) && tty::Enter()) FitToTerminal();
    if ((events & tty::kResized) && tty::IsUp()) FitToTerminal();
  }

  // False when nothing came.
  bool ReadInput() {
    char buf[4096];
    const ssize_t n = read(tty::Fd(), buf, sizeof buf);
    if (n > 0) {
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
  // apart, and only once it polled again a few times after the last one
  // (time passing in a timed wait is no poll), so that the control the
  // change is for has looked at it; what came after one waits for it: a
  // press and its release read together are seen one after the other, as on
  // the PC, where the program polls many times while a button is down.
  bool Deliver() {
    bool any = false;
    std::size_t taken = 0;
    const std::int64_t now = NowMicros();
    for (; taken < events_.size(); ++taken) {
      const InputEvent& e = events_[taken];
      if (e.kind == InputEvent::Kind::Key) {
        if (kittyKeys_ && (e.word & 0xFF) != 0 && (e.word & 0xFF) == tty::SuspendChar()) {
          raise(SIGTSTP);  // what the terminal's own suspend key does
          continue;
        }
        keyboard::Push(e.word);
        any = true;
        continue;
      }
      if (!mouseOn_) continue;
      const InputEvent onPage = OnPage(e);
      if (onPage.word == 0) continue;
      const bool buttons = (onPage.word & ~mouse::kMove) != 0;
      if (buttons && (now < nextButtonChange_ || pollsSinceButtonChange_ < kPollsPerButtonChange)) break;
      mouse::Report(onPage.word, onPage.col, onPage.row);
      any = true;
      if (buttons) {
        nextButtonChange_ = now + kClickMicros;
        pollsSinceButtonChange_ = 0;
      }
    }
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(taken));
    return any;
  }

  // A mouse report at the page cell under it. Presses and moves off the page
  // are not the program's (word 0); a release there is, at the nearest cell,
  // or a drag that ends off the page would leave the button down.
  InputEvent OnPage(const InputEvent& e) const {
    const PageCell at = viewport_.PageCellAt(e.row, e.col);
    const std::uint16_t word = at.inside ? e.word : e.word & (mouse::kLeftRelease | mouse::kRightRelease);
    return {e.kind, word, at.col, at.row};
  }

  Renderer renderer_;
  Viewport viewport_{renderer_};
  std::vector<std::uint8_t> wrappedPage_;  // the visible page where it wraps in video memory
  KeyDecoder decoder_;
  std::vector<InputEvent> events_;
  std::int64_t nextButtonChange_ = 0;
  int pollsSinceButtonChange_ = kPollsPerButtonChange;
  bool ours_ = false;  // the screen is this program's, not handed over
  bool mouseOn_ = false;
  bool kittyKeys_ = false;  // the terminal reports Ctrl keys in the kitty protocol's forms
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
