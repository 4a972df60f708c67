#include "fronts/terminal/terminal.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fronts/terminal/caps/capabilities.h"
#include "fronts/terminal/caps/linux_console.h"
#include "fronts/terminal/caps/manual_facts.h"
#include "fronts/terminal/frame_gate.h"
#include "fronts/terminal/input/esc_delay.h"
#include "fronts/terminal/input/pacing.h"
#include "fronts/terminal/input/wait.h"
#include "fronts/terminal/job.h"
#include "fronts/terminal/kitty_query.h"
#include "fronts/terminal/render/renderer.h"
#include "fronts/terminal/render/viewport.h"
#include "fronts/terminal/render/visible_page.h"
#include "fronts/terminal/tty.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/front.h"
#include "pc/keycodes.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"

namespace host {
namespace {

std::int64_t NowMillis() { return NowMicros() / 1000; }

// What the terminal in TERM can do, as the environment and the console's
// font change it; false, with what is missing, when it cannot be used.
bool TerminalFromEnvironment(Capabilities& caps, std::string& why) {
  if (!ReadTerminfo(std::getenv("TERM"), caps, why)) return false;
  ApplyEnvironment(caps, std::getenv("NO_COLOR"), std::getenv("COLORTERM"), LocaleIsUtf8(),
                   std::getenv("NCURSES_NO_UTF8_ACS"));
  return true;
}

class TerminalFront final : public pc::Front {
 public:
  TerminalFront(RenderOptions options, std::initializer_list<std::uint16_t> exitKeys)
      : exitKeys_(exitKeys),
        terminal_(options.terminal),
        renderer_(options),
        input_(KeyDecoder(NowMillis, LoneEscMillis(tty::Fd())), [this](const InputEvent& e) { return OnPage(e); }) {
    input_.Decoder().SetKeyTable(options.terminal.keys);
  }

  void Start() {
    TakeBack();
    if (tty::IsUp()) {
      tty::Write(StartQuestion(terminal_));
      askedAttributes_ = true;
      NoteAnswersOwed();
      Pump(NowMicros() + kReplyMillis * 1000, Until::Attributes);
      if (input_.Decoder().SeenReplies().kittyFlags) {
        tty::UseKittyKeys();
        input_.Decoder().SetKittyKeys(true);
        kittyKeys_ = true;
      }
    }
    // What the terminal says of itself goes over its entry, and what it
    // does not vouch for is not used (in the background, nothing was
    // asked): the renderer, the palette and the title follow before the
    // first frame.
    TakeAnswers(terminal_, input_.Decoder().SeenReplies());
    renderer_ = Renderer(RenderOptions{terminal_});
    tty::UseAnswers(terminal_);
    if (tty::IsUp()) FitToTerminal();
  }

  void WaitForInput(bool block) override {
    NoteKeysTaken();
    input_.ProgramWaits(block);
    const std::int64_t now = NowMicros();
    const std::int64_t peekEnd = input_.PeekEnd(now, pc::TakeClockRead(), pc::NextTickMicros());
    ShowOrPause();
    if (Deliver()) return;  // what an earlier wait held back
    // A peek that answers at once leaves the terminal to the look after
    // it: that one waits, and reads what came meanwhile.
    if (block) Pump(kForever, Until::Input);
    else if (peekEnd != now) Pump(peekEnd, Until::InputOrChange);
  }

