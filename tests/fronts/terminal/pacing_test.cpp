// The input policy without a terminal: what reaches the program when, and
// when the front must wake, as tables of steps on a clock the test sets.
#include "fronts/terminal/input/pacing.h"
#include "fronts/terminal/frame_gate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fronts/terminal/input/wait.h"

namespace host {
namespace {

std::int64_t nowMicros = 0;
std::int64_t TestMillis() { return nowMicros / 1000; }

enum class Action { Feed, Peek, Block, Quiet, Tick };

// At `at` (microseconds) the action happens; then the program takes all it
// may, which must be `taken`, and the next wake must be `wake`.
struct Step {
  std::int64_t at;
  Action action;
  std::string bytes;  // for Feed
  const char* taken;
  std::int64_t wake;
};

struct PacingCase {
  const char* name;
  std::vector<Step> steps;
};

// Keys as kWORD, mouse events as mWORD@col,row.
std::string Describe(const InputEvent& e) {
  char buf[32];
  if (e.kind == InputEvent::Kind::Key) std::snprintf(buf, sizeof buf, "k%04X", e.word);
  else std::snprintf(buf, sizeof buf, "m%02X@%d,%d", e.word, e.col, e.row);
  return buf;
}

std::string Sgr(int button, int col, int row, bool press) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) +
         (press ? "M" : "m");
}
std::string Press(int col = 9, int row = 4) { return Sgr(0, col, row, true); }
std::string Release(int col = 9, int row = 4) { return Sgr(0, col, row, false); }
std::string Drag(int col, int row = 4) { return Sgr(32, col, row, true); }
std::string Click(int col = 9) { return Press(col) + Release(col); }

constexpr std::int64_t kClick = Pacing::kClickMicros;

void Play(const PacingCase& c) {
  SCOPED_TRACE(c.name);
  nowMicros = 0;
  // The page as the terminal: a report off the page's first ten columns is
  // not the program's.
  Pacing input(KeyDecoder(TestMillis, KeyDecoder::kLocalEscMillis), [](const InputEvent& e) {
    return InputEvent{e.kind, static_cast<std::uint16_t>(e.col < 80 ? e.word : 0), e.col, e.row};
  });
  for (const Step& s : c.steps) {
    SCOPED_TRACE(s.at);
    nowMicros = s.at;
    switch (s.action) {
      case Action::Feed: input.Feed(s.bytes); break;
      case Action::Peek: input.ProgramWaits(false); break;
      case Action::Block: input.ProgramWaits(true); break;
      case Action::Quiet: input.Quiet(s.at); break;
      case Action::Tick: input.ProgramWaitsForTime(); break;
    }
    std::string taken;
    for (InputEvent e; input.Next(s.at, e);) taken += (taken.empty() ? "" : " ") + Describe(e);
    EXPECT_EQ(taken, s.taken);
    EXPECT_EQ(input.WakeAt(kForever), s.wake);
  }
}

