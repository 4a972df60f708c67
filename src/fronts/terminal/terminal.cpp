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
      const bool kittyKeys = AskForKittyKeys(input_, terminal_);
      askedAttributes_ = true;
      NoteAnswersOwed();
      if (kittyKeys) {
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
    const std::int64_t peekEnd = PeekEnd();
    ShowOrPause();
    if (Deliver()) return;  // what an earlier wait held back
    block ? Wait(kForever, Until::Input) : Wait(peekEnd, Until::InputOrChange);
  }

  void PassTime(std::int64_t micros) override {
    input_.ProgramWaitsForTime();
    ShowOrPause();
    Deliver();
    Wait(micros, Until::Deadline);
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
    AwaitAnswer();
    PageView page = VisiblePage(wrappedPage_);
    if (page.cursor.shape == CursorShape::Hidden) page.cursor.shape = CursorShape::Underline;
    tty::Write(viewport_.Frame(page));
    tty::Leave(tty::LeaveCursor::WhereItIs);
  }

 private:
  // One write: a change of mouse reporting and the changed cells, once the
  // terminal has taken in the frame before (Pacing::MayShow), and after them
  // the question whose answer says it has taken in this one. `ask` false:
  // the terminal goes to others next, who must not get the answer.
  void Show(bool ask = true) {
    Raise();
    if (!tty::IsUp()) return;
    if (ask && !input_.MayShow(NowMicros())) {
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
    ask = ask && input_.AsksAfterFrame();
    if (ask) bytes += Pacing::kStatusQuery;
    tty::Write(bytes);
    if (ask) input_.Asked(NowMicros(), bytes.size());
    NoteAnswersOwed();
  }

  // Before the terminal goes to others: the answer to the last frame's
  // question, or the end of the time for it. Keys typed meanwhile are
  // dropped, as leaving the screen drops them.
  void AwaitAnswer() {
    while (tty::IsUp() && !input_.Answered(NowMicros())) {
      AskAgainIfDue();
      // A terminal that is gone answers nothing: the way out goes on.
      if (WaitFor(tty::Fd(), -1, input_.AnswerDue()).input && !ReadInput(false)) return;
    }
  }

  // A held frame may go now; while it may not, the question goes again
  // when that is due.
  bool FrameMayGo() {
    const bool may = input_.FrameMayGo(NowMicros());
    AskAgainIfDue();
    return may;
  }

  // An answer that is late against the ones before may have been lost:
  // the question once more.
  void AskAgainIfDue() {
    if (!input_.TakeAskAgain()) return;
    tty::Write(Pacing::kStatusQuery);
    NoteAnswersOwed();
  }

  // What the way out of the screen reads before it goes (tty::AnswersOwed).
  void NoteAnswersOwed() {
    const bool attributes = askedAttributes_ && !input_.Decoder().SeenReplies().deviceAttributes;
    tty::AnswersOwed(static_cast<int>(std::min<std::uint64_t>(input_.AnswersOwed(), 64)) + (attributes ? 1 : 0),
                     static_cast<int>(input_.AnswerTravelMicros() / 1000));
  }

  // The terminal was left: the answers still owed were read then, or went
  // elsewhere.
  void ForgetQuestions() {
    input_.ForgetQuestion();
    askedAttributes_ = false;
    NoteAnswersOwed();
  }

  void NoteKeysTaken() {
    if (const std::uint64_t taken = keyboard::Activity(); taken != keysTaken_) {
      keysTaken_ = taken;
      input_.ProgramTookKey(NowMicros());
    }
  }

  // The end of a peek that finds nothing: now right after a wait for the
  // clock's tick (Pacing::PeekAnswersAtOnce), none where the policy says the
  // program waits for input alone (Pacing::PeekWaitsForInput), else the
  // next timer tick.
  std::int64_t PeekEnd() {
    if (input_.PeekAnswersAtOnce()) return NowMicros();
    return input_.PeekWaitsForInput(NowMicros(), pc::TakeClockRead()) ? kForever : pc::NextTickMicros();
  }

  // What ends a wait besides its deadline (kForever: none): something that
  // reached the program, or also a change of the terminal (resized, resumed).
  // A key sequence still being read is waited for.
  enum class Until { Deadline, Input, InputOrChange };

  // Takes input until the clock reaches `deadline`, or `until` says.
  void Wait(std::int64_t deadline, Until until) {
    for (;;) {
      const Woken woken = WaitFor(tty::IsUp() ? tty::Fd() : -1, tty::EventFd(), WakeAt(deadline));
      if (woken.signals) {
        HandleSignals(tty::TakeEvents());
        ShowOrPause();
        if (until == Until::InputOrChange) return;
      }
      const bool delivered = TakeInput(woken);
      // A button change waits for the program's next look: a peek ends at the tick.
      if (until == Until::InputOrChange && input_.WaitsForPolls()) deadline = Sooner(deadline, pc::NextTickMicros());
      if (FrameMayGo()) ShowOrPause();
      if (delivered && until != Until::Deadline) return;
      if (deadline != kForever && NowMicros() >= deadline && !(until != Until::Deadline && input_.Pending())) return;
    }
  }

  // The wait's reasons to wake before its deadline: input the policy holds
  // (a button change's time, a half-read sequence's quiet time), and in the
  // background the next tick, since a shell's fg of a job running in the
  // background sends no signal: the foreground is looked for then.
  std::int64_t WakeAt(std::int64_t deadline) const {
    return Sooner(input_.WakeAt(deadline), ours_ && !tty::IsUp() ? pc::NextTickMicros() : kForever);
  }

  // What a wait brought: the terminal's bytes, or when it woke for time
  // alone, the foreground looked for and a half-read sequence flushed; then
  // what may go to the program goes. True when something did.
  bool TakeInput(const Woken& woken) {
    if (woken.input) {
      if (!ReadInput(true)) tty::HangUp();
    } else if (!woken.signals) {
      if (Raise()) ShowOrPause();
      input_.Quiet(NowMicros());
    }
    return Deliver();
  }

  void ShowOrPause() {
    Show();
    WaitWhilePaused();
  }

  // While the notice stands, the program waits here. What is typed meanwhile
  // is dropped: it would act on a screen nobody sees; but ESC and the
  // program's exit keys go to it, so that it can be left. Resizes and
  // resumes are followed until the page fits again.
  void WaitWhilePaused() {
    if (!viewport_.Paused()) return;
    while (viewport_.Paused()) {
      // In the background, the foreground is looked for at every tick, as in Wait.
      const Woken woken = WaitFor(tty::IsUp() ? tty::Fd() : -1, tty::EventFd(),
                                  tty::IsUp() ? input_.WakeAt(kForever) : pc::NextTickMicros());
      if (Raise()) Show();
      if (woken.signals) {
        HandleSignals(tty::TakeEvents());
        Show();
      }
      if (woken.input && !ReadInput(true)) tty::HangUp();
      input_.Quiet(NowMicros());  // a lone ESC is the key once the input is quiet
      if (FrameMayGo()) Show();
      if (DeliverExitKeys()) return;
    }
    input_.Decoder().Reset();  // nor what was begun then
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
    AwaitAnswer();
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
      input_.Feed(tty::TakeTypedAhead());  // typed before the stop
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
      forProgram ? input_.Feed(bytes) : input_.Swallow(bytes);
      NoteAnswersOwed();
      return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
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