  void PassTime(std::int64_t micros) override {
    input_.ProgramWaitsForTime();
    ShowOrPause();
    Deliver();
    Pump(micros, Until::Deadline);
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
    const int status = job::Run(program, tty::Fd());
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

  // The program ended: its last frame stays on a terminal without an
  // alternate screen, with the cursor where the PC has it (shown or not),
  // so that the shell's prompt starts there.
  void End() {
    if (!tty::IsUp()) return;
    Pump(kForever, Until::Answer);
    PageView page = VisiblePage(wrappedPage_);
    if (page.cursor.shape == CursorShape::Hidden) page.cursor.shape = CursorShape::Underline;
    tty::Write(viewport_.Frame(page));
    tty::Leave(tty::LeaveCursor::WhereItIs);
  }

 private:
  // One write: a change of mouse reporting and the changed cells, once the
  // terminal has answered the last question (FrameGate::MayShow), and after
  // them, where they fill the link's window (FrameGate::AsksAfterFrame), the
  // question whose answer says it has taken them in. `ask` false:
  // the terminal goes to others next, who must not get the answer.
  void Show(bool ask = true) {
    Raise();
    if (!tty::IsUp()) return;
    if (ask && !gate_.MayShow(NowMicros())) {
      AskAgainIfDue();
      return;
    }
    std::string bytes;
    const bool wanted = mouse::ReportingWanted();
    if (wanted != mouseOn_) {
      bytes += tty::MouseReporting(wanted);
      mouseOn_ = wanted;
    }
    bytes += viewport_.Frame(VisiblePage(wrappedPage_));
    if (bytes.empty()) return;
    ask = ask && gate_.AsksAfterFrame(bytes.size() + FrameGate::kStatusQuery.size());
    if (ask) bytes += FrameGate::kStatusQuery;
    tty::Write(bytes);
    ask ? gate_.Asked(NowMicros(), bytes.size()) : gate_.Wrote(bytes.size());
    NoteAnswersOwed();
  }

  // A held frame may go now; while it may not, the question goes again
  // when that is due.
  bool FrameMayGo() {
    const bool may = gate_.FrameMayGo(NowMicros());
    AskAgainIfDue();
    return may;
  }

  // An answer that is late against the ones before may have been lost:
  // the question once more.
  void AskAgainIfDue() {
    if (!gate_.TakeAskAgain()) return;
    tty::Write(FrameGate::kStatusQuery);
    NoteAnswersOwed();
  }

  // What the way out of the screen reads before it goes (tty::AnswersOwed).
  void NoteAnswersOwed() {
    const bool attributes = askedAttributes_ && !input_.Decoder().SeenReplies().deviceAttributes;
    tty::AnswersOwed(static_cast<int>(std::min<std::uint64_t>(gate_.AnswersOwed(), 64)) + (attributes ? 1 : 0),
                     static_cast<int>(gate_.AnswerTravelMicros() / 1000));
  }

  // The terminal was left: the answers still owed were read then, or went
  // elsewhere.
  void ForgetQuestions() {
    gate_.ForgetQuestion();
    askedAttributes_ = false;
    NoteAnswersOwed();
  }

  void NoteKeysTaken() {
    if (const std::uint64_t taken = keyboard::Activity(); taken != keysTaken_) {
      keysTaken_ = taken;
      input_.ProgramTookKey(NowMicros());
    }
  }

  // What ends a pump besides its deadline (kForever: none): something that
  // reached the program, or also a change of the terminal (resized,
  // resumed), with a key sequence still being read waited for; the end of
  // the too-small notice; or the answer to the last question. While the
  // notice stands, what is typed is dropped (it would act on a screen
  // nobody sees), but ESC and the program's exit keys go to it, so that it
  // can be left. Before the terminal goes to others (Answer), keys typed
  // meanwhile are dropped, as leaving the screen drops them, and signals
  // wait. At the start (Attributes), the last of the start's answers, or
  // the deadline: what is typed meanwhile is queued, and signals wait for
  // the first frame.
  enum class Until { Deadline, Input, InputOrChange, Unpaused, Answer, Attributes };

  // The front's one wait: for the terminal's bytes, the signal pipe, the
  // deadline and what the policy wakes for, until `until` says.
  void Pump(std::int64_t deadline, Until until) {
    while (!Reached(until)) {
      const bool signalsWait = until == Until::Answer || until == Until::Attributes;
      const Woken woken =
          WaitFor(tty::IsUp() ? tty::Fd() : -1, signalsWait ? -1 : tty::EventFd(), WakeAt(deadline, until));
      if (Take(woken, until, deadline)) return;
    }
  }

  // What ends a pump before it waits: the answer came (or the time for it
  // is over, or the terminal is gone), the last of the start's answers
  // came, or the notice went, and what was begun meanwhile with it.
  bool Reached(Until until) {
    if (until == Until::Answer) {
      if (!tty::IsUp() || gate_.Answered(NowMicros())) return true;
      AskAgainIfDue();
      return false;
    }
    if (until == Until::Attributes) return input_.Decoder().SeenReplies().deviceAttributes;
    if (until != Until::Unpaused || viewport_.Paused()) return false;
    input_.Decoder().Reset();
    return true;
  }

  // The pump's reasons to wake before its deadline: the answer's time, or
  // input the policy holds (a button change's time, a half-read sequence's
  // quiet time, a held frame's), and in the background the next tick,
  // since a shell's fg of a job running in the background sends no signal:
  // the foreground is looked for then.
  std::int64_t WakeAt(std::int64_t deadline, Until until) const {
    if (until == Until::Answer) return gate_.AnswerDue();
    if (until == Until::Attributes) return deadline;
    if (until == Until::Unpaused) deadline = kForever;
    const std::int64_t wake = Sooner(input_.WakeAt(deadline), gate_.ShowAt());
    return Sooner(wake, ours_ && !tty::IsUp() ? pc::NextTickMicros() : kForever);
  }

  // What a wake brought: the signals' events, the terminal's bytes, the
  // foreground looked for and a half-read sequence flushed, a held frame;
  // then what may go to the program goes. True when the pump ends.
  bool Take(const Woken& woken, Until until, std::int64_t deadline) {
    if (until == Until::Answer) return woken.input && !ReadInput(false);  // gone: the way out goes on
    // Gone at the start: the program's first look finds out.
    if (until == Until::Attributes) return (woken.input && !ReadInput(true)) || NowMicros() >= deadline;
    if (woken.signals) {
      HandleSignals(tty::TakeEvents());
      ShowDuring(until);
      if (until == Until::InputOrChange) return true;
    }
    if (woken.input && !ReadInput(true)) tty::HangUp();
    if (Raise()) ShowDuring(until);
    input_.Quiet(NowMicros());  // a lone ESC is the key once the input is quiet
    const bool delivered = until == Until::Unpaused ? DeliverExitKeys() : Deliver();
    if (FrameMayGo()) ShowDuring(until);
    if (delivered && until != Until::Deadline) return true;
    return Over(deadline, until);
  }

  // The deadline came, and a wait for input has no sequence half read.
  bool Over(std::int64_t deadline, Until until) const {
    if (deadline == kForever || NowMicros() < deadline) return false;
    return until == Until::Deadline || !input_.Pending();
  }

  void ShowDuring(Until until) { until == Until::Unpaused ? Show() : ShowOrPause(); }

  void ShowOrPause() {
    Show();
    if (viewport_.Paused()) Pump(kForever, Until::Unpaused);
  }

  // Of what came while the notice stands, the exit keys go to the program;
  // the rest is dropped. True when one went.
  bool DeliverExitKeys() {
    bool any = false;
    for (const InputEvent& e : input_.TakeQueued()) {
      if (e.kind != InputEvent::Kind::Key || (e.word != key::kEsc && !std::ranges::count(exitKeys_, e.word))) continue;
      keyboard::Push(e.word);
      any = true;
    }
    return any;
  }

  void HandOver() {
    Pump(kForever, Until::Answer);
    Show(false);
    ours_ = false;
    tty::Leave();
  }

  // The screen is ours again; it goes up once the terminal's foreground is ours.
  void TakeBack() {
    ours_ = true;
    ForgetQuestions();
    input_.Decoder().Reset();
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
    if (events & tty::kResumed) {
      ForgetQuestions();
      FeedInput(tty::TakeTypedAhead(), true);  // typed before the stop
    }
    if ((events & tty::kResumed) && tty::Enter()) FitToTerminal();
    if ((events & tty::kResized) && tty::IsUp()) FitToTerminal();
  }

  // The terminal's bytes, for the program or (while it is held) swallowed;
  // false when the terminal is gone, which ends the program as a hang-up
  // would (tty::HangUp), also where hang-ups are ignored.
  bool ReadInput(bool forProgram) {
    char buf[4096];
    const ssize_t n = read(tty::Fd(), buf, sizeof buf);
    if (n > 0) {
      const std::string_view bytes(buf, static_cast<std::size_t>(n));
      FeedInput(bytes, forProgram);
      NoteAnswersOwed();
      return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
  }

  // The terminal's bytes into the input queue, the decoder told first which
  // answers are owed, and the gate then which came.
  void FeedInput(std::string_view bytes, bool forProgram) {
    input_.Decoder().SetStatusQuestions(gate_.Questions());
    forProgram ? input_.Feed(bytes) : input_.Swallow(bytes);
    gate_.Heard(input_.Decoder().SeenReplies().statusReports, input_.Decoder().LastInput() * 1000);
  }

  // Into the keyboard buffer and the mouse driver, in order, as the policy
  // lets them go; false when nothing was.
  bool Deliver() {
    bool any = false;
    const std::int64_t now = NowMicros();
    for (InputEvent e; input_.Next(now, e);) {
      if (e.kind == InputEvent::Kind::Mouse) {
        mouse::Report(e.word, e.col, e.row);
      } else if (kittyKeys_ && (e.word & 0xFF) != 0 && (e.word & 0xFF) == tty::SuspendChar()) {
        raise(SIGTSTP);  // what the terminal's own suspend key does
        continue;
      } else {
        keyboard::Push(e.word);
      }
      any = true;
    }
    return any;
  }

  // A mouse report at the page cell under it. Presses and moves off the page
  // are not the program's (word 0); a release there is, at the nearest cell,
  // or a drag that ends off the page would leave the button down. Without
  // mouse reporting on, none is.
  InputEvent OnPage(const InputEvent& e) const {
    const PageCell at = viewport_.PageCellAt(e.row, e.col);
    const std::uint16_t word =
        !mouseOn_ ? 0 : at.inside ? e.word : e.word & (mouse::kLeftRelease | mouse::kRightRelease);
    return {e.kind, word, at.col, at.row};
  }

  std::vector<std::uint16_t> exitKeys_;  // besides ESC
  Capabilities terminal_;
  Renderer renderer_;
  Viewport viewport_{renderer_};
  std::vector<std::uint8_t> wrappedPage_;  // the visible page where it wraps in video memory
  Pacing input_;
  FrameGate gate_;
  bool ours_ = false;  // the screen is this program's, not handed over
  bool mouseOn_ = false;
  bool kittyKeys_ = false;  // the terminal reports Ctrl keys in the kitty protocol's forms
  bool askedAttributes_ = false;  // the start asked for them, and the terminal was not left since
  std::uint64_t keysTaken_ = 0;  // keyboard::Activity() at the last wait for input
  std::uint8_t port61_ = 0;
};

// The front that runs, for an exit() of the program's.
TerminalFront* running = nullptr;

}  // namespace

int RunOnTerminal(int (*program)()) { return RunOnTerminal(program, {}); }

int RunOnTerminal(int (*program)(), std::initializer_list<std::uint16_t> exitKeys) {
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
  // On a virtual console, what its font cannot show goes as ASCII, and
  // what the console vouches for by being one is used.
  if (const auto covered = ConsoleFontCoverage(tty::Fd())) {
    terminal.glyphMissing = MissingGlyphs(*covered);
    AddConsoleFacts(terminal);
  }
  pc::Reset();  // the machine powers on with the screen
  TerminalFront front(RenderOptions{std::move(terminal)}, exitKeys);
  front.Start();
  pc::SetFront(&front);
  running = &front;
  // An exit() shows the last frame too, before tty's own restore at exit.
  static const bool atExit = std::atexit([] {
    if (running) running->End();
  }) == 0;
  (void)atExit;
  // Put back on the way out, also when the program throws.
  struct Restore {
    TerminalFront& front;
    ~Restore() {
      front.End();
      running = nullptr;
      pc::SetFront(nullptr);
      tty::Close();
    }
  } restore{front};
  return program();
}

}  // namespace host