TEST(Pacing, ButtonChangesGoAClickApartOnceTheProgramPolled) {
  const PacingCase cases[] = {
      {"a press and its release read together",
       {{0, Action::Feed, Click(), "m02@9,4", kForever},
        {1000, Action::Peek, "", "", kForever},  // one poll is not enough
        {2000, Action::Peek, "", "", kClick},
        {kClick - 1, Action::Quiet, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@9,4", kForever}}},
      {"a blocking read counts for every poll",
       {{0, Action::Feed, Click(), "m02@9,4", kForever},
        {1000, Action::Block, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@9,4", kForever}}},
      {"a wait for the clock's tick counts for one poll",
       {{0, Action::Feed, Click(), "m02@9,4", kForever},
        {1000, Action::Tick, "", "", kForever},
        {2000, Action::Tick, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@9,4", kForever}}},
      {"polls without the time are not enough",
       {{0, Action::Feed, Click(), "m02@9,4", kForever},
        {1000, Action::Peek, "", "", kForever},
        {kClick + 5, Action::Peek, "", "m04@9,4", kForever}}},
      {"a key after a held change waits for it",
       {{0, Action::Feed, Click() + "a", "m02@9,4", kForever},
        {1000, Action::Block, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@9,4 k1E61", kForever}}},
      {"moves go at once, those in a row as the last",
       {{0, Action::Feed, Press() + Drag(10) + Drag(11) + Drag(12) + Release(12), "m02@9,4 m01@12,4", kForever},
        {1000, Action::Block, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@12,4", kForever}}},
      {"a press off the page is no button change",
       {{0, Action::Feed, Press(90) + Press(), "m02@9,4", kForever}}},
      {"keys alone are never held",
       {{0, Action::Feed, "ab", "k1E61 k3062", kForever}}},
  };
  for (const PacingCase& c : cases) Play(c);
}

TEST(Pacing, AHalfReadSequenceWaitsForItsQuietTime) {
  constexpr std::int64_t kEsc = KeyDecoder::kLocalEscMillis * 1000;
  const PacingCase cases[] = {
      {"a lone ESC",
       {{0, Action::Feed, "\x1b", "", kEsc},
        {kEsc - 1000, Action::Quiet, "", "", kEsc},
        {kEsc, Action::Quiet, "", "k011B", kForever}}},
      {"the rest of the sequence in time",
       {{0, Action::Feed, "\x1b", "", kEsc}, {kEsc - 1000, Action::Feed, "[A", "k48E0", kForever}}},
      {"a held change and a half-read sequence: the sooner wakes",
       {{0, Action::Feed, Click() + "\x1b", "m02@9,4", kEsc},
        {1000, Action::Block, "", "", kEsc},
        {kEsc, Action::Quiet, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@9,4 k011B", kForever}}},
  };
  for (const PacingCase& c : cases) Play(c);
}

// Past kMaxHeldClicks pairs the oldest go; nothing else changes its order.
TEST(Pacing, AFloodOfClicksIsBoundedAndKeepsItsOrder) {
  std::string fivePairs;
  for (int col = 1; col <= 5; ++col) fivePairs += Click(col);
  const PacingCase cases[] = {
      {"five clicks in one read: the last two stay",
       {{0, Action::Feed, fivePairs + "a", "m02@4,4", kForever},
        {1, Action::Block, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@4,4", kForever},
        {kClick + 1, Action::Block, "", "", 2 * kClick},
        {2 * kClick, Action::Quiet, "", "m02@5,4", kForever},
        {2 * kClick + 1, Action::Block, "", "", 3 * kClick},
        {3 * kClick, Action::Quiet, "", "m04@5,4 k1E61", kForever}}},
      {"a double click read in one piece keeps both",
       {{0, Action::Feed, Click(1) + Click(2), "m02@1,4", kForever},
        {1, Action::Block, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@1,4", kForever},
        {kClick + 1, Action::Block, "", "", 2 * kClick},
        {2 * kClick, Action::Quiet, "", "m02@2,4", kForever}}},
      {"a key among clicks moves up as the older ones go",
       {{0, Action::Feed, Press(1), "m02@1,4", kForever},
        {1, Action::Feed, Release(1) + Click(2) + "a" + Click(3) + Click(4), "", kForever},
        {2, Action::Block, "", "", kClick},
        {kClick, Action::Quiet, "", "m04@1,4 k1E61", kForever},
        {kClick + 1, Action::Block, "", "", 2 * kClick},
        {2 * kClick, Action::Quiet, "", "m02@4,4", kForever}}},
  };
  for (const PacingCase& c : cases) Play(c);
}

// One frame in flight: whether a frame may go, whether the question follows
// it, and until when a held frame waits at most (FrameGate::ShowAt).
enum class FrameAction { Show, Answer, Feed };
struct FrameStep {
  std::int64_t at;
  FrameAction action;  // Show: the page changed; Answer: the terminal's CSI 0 n; Feed: other bytes
  std::string bytes;   // for Feed
  bool shown;          // a frame went (asked or not)
  bool asked;          // with the question after it
  std::int64_t showAt;
  bool askedAgain = false;  // the front is to ask the question again
};

struct FrameCase {
  const char* name;
  std::vector<FrameStep> steps;
};

// Each frame is kFrameBytes long, the question included.
constexpr std::size_t kFrameBytes = 1200;
constexpr std::int64_t kFirst = FrameGate::kFirstAnswerMicros;
// The bound for a frame, once the terminal answered.
constexpr std::int64_t kBound =
    FrameGate::kAnswerMarginMicros + static_cast<std::int64_t>(kFrameBytes) * 1000000 / FrameGate::kSlowBytesPerSecond;

std::string FrameState(bool shown, bool asked, std::int64_t showAt, std::int64_t wake, bool again) {
  return std::string(shown ? "shown" : "held") + (asked ? " asked" : "") + (again ? " asked again" : "") +
         " show at " + std::to_string(showAt) + " wake at " + std::to_string(wake);
}

// The terminal's bytes as the front takes them: the decoder told which
// answers are owed, the gate then which came.
void Hear(Pacing& input, FrameGate& gate, std::string_view bytes) {
  input.Decoder().SetStatusQuestions(gate.Questions());
  input.Feed(bytes);
  gate.Heard(input.Decoder().SeenReplies().statusReports, input.Decoder().LastInput() * 1000);
}

// What the front does at a step: whether a frame went. The program takes
// the keys that came.
bool FrameStepHappens(Pacing& input, FrameGate& gate, const FrameStep& s) {
  bool shown = false;
  switch (s.action) {
    case FrameAction::Show: shown = gate.MayShow(s.at); break;
    case FrameAction::Answer: Hear(input, gate, "\x1b[0n"); shown = gate.FrameMayGo(s.at); break;
    case FrameAction::Feed: Hear(input, gate, s.bytes); shown = gate.FrameMayGo(s.at); break;
  }
  for (InputEvent e; input.Next(s.at, e);) {
  }
  return shown;
}

void PlayFrames(const FrameCase& c) {
  SCOPED_TRACE(c.name);
  nowMicros = 0;
  Pacing input(KeyDecoder(TestMillis, KeyDecoder::kLocalEscMillis), [](const InputEvent& e) { return e; });
  FrameGate gate(0);  // no lag for the questions' sake: the question follows every frame
  for (const FrameStep& s : c.steps) {
    SCOPED_TRACE(s.at);
    nowMicros = s.at;
    const bool shown = FrameStepHappens(input, gate, s);
    const bool asked = shown && gate.AsksAfterFrame(kFrameBytes);
    if (asked) gate.Asked(s.at, kFrameBytes);
    // The wait wakes when a held frame may go at the latest.
    const bool again = gate.TakeAskAgain();
    EXPECT_EQ(FrameState(shown, asked, gate.ShowAt(), Sooner(input.WakeAt(kForever), gate.ShowAt()), again),
              FrameState(s.shown, s.asked, s.showAt, s.showAt, s.askedAgain));
  }
}

TEST(Pacing, OneFrameInFlight) {
  const FrameCase cases[] = {
      {"the next frame waits for the answer, then until the question goes again",
       {{0, FrameAction::Show, "", true, true, kForever},
        {1000, FrameAction::Show, "", false, false, kFirst},
        {2000, FrameAction::Show, "", false, false, kFirst},
        {50000, FrameAction::Answer, "", true, true, kForever},
        {60000, FrameAction::Show, "", false, false, 50000 + FrameGate::kAskAgainFactor * 50000},
        {70000, FrameAction::Answer, "", true, true, kForever}}},
      {"an answer with no frame held lets the next go at once",
       {{0, FrameAction::Show, "", true, true, kForever},
        {1000, FrameAction::Answer, "", false, false, kForever},
        {2000, FrameAction::Show, "", true, true, kForever}}},
      {"keys with the answer in one read",
       {{0, FrameAction::Show, "", true, true, kForever},
        {1000, FrameAction::Show, "", false, false, kFirst},
        {2000, FrameAction::Feed, "a\x1b[0nb", true, true, kForever}}},
      {"other replies are no answer",
       {{0, FrameAction::Show, "", true, true, kForever},
        {1000, FrameAction::Show, "", false, false, kFirst},
        {2000, FrameAction::Feed, "\x1b[?1;2c\x1b[?0u", false, false, kFirst}}},
      {"a terminal that never answers: one frame waits, then no more questions",
       {{0, FrameAction::Show, "", true, true, kForever},
        {1000, FrameAction::Show, "", false, false, kFirst},
        {kFirst, FrameAction::Show, "", true, false, kForever},
        {kFirst + 1, FrameAction::Show, "", true, false, kForever}}},
      {"an answer after the bound starts the asking again",
       {{0, FrameAction::Show, "", true, true, kForever},
        {kFirst, FrameAction::Show, "", true, false, kForever},
        {5000000, FrameAction::Answer, "", false, false, kForever},
        {6000000, FrameAction::Show, "", true, true, kForever},
        {6000001, FrameAction::Show, "", false, false, 6000000 + kBound}}},
      {"a terminal that answered and then stops: asked again, then the bound by the bytes",
       {{0, FrameAction::Show, "", true, true, kForever},
        {1000, FrameAction::Answer, "", false, false, kForever},
        {2000, FrameAction::Show, "", true, true, kForever},
        {3000, FrameAction::Show, "", false, false, 2000 + kFirst},
        {2000 + kFirst, FrameAction::Show, "", false, false, 2000 + kBound, true},
        {2000 + kFirst + 1, FrameAction::Show, "", false, false, 2000 + kBound},
        {2000 + kBound - 1, FrameAction::Show, "", false, false, 2000 + kBound},
        {2000 + kBound, FrameAction::Show, "", true, false, kForever}}},
      {"one lost answer: the answer to the question asked again lets the frame go",
       {{0, FrameAction::Show, "", true, true, kForever},
        {1000, FrameAction::Answer, "", false, false, kForever},
        {2000, FrameAction::Show, "", true, true, kForever},
        {2000 + kFirst, FrameAction::Show, "", false, false, 2000 + kBound, true},
        {3000 + kFirst, FrameAction::Answer, "", true, true, kForever}}},
      {"asked again where the answers came slowly: when the bytes' time is past, with time for it",
       {{0, FrameAction::Show, "", true, true, kForever},
        {5000000, FrameAction::Answer, "", false, false, kForever},
        {6000000, FrameAction::Show, "", true, true, kForever},
        {6000001, FrameAction::Show, "", false, false, 6000000 + kBound},
        {6000000 + kBound, FrameAction::Show, "", false, false,
         6000000 + kBound + FrameGate::kAnswerMarginMicros, true},
        {6000000 + kBound + FrameGate::kAnswerMarginMicros, FrameAction::Show, "", true, false, kForever}}},
  };
  for (const FrameCase& c : cases) PlayFrames(c);
}

// The question goes once the frames since the last one fill the link's
// window, the bytes it carries in FrameGate::kLagMicros by the slowest
// answer so far.
TEST(Pacing, TheQuestionGoesOnceTheFramesFillTheLinksWindow) {
  struct WindowStep {
    std::int64_t at;
    std::size_t bytes;  // a frame of these bytes, the question's included; 0: the answer comes
    bool shown, asked;
  };
  constexpr std::size_t kMax = FrameGate::kMaxWindowBytes;
  const struct {
    const char* name;
    std::vector<WindowStep> steps;
  } cases[] = {
      {"a fast link: frames go unasked until the window is full",
       {{0, 1000, true, true}, {1000, 0, false, false}, {2000, 10, true, false}, {3000, kMax - 20, true, false},
        {4000, 10, true, true}, {5000, 10, false, false}}},
      {"a link of 1000 bytes/s: the window is what it carries in the lag",
       {{0, 1000, true, true}, {1000000, 0, false, false}, {1000001, 100, true, false},
        {1000002, 100, true, false}, {1000003, 100, true, true}, {1000004, 100, false, false}}},
      {"a link slower than a frame in the lag: the question after every frame",
       {{0, 1000, true, true}, {5000000, 0, false, false}, {5000001, 100, true, true},
        {5000002, 100, false, false}}},
      {"a terminal that has not answered yet: after every frame",
       {{0, 10, true, true}, {kFirst, 10, true, false}, {kFirst + 1, 10, true, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nowMicros = 0;
    Pacing input(KeyDecoder(TestMillis, KeyDecoder::kLocalEscMillis), [](const InputEvent& e) { return e; });
    FrameGate gate;
    for (const WindowStep& s : c.steps) {
      SCOPED_TRACE(s.at);
      nowMicros = s.at;
      bool shown = false, asked = false;
      if (s.bytes == 0) {
        Hear(input, gate, "\x1b[0n");
        shown = gate.FrameMayGo(s.at);
      } else if (gate.MayShow(s.at)) {
        shown = true;
        asked = gate.AsksAfterFrame(s.bytes);
        asked ? gate.Asked(s.at, s.bytes) : gate.Wrote(s.bytes);
      }
      EXPECT_EQ(std::string(shown ? "shown" : "held") + (asked ? " asked" : ""),
                std::string(s.shown ? "shown" : "held") + (s.asked ? " asked" : ""));
    }
  }
}

// When an empty peek ends, told the time, the program's looks, what it
// took, and whether it read the clock since its last look.
enum class LookAction { Peek, PeekAfterClock, Block, Tick, TookKey, Feed };
struct LookStep {
  std::int64_t at;
  LookAction action;
  std::string bytes;  // for Feed: the program takes what may go
  std::int64_t peekEnd;  // after the step, for a peek that finds nothing (kAtOnce: at `at`)
};

struct LookCase {
  const char* name;
  std::vector<LookStep> steps;
};

constexpr std::int64_t kSettle = Pacing::kSettleMicros;
constexpr std::int64_t kAtOnce = kForever - 1;
constexpr std::int64_t kTick = 7 * kSettle;  // the clock's next tick, as the front tells it

void PlayLooks(const LookCase& c) {
  SCOPED_TRACE(c.name);
  nowMicros = 0;
  Pacing input(KeyDecoder(TestMillis, KeyDecoder::kLocalEscMillis), [](const InputEvent& e) { return e; });
  for (const LookStep& s : c.steps) {
    SCOPED_TRACE(s.at);
    nowMicros = s.at;
    bool clockRead = false;
    switch (s.action) {
      case LookAction::Peek: input.ProgramWaits(false); break;
      case LookAction::PeekAfterClock: input.ProgramWaits(false); clockRead = true; break;
      case LookAction::Block: input.ProgramWaits(true); break;
      case LookAction::Tick: input.ProgramWaitsForTime(); break;
      case LookAction::TookKey: input.ProgramTookKey(s.at); break;
      case LookAction::Feed: input.Feed(s.bytes); break;
    }
    for (InputEvent e; input.Next(s.at, e);) {
    }
    EXPECT_EQ(input.PeekEnd(s.at, clockRead, kTick), s.peekEnd == kAtOnce ? s.at : s.peekEnd);
  }
}

TEST(Pacing, AnEmptyPeekWaitsForInputAloneOnceWhatItWasGivenSettled) {
  constexpr auto Peek = LookAction::Peek;
  const LookCase cases[] = {
      {"the first looks after a key answer at once, then one last look a while after, then input alone",
       {{10, LookAction::TookKey, "", kAtOnce}, {11, Peek, "", kAtOnce}, {12, Peek, "", kAtOnce},
        {13, Peek, "", 10 + kSettle}, {14, Peek, "", 10 + kSettle}, {10 + kSettle, Peek, "", kForever},
        {kTick + 1, Peek, "", kForever}}},
      {"a single look after a blocking read (a flush) answers at once",
       {{kSettle, LookAction::Block, "", kAtOnce}, {kSettle + 1, Peek, "", kAtOnce},
        {kSettle + 2, Peek, "", kAtOnce}, {kSettle + 3, Peek, "", kForever}}},
      {"an event given: the same as a key",
       {{kSettle, LookAction::Feed, "a", kAtOnce}, {kSettle + 1, Peek, "", kAtOnce},
        {kSettle + 2, Peek, "", kAtOnce}, {kSettle + 3, Peek, "", 2 * kSettle}}},
      {"where the program reads the clock, ticks go on",
       {{0, Peek, "", kAtOnce}, {1, Peek, "", kAtOnce}, {kSettle, LookAction::PeekAfterClock, "", kTick},
        {kSettle + 1, LookAction::PeekAfterClock, "", kTick}, {kSettle + 2, Peek, "", kForever}}},
      {"a peek right after a wait for the tick answers at once, the one after it waits",
       {{kSettle, LookAction::Block, "", kAtOnce}, {kSettle + 1, Peek, "", kAtOnce},
        {kSettle + 2, Peek, "", kAtOnce}, {kSettle + 3, Peek, "", kForever},
        {kSettle + 4, LookAction::Tick, "", kForever}, {kSettle + 5, LookAction::Tick, "", kForever},
        {kSettle + 6, Peek, "", kAtOnce}, {kSettle + 7, Peek, "", kForever}}},
      {"a click: its release goes at its time, and settles as any event",
       {{0, LookAction::Feed, Click(), kAtOnce}, {1, Peek, "", kAtOnce}, {2, Peek, "", kAtOnce},
        {3, Peek, "", kSettle},
        {Pacing::kClickMicros, Peek, "", kAtOnce},  // the release went
        {Pacing::kClickMicros + 1, Peek, "", kAtOnce}, {Pacing::kClickMicros + 2, Peek, "", kAtOnce},
        {Pacing::kClickMicros + 3, Peek, "", Pacing::kClickMicros + kSettle}}},
  };
  for (const LookCase& c : cases) PlayLooks(c);
}

TEST(Pacing, TheHeldQueueStaysSmallUnderAnyFlood) {
  nowMicros = 0;
  Pacing input(KeyDecoder(TestMillis, KeyDecoder::kLocalEscMillis), [](const InputEvent& e) { return e; });
  for (int i = 0; i < 20000; ++i) input.Feed(i % 3 == 0 ? Drag(i % 80) : Click(i % 80));
  // The held changes, and a move at most before, between and after them.
  EXPECT_LE(input.Queued().size(), 4 * Pacing::kMaxHeldClicks + 1);
  input.Feed("z");
  EXPECT_EQ(Describe(input.Queued().back()), "k2C7A");
}

}  // namespace
}  // namespace host
