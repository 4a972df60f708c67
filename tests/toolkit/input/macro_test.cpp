// Keyboard macros, recording, trap keys and the background function, seen
// the way a control sees them: through KeyReady and GetKey.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fronts/headless/headless.h"
#include "pc/bios_keyboard.h"
#include "pc/heap.h"
#include "pc/keycodes.h"
#include "support/param_name.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/macro.h"
#include "toolkit/toolkit_fixture.h"

namespace {

using Keys = std::vector<std::uint16_t>;

// The cast keeps a char with a negative value from being passed on as a negative number.
std::uint16_t K(char c) { return key::ForAscii(static_cast<unsigned char>(c)); }
const std::uint16_t F2 = key::F(2), F3 = key::F(3), F4 = key::F(4), F5 = key::F(5), F8 = key::F(8),
                    F9 = key::F(9);

// A control's loop: peek, and take only what the peek saw, until `count` keys
// were taken.
Keys Poll(std::size_t count) {
  Keys taken;
  // A macro, trap or record key swallowed at the peek makes KeyReady answer 0, so it costs a turn
  // of the loop and never shows up in the result.
  while (taken.size() < count) {
    if (KeyReady() != 0) taken.push_back(GetKey());
  }
  return taken;
}

// Takes without peeking.
Keys Take(std::size_t count) {
  // Every answer of GetKey counts here, 0 included, so a swallowed key fills a place in the
  // result.
  Keys taken;
  while (taken.size() < count) taken.push_back(GetKey());
  return taken;
}

// What the report function heard, and how it answers.
struct Reports {
  // A snapshot of one call. The copied data still points at the buffer it was given, so the keys
  // are copied as well and stay readable if that buffer changes later.
  struct Call {
    int message;
    MacroData data;
    Keys keys;  // the buffer up to and with its 0, when there is one
  };
  std::vector<Call> calls;
  // MCR_MSG_RECORD: fill in these and answer recordAnswer.
  MacroData recording{};
  // 0 accepts the recording; the tests use 1 to refuse it.
  int recordAnswer = 0;
  std::vector<int> macroAnswers;  // MCR_MSG_MACRO, in turn; 0 when used up
  // An unusual value, so that a result of MCR_Report can be recognised as the answer to
  // MCR_MSG_END.
  int endAnswer = 33;
  void (*whileAsked)() = nullptr;  // runs inside MCR_MSG_RECORD

  int Count(int message) const {
    int n = 0;
    for (const Call& c : calls) n += c.message == message;
    return n;
  }
};

// The report function gets no context argument, so it finds the running test's Reports through
// this pointer, which SetUp sets and TearDown clears.
Reports* reports = nullptr;

int Report(int message, MacroData* data) {
  Reports::Call call{message, *data, {}};
  // Only these two messages bring a finished macro to copy. The loop has no bound but the closing
  // 0, so the buffer must have one.
  if (message == MCR_MSG_RECORDED || message == MCR_MSG_MACRO) {
    for (const std::uint16_t* k = data->buffer; ; ++k) {
      call.keys.push_back(*k);
      if (*k == 0) break;
    }
  }
  // Noted before anything is answered: the count below then includes this call, and a call left by
  // an exception is on record too.
  reports->calls.push_back(call);
  switch (message) {
    case MCR_MSG_RECORD:
      if (reports->whileAsked) reports->whileAsked();
      *data = reports->recording;
      return reports->recordAnswer;
    case MCR_MSG_MACRO: {
      // The first MCR_MSG_MACRO makes the count 1 and so uses answer 0 of the list. Clearing calls
      // starts the turns again.
      const std::size_t turn = static_cast<std::size_t>(reports->Count(MCR_MSG_MACRO)) - 1;
      return turn < reports->macroAnswers.size() ? reports->macroAnswers[turn] : 0;
    }
    case MCR_MSG_END:
      return reports->endAnswer;
    default:
      return 99;  // ignored
  }
}

// Plain globals, because trap and background functions take no arguments; SetUp sets both counters
// back to 0.
int trapCalls = 0;
int backgroundCalls = 0;
void CountTrap() { ++trapCalls; }
void CountBackground() { ++backgroundCalls; }

// Macro and Trap note what they register, and TearDown takes it back and then compares the heap
// with its state before the test. A test that registers something directly has to remove it
// itself.
class Macros : public ToolkitTest {
 protected:
  void SetUp() override {
    reports = &heard;
    trapCalls = backgroundCalls = 0;
    // Taken before the test registers anything, so entries made by the test count as left behind
    // unless they are freed.
    liveBefore = pc::LiveAllocations();
  }

  void TearDown() override {
    while (MCR_PlaybackHook(1) != 0) {
    }  // a playback left running would point into this test's buffers
    // The inner loop is needed because one key can be registered twice: the first pass for F2
    // removes both entries, and the second finds none.
    for (const auto& [key, body] : registered) {
      while (MCR_MacroExist(key)) MCR_UnRegisterMacro(key);
    }
    // A test may already have removed its trap key; unregistering a key that is not there does
    // nothing.
    for (std::uint16_t key : traps) MCR_UnRegisterTrapKey(key);
    EXPECT_EQ(pc::LiveAllocations(), liveBefore) << "heap entries left behind";
    reports = nullptr;
  }

  // Registers a macro whose body lives in the fixture; the 0 is added here.
  void Macro(std::uint16_t key, Keys body) {
    body.push_back(0);
    // The toolkit is given a pointer into this body, so the body has to outlive the registration.
    // When the outer vector grows, the inner ones are moved and keep their storage, so earlier
    // pointers stay valid. The size passed on includes the closing 0: a and b give 3.
    registered.emplace_back(key, std::move(body));
    ASSERT_EQ(MCR_RegisterMacro(key, static_cast<std::uint16_t>(registered.back().second.size()),
                                registered.back().second.data()),
              0);
  }

  void Trap(std::uint16_t key, MacroFn function = CountTrap) {
    traps.push_back(key);
    ASSERT_EQ(MCR_RegisterTrapKey(key, function), 0);
  }

  // A wait in which nothing is typed. The headless front hands the next
  // script item to the second look at an empty keyboard; flushing the
  // type-ahead twice in a row (a macro key, then a trap key) is two such
  // looks, and a key typed after them has to wait for them to pass.
  void NothingTyped(int waits = 1) {
    // A mouse item uses up a place in the script without putting a key in the buffer.
    for (int i = 0; i < waits; ++i) session.Mouse(0, 0, 0);
  }

  // Keys typed together, all in the type-ahead buffer at the next wait.
  void TypeAhead(Keys words) {
    // The words are captured by value because the function runs at a later wait, when the
    // parameter is gone.
    session.Then([words] {
      for (std::uint16_t w : words) keyboard::Push(w);
    });
  }

  headless::Session session;
  Reports heard;
  std::vector<std::pair<std::uint16_t, Keys>> registered;
  std::vector<std::uint16_t> traps;
  long liveBefore = 0;
};

// ---- macros played through the two ways of reading keys

struct Scenario {
  std::string name;
  // Each pair is a key and the body it plays, without the closing 0. They are registered in this
  // order, which decides when two have the same key.
  std::vector<std::pair<std::uint16_t, Keys>> macros;
  Keys typed;
  Keys polled;  // what a peek-then-take loop receives
  Keys taken;   // what GetKey alone receives
};
// Test listings name a scenario instead of dumping its bytes.
void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

class MacroScenarios : public Macros, public ::testing::WithParamInterface<Scenario> {};

TEST_P(MacroScenarios, PeekThenTake) {
  for (const auto& [key, body] : GetParam().macros) Macro(key, body);
  // Each key is a script item of its own and arrives at a later wait, so the flush done by a macro
  // key does not drop the keys listed after it.
  for (std::uint16_t k : GetParam().typed) session.Key(k);
  // Spare items for looks at an empty keyboard, so that the script does not run out while keys are
  // still expected.
  NothingTyped(8);
  EXPECT_EQ(Poll(GetParam().polled.size()), GetParam().polled);
}

TEST_P(MacroScenarios, TakeOnly) {
  for (const auto& [key, body] : GetParam().macros) Macro(key, body);
  for (std::uint16_t k : GetParam().typed) session.Key(k);
  NothingTyped(8);
  EXPECT_EQ(Take(GetParam().taken.size()), GetParam().taken);
}

// In ResumedThroughEveryEndedLevel, F5 starts F2, which gives x and then F3; F3 leads to F4, which
// gives z. F4, F3 and F2 have then all ended, so the next key is q from F5. In BackThroughAnother,
// the F2 at the end of F3's body would start a macro already nested, so it is delivered as a key.
INSTANTIATE_TEST_SUITE_P(
    Examples, MacroScenarios,
    ::testing::Values(
        Scenario{"F2IsAB", {{F2, {K('a'), K('b')}}}, {F2, K('c')}, {K('a'), K('b'), K('c')},
                 {K('a'), K('b'), K('c')}},
        Scenario{"NestedInTheMiddle",
                 {{F2, {K('x'), F3, K('y')}}, {F3, {K('z')}}},
                 {F2},
                 {K('x'), K('z'), K('y')},
                 {K('x'), K('z'), K('y')}},
        Scenario{"ResumedThroughEveryEndedLevel",
                 {{F2, {K('x'), F3}}, {F3, {F4}}, {F4, {K('z')}}, {F5, {F2, K('q')}}},
                 {F5},
                 {K('x'), K('z'), K('q')},
                 {K('x'), K('z'), K('q')}},
        Scenario{"FirstKeyIsAMacroKey", {{F2, {F3, K('b')}}, {F3, {K('a')}}}, {F2}, {K('a'), K('b')},
                 {K('a'), K('b')}},
        // An empty macro gives no key at the peek and 0 to a take.
        Scenario{"EmptyMacroInside", {{F2, {K('a'), F3, K('b')}}, {F3, {}}}, {F2}, {K('a'), K('b')},
                 {K('a'), 0, K('b')}},
        Scenario{"EmptyMacroTyped", {{F3, {}}}, {F3, K('k')}, {K('k')}, {0, K('k')}},
        Scenario{"TypedTwice", {{F2, {K('a')}}}, {F2, F2}, {K('a'), K('a')}, {K('a'), K('a')}},
        Scenario{"SameKeyTwiceFirstPlays", {{F2, {K('a')}}, {F2, {K('b')}}}, {F2}, {K('a')}, {K('a')}},
        Scenario{"NoMacroForTheKey", {{F2, {K('a')}}}, {F3}, {F3}, {F3}},
        // Macros that lead back to their own keys nest once for each macro,
        // then the key comes as itself.
        Scenario{"LeadsBackToItself", {{F2, {K('a'), F2}}}, {F2, K('c')}, {K('a'), F2, K('c')},
                 {K('a'), F2, K('c')}},
        Scenario{"FirstKeyIsItsOwn", {{F2, {F2, K('b')}}}, {F2, K('c')}, {F2, K('b'), K('c')},
                 {F2, K('b'), K('c')}},
        Scenario{"BackThroughAnother",
                 {{F2, {K('x'), F3}}, {F3, {K('y'), F2}}},
                 {F2},
                 {K('x'), K('y'), F2},
                 {K('x'), K('y'), F2}}),
    ParamName());

TEST_F(Macros, MacroKeyEmptiesTheTypeAhead) {
  Macro(F2, {K('a'), K('b')});
  // Both z arrive together with F2 and are flushed when it starts its macro; c is a later item and
  // survives.
  TypeAhead({F2, K('z'), K('z')});
  session.Key(K('c'));
  EXPECT_EQ(Poll(3), (Keys{K('a'), K('b'), K('c')}));
  EXPECT_TRUE(session.ScriptDone());
}

TEST_F(Macros, PlayInterruptsAndResumes) {
  const std::uint16_t outer[] = {K('a'), K('b'), 0};
  const std::uint16_t inner[] = {K('x'), 0};
  MCR_Play(outer);
  EXPECT_EQ(Poll(1), Keys{K('a')});
  MCR_Play(inner);
  // The second playback goes on top of the first: x comes from inner, and when that ends, outer
  // goes on at b, not from its start.
  EXPECT_EQ(Poll(2), (Keys{K('x'), K('b')}));
}

TEST_F(Macros, EmptyPlayEndsAtOnce) {
  const std::uint16_t outer[] = {K('a'), K('b'), 0};
  const std::uint16_t empty[] = {0};
  MCR_Play(outer);
  EXPECT_EQ(GetKey(), K('a'));
  MCR_Play(empty);
  EXPECT_EQ(KeyReady(), K('b')) << "the interrupted playback resumes";
  EXPECT_EQ(GetKey(), K('b'));
  // Both keys of outer have been taken by now, so this empty playback has nothing beneath it.
  MCR_Play(empty);
  session.Key(K('k'));
  EXPECT_EQ(Poll(1), Keys{K('k')}) << "nothing to resume: the keyboard";
}

TEST_F(Macros, MacroKeyInsidePlay) {
  Macro(F2, {K('m')});
  // A macro key met during playback is expanded in place, and the playback then goes on with b.
  const std::uint16_t played[] = {K('a'), F2, K('b'), 0};
  MCR_Play(played);
  EXPECT_EQ(Poll(3), (Keys{K('a'), K('m'), K('b')}));
}

// ---- list operations

TEST_F(Macros, UnRegisterRemovesTheFirstOfTwo) {
  Macro(F2, {K('a')});
  Macro(F2, {K('b')});
  // The answer is the body's own pointer, not a copy, and belongs to the entry registered first.
  // The second entry for F2 then takes over.
  EXPECT_EQ(MCR_UnRegisterMacro(F2), registered[0].second.data());
  EXPECT_EQ(MCR_MacroExist(F2), 1);
  session.Key(F2);
  EXPECT_EQ(Poll(1), Keys{K('b')});
  EXPECT_EQ(MCR_UnRegisterMacro(F2), registered[1].second.data());
  EXPECT_EQ(MCR_MacroExist(F2), 0);
  EXPECT_EQ(MCR_UnRegisterMacro(F2), nullptr);
}

TEST_F(Macros, UnRegisteringWhatIsNotRegistered) {
  Macro(F2, {K('a')});
  EXPECT_EQ(MCR_UnRegisterMacro(F3), nullptr);
  MCR_UnRegisterTrapKey(F9);
  EXPECT_EQ(MCR_MacroExist(F2), 1);
  EXPECT_EQ(MCR_MacroExist(F3), 0);
}

TEST_F(Macros, ReportWithoutMacrosSendsOnlyTheEnd) {
  MCR_Init(0, Report);
  EXPECT_EQ(MCR_Report(), 33);
  ASSERT_EQ(heard.calls.size(), 1u);
  EXPECT_EQ(heard.calls[0].message, MCR_MSG_END);
}

TEST_F(Macros, ReportListsInOrderUntilAnAnswerIsNotZero) {
  MCR_Init(0, Report);
  Macro(F2, {K('a')});
  Macro(F3, {K('b'), K('c')});
  Macro(F4, {});
  EXPECT_EQ(MCR_Report(), 33);
  ASSERT_EQ(heard.Count(MCR_MSG_MACRO), 3);
  EXPECT_EQ(heard.calls[0].data.key, F2);
  EXPECT_EQ(heard.calls[1].data.key, F3);
  // The size counts the closing 0: b, c and 0 make 3.
  EXPECT_EQ(heard.calls[1].data.size, 3);
  EXPECT_EQ(heard.calls[1].data.buffer, registered[1].second.data());
  EXPECT_EQ(heard.calls[1].keys, (Keys{K('b'), K('c'), 0}));
  EXPECT_EQ(heard.calls[2].keys, Keys{0});
  EXPECT_EQ(heard.calls[3].message, MCR_MSG_END);

  heard.calls.clear();
  // F2 is answered with 0, so the list goes on; F3 is answered with 1, so F4 is not reported. The
  // end message is sent all the same, and its answer is what MCR_Report returns.
  heard.macroAnswers = {0, 1};
  heard.endAnswer = -5;
  EXPECT_EQ(MCR_Report(), -5);
  EXPECT_EQ(heard.Count(MCR_MSG_MACRO), 2);
  EXPECT_EQ(heard.calls.back().message, MCR_MSG_END);
}

// With no report function set, the built-in one answers -1. As that refuses a recording too, the
// second MCR_Record has nothing to end.
TEST_F(Macros, BuiltInReportAnswersMinusOne) {
  Macro(F2, {K('a')});
  Macro(F3, {K('b')});
  EXPECT_EQ(MCR_Report(), -1);
  NothingTyped();
  MCR_Record();  // cannot start
  MCR_RecordKey(K('a'));
  MCR_Record();
  EXPECT_EQ(MCR_MacroExist(0), 0) << "no recording ended";
}

// ---- trap keys

TEST_F(Macros, TrapKeyRunsAtThePeekAndIsGone) {
  Trap(F9);
  // The trap key flushes the type-ahead, so z is lost and a, which comes later, is the first key
  // delivered.
  TypeAhead({F9, K('z')});
  session.Key(K('a'));
  EXPECT_EQ(Poll(1), Keys{K('a')});
  EXPECT_EQ(trapCalls, 1);
}

TEST_F(Macros, TrapKeyTakenGivesZero) {
  Trap(F9);
  session.Key(F9);
  // A take cannot go on to another key after the trap function has run, so the caller gets 0 and
  // must allow for it.
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(trapCalls, 1);
  MCR_UnRegisterTrapKey(F9);
  session.Key(F9);
  EXPECT_EQ(GetKey(), F9);
  EXPECT_EQ(trapCalls, 1);
}

TEST_F(Macros, MacroStartingWithATrapKey) {
  Trap(F9);
  Macro(F2, {F9, K('a')});
  session.Key(F2);
  NothingTyped();
  std::uint16_t peeked = 0;
  while ((peeked = KeyReady()) == 0) {
  }
  // The first key of a macro is shown by the peek as it is, and its trap function has not run yet.
  // Only the take runs it and answers 0, so a control that trusts the peek can still receive 0.
  EXPECT_EQ(peeked, F9);
  EXPECT_EQ(trapCalls, 0);
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(trapCalls, 1);
  EXPECT_EQ(KeyReady(), K('a'));
  EXPECT_EQ(GetKey(), K('a'));
  EXPECT_EQ(trapCalls, 1);
}

// Further on in a playback the peek itself handles the trap key. It has to be removed there, or
// the following take would run the function a second time.
TEST_F(Macros, TrapKeyPeekedFromPlaybackIsConsumedOnce) {
  Trap(F9);
  const std::uint16_t played[] = {K('a'), F9, K('b'), 0};
  MCR_Play(played);
  EXPECT_EQ(Poll(2), (Keys{K('a'), K('b')}));
  EXPECT_EQ(trapCalls, 1);
}

Keys innerKeys;
// Reads keys from inside the trap function, so a second trap key can arrive while the first is
// still being handled.
void TrapThatReads() {
  ++trapCalls;
  innerKeys.push_back(GetKey());
  innerKeys.push_back(GetKey());
}

// The first F9 runs the function. Its first GetKey meets the second F9 and gives 0 instead of
// running the function again, its second gets x, and y is left for the outer loop.
TEST_F(Macros, TrapKeyWhileItsFunctionRunsIsSwallowed) {
  Trap(F9, TrapThatReads);
  innerKeys.clear();
  session.Keys({F9, F9, K('x'), K('y')});
  EXPECT_EQ(Poll(1), Keys{K('y')});
  EXPECT_EQ(trapCalls, 1);
  EXPECT_EQ(innerKeys, (Keys{0, K('x')}));
}

// A trap function left by an exception (its reads found the script used
// up) is not running any more: the key traps again.
TEST_F(Macros, TrapKeyAfterATrapFunctionLeftByAnException) {
  Trap(F9, TrapThatReads);
  innerKeys.clear();
  session.Key(F9);
  // The script holds nothing after F9, so the function's first GetKey throws before anything is
  // stored. trapCalls is then 1, and the next F9 makes it 2.
  EXPECT_THROW(GetKey(), headless::ScriptExhausted);
  session.Keys({F9, K('x'), K('y')});
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(trapCalls, 2);
  EXPECT_EQ(innerKeys, (Keys{K('x'), K('y')}));
}

// ---- the disabled flag

TEST_F(Macros, DisabledKeysAreOrdinaryAndPlaybackGoesOn) {
  MCR_Init(F8, Report);
  Macro(F2, {K('a')});
  Trap(F9);
  MCR_RegisterBackF(CountBackground);
  const std::uint16_t played[] = {K('p'), K('q'), 0};
  MCR_Play(played);
  EXPECT_EQ(Poll(1), Keys{K('p')});
  MCR_MacroDisable();
  session.Keys({F2, F9, F8});
  // q is still delivered from the playback that was running. F2, F9 and the record key F8 then
  // come as plain keys, with no macro, trap call or report.
  EXPECT_EQ(Poll(4), (Keys{K('q'), F2, F9, F8}));
  EXPECT_EQ(trapCalls, 0);
  EXPECT_TRUE(heard.calls.empty());
  EXPECT_GT(backgroundCalls, 0) << "the background function goes on";
  MCR_MacroEnable();
  session.Key(F2);
  EXPECT_EQ(Poll(1), Keys{K('a')});
}

// ---- recording

class Recording : public Macros {
 protected:
  void StartWith(std::uint16_t key, std::uint16_t size) {
    // One word more than size, because a full recording holds size keys and then the closing 0.
    // The filling is not 0, so a missing end would show.
    buffer.assign(size + 1u, 0xEEEE);
    heard.recording = MacroData{key, size, buffer.data()};
    MCR_Init(F8, Report);
  }
  // Gives the first finished recording. The pointer is into heard.calls and is good only until
  // another report is added.
  const Reports::Call* Recorded() const {
    for (const auto& c : heard.calls)
      if (c.message == MCR_MSG_RECORDED) return &c;
    return nullptr;
  }
  void TearDown() override {
    // A test that stopped while recording: end it here.
    if (heard.recordAnswer == 0 && heard.Count(MCR_MSG_RECORD) > heard.Count(MCR_MSG_RECORDED)) {
      // MCR_Record ends a running recording, which needs the report function and the buffer while
      // both still exist. The empty waits serve its looks at the keyboard.
      NothingTyped(2);
      MCR_Record();
    }
    while (MCR_MacroExist(heard.recording.key)) MCR_UnRegisterMacro(heard.recording.key);
    // Comes last because a recorded macro is registered by the toolkit and is not in the fixture's
    // list; left in place, it would fail the heap check there.
    Macros::TearDown();
  }
  Keys buffer;
};

TEST_F(Recording, FullBufferEndsTheRecording) {
  StartWith(F2, 3);
  session.Keys({F8, K('a'), K('b'), K('c'), K('d')});
  // The buffer has room for three keys. d finds it full, which closes the recording with a 0 and
  // registers the macro, so the size reported is 4.
  EXPECT_EQ(Poll(4), (Keys{K('a'), K('b'), K('c'), K('d')})) << "d ends it and is still delivered";
  ASSERT_NE(Recorded(), nullptr);
  EXPECT_EQ(Recorded()->data.key, F2);
  EXPECT_EQ(Recorded()->data.size, 4);
  EXPECT_EQ(Recorded()->keys, (Keys{K('a'), K('b'), K('c'), 0}));
  EXPECT_EQ(buffer, (Keys{K('a'), K('b'), K('c'), 0}));
  ASSERT_EQ(MCR_MacroExist(F2), 1);
  session.Key(F2);
  EXPECT_EQ(Poll(3), (Keys{K('a'), K('b'), K('c')}));
}

TEST_F(Recording, TheMacrosOwnKeyIsNotRecorded) {
  StartWith(F2, 10);
  session.Keys({F8, K('x'), F2, K('y'), F8, K('k')});
  // F2 is delivered but left out of the recording, which would otherwise contain its own key. The
  // second F8 ends the recording instead of asking for another, so only one request is counted.
  EXPECT_EQ(Poll(4), (Keys{K('x'), F2, K('y'), K('k')}));
  ASSERT_NE(Recorded(), nullptr);
  EXPECT_EQ(Recorded()->data.size, 3);
  EXPECT_EQ(Recorded()->keys, (Keys{K('x'), K('y'), 0}));
  EXPECT_EQ(heard.Count(MCR_MSG_RECORD), 1);
}

TEST_F(Recording, MacroKeysRecordTheirKeysAndTrapKeysThemselves) {
  Macro(F3, {K('m'), K('n')});
  Trap(F9);
  StartWith(F2, 10);
  session.Keys({F8, F3, F9, K('a'), F8});
  EXPECT_EQ(Poll(3), (Keys{K('m'), K('n'), K('a')}));
  // Poll stops as soon as it has a, with the closing F8 still unread. One more key makes it look
  // again and so handle that F8.
  session.Key(K('e'));
  EXPECT_EQ(Poll(1), Keys{K('e')});
  ASSERT_NE(Recorded(), nullptr);
  // The keys that F3 plays are recorded, not F3 itself. F9 is the reverse: it is recorded although
  // the control never receives it.
  EXPECT_EQ(Recorded()->keys, (Keys{K('m'), K('n'), F9, K('a'), 0}));
  EXPECT_EQ(trapCalls, 1);
}

TEST_F(Recording, RefusedRecordKeyIsSwallowed) {
  StartWith(F2, 4);
  heard.recordAnswer = 1;
  session.Keys({F8, K('a'), F8, K('b')});
  EXPECT_EQ(Poll(2), (Keys{K('a'), K('b')}));
  // As nothing is being recorded, the second F8 asks again instead of ending a recording. Neither
  // F8 reaches the control.
  EXPECT_EQ(heard.Count(MCR_MSG_RECORD), 2);
  EXPECT_EQ(Recorded(), nullptr);
  EXPECT_EQ(MCR_MacroExist(F2), 0);
}

// A report function that accepts without giving a buffer: nothing records.
TEST_F(Recording, AcceptedWithoutABufferDoesNotRecord) {
  StartWith(F2, 4);
  heard.recording.buffer = nullptr;
  session.Keys({F8, K('a'), K('b'), F8, K('c')});
  EXPECT_EQ(Poll(3), (Keys{K('a'), K('b'), K('c')}));
  // Counted as a refusal would be: the second F8 is a new request, since no recording was running
  // for it to end.
  EXPECT_EQ(heard.Count(MCR_MSG_RECORD), 2);
  EXPECT_EQ(Recorded(), nullptr);
  EXPECT_EQ(MCR_MacroExist(F2), 0);
}

TEST_F(Recording, RecordKeyTakenGivesZero) {
  StartWith(F2, 4);
  heard.recordAnswer = 1;
  session.Key(F8);
  // As with a trap key, the take gives 0 once the record key has been handled.
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(heard.Count(MCR_MSG_RECORD), 1);
}

void ReadTwoKeys() {
  innerKeys.push_back(GetKey());
  innerKeys.push_back(GetKey());
}

// F8 asks for the recording, and the function reads F3 and F8 as plain keys. Then a is recorded,
// the next F8 ends the recording, and F3 plays m again, because macros are back on after the
// request.
TEST_F(Recording, ReportFunctionReadsKeysWithMacrosDisabled) {
  Macro(F3, {K('m')});
  StartWith(F2, 4);
  heard.whileAsked = ReadTwoKeys;
  innerKeys.clear();
  session.Keys({F8, F3, F8, K('a'), F8, F3});
  EXPECT_EQ(Poll(2), (Keys{K('a'), K('m')}));
  EXPECT_EQ(innerKeys, (Keys{F3, F8}));
  ASSERT_NE(Recorded(), nullptr);
  EXPECT_EQ(Recorded()->keys, (Keys{K('a'), 0}));
}

// A report function left by an exception while asked for a recording: the
// macro keys are on again afterwards.
TEST_F(Recording, MacrosOnAfterAReportFunctionLeftByAnException) {
  Macro(F3, {K('m')});
  StartWith(F2, 4);
  heard.whileAsked = ReadTwoKeys;
  session.Key(F8);
  // F8 is the only item in the script, so the first read inside the report function throws while
  // macros are off.
  EXPECT_THROW(GetKey(), headless::ScriptExhausted);
  heard.whileAsked = nullptr;
  session.Key(F3);
  EXPECT_EQ(Poll(1), Keys{K('m')});
}

TEST_F(Recording, NoMemoryForTheRecordedMacroLosesIt) {
  StartWith(F2, 4);
  session.Keys({F8, K('a')});
  EXPECT_EQ(Poll(1), Keys{K('a')});
  // Set only after the recording has started, so the refusal hits the entry for the finished
  // macro. The report still hears the recorded keys.
  pc::FailAllocationsAfter(0);
  MCR_Record();
  ASSERT_NE(Recorded(), nullptr);
  EXPECT_EQ(Recorded()->keys, (Keys{K('a'), 0}));
  EXPECT_EQ(MCR_MacroExist(F2), 0);
}

// MCR_Record and MCR_RecordKey work without the keyboard. The same rules hold: F4 is skipped as
// the macro's own key, a and b fill the two places, and c ends the recording without being stored.
TEST_F(Recording, ProgramRecordsKeysItself) {
  StartWith(F4, 2);
  NothingTyped(2);
  MCR_Record();
  MCR_RecordKey(K('a'));
  MCR_RecordKey(F4);
  MCR_RecordKey(K('b'));
  MCR_RecordKey(K('c'));  // full: ends
  ASSERT_NE(Recorded(), nullptr);
  EXPECT_EQ(Recorded()->keys, (Keys{K('a'), K('b'), 0}));
  EXPECT_EQ(MCR_MacroExist(F4), 1);
  MCR_RecordKey(K('d'));  // not recording: nothing
  EXPECT_EQ(heard.Count(MCR_MSG_RECORDED), 1);
}

// ---- the background function

TEST_F(Macros, BackgroundOnceForAnEmptyPeek) {
  MCR_RegisterBackF(CountBackground);
  EXPECT_EQ(KeyReady(), 0);
  EXPECT_EQ(backgroundCalls, 1);
  keyboard::Push(K('a'));
  EXPECT_EQ(KeyReady(), K('a'));
  // The count stays at 1: a peek that finds a key does not call the background function.
  EXPECT_EQ(backgroundCalls, 1);
  MCR_UnRegisterBackF();
  keyboard::Clear();
  EXPECT_EQ(KeyReady(), 0);
  EXPECT_EQ(backgroundCalls, 1);
}

TEST_F(Macros, BackgroundWhileGetKeyWaits) {
  MCR_RegisterBackF(CountBackground);
  session.Key(K('a'));
  EXPECT_EQ(GetKey(), K('a'));
  EXPECT_GE(backgroundCalls, 1);
  EXPECT_GE(session.Waits(), backgroundCalls) << "every call comes after a wait of the platform";
}

// The key comes from the background function itself, so a GetKey that did not call it while
// waiting would never get one.
void PushOnThirdCall() {
  if (++backgroundCalls == 3) keyboard::Push(K('q'));
}

TEST_F(Macros, BackgroundRunsUntilAKeyComes) {
  MCR_RegisterBackF(PushOnThirdCall);
  session.Keys({0x0000, 0x0000});  // zero words only: no key
  EXPECT_EQ(GetKey(), K('q'));
  // Exactly 3: the key pushed by the third call ends the wait before a fourth.
  EXPECT_EQ(backgroundCalls, 3);
}

TEST_F(Macros, BackgroundAfterASwallowedTake) {
  Trap(F9);
  MCR_RegisterBackF(CountBackground);
  keyboard::Push(F9);
  EXPECT_EQ(GetKey(), 0);
  // The take returns 0 without waiting, yet the background function still gets its turn, so a loop
  // of swallowed keys does not starve it.
  EXPECT_EQ(backgroundCalls, 1);
}

TEST_F(Macros, NoBackgroundWhilePlaybackDelivers) {
  MCR_RegisterBackF(CountBackground);
  const std::uint16_t played[] = {K('a'), K('b'), 0};
  MCR_Play(played);
  EXPECT_EQ(Poll(2), (Keys{K('a'), K('b')}));
  // Keys from a playback are there at once, so neither the peeks nor the takes count as idle.
  EXPECT_EQ(backgroundCalls, 0);
}

TEST_F(Macros, GetKeyWithNothingRegisteredBlocksInThePlatform) {
  session.Key(K('a'));
  const int before = session.Waits();
  EXPECT_EQ(GetKey(), K('a'));
  // With no background function to call in between, GetKey can leave the whole wait to the
  // platform.
  EXPECT_EQ(session.Waits() - before, 1) << "one blocking wait, no polling";
}

// ---- the heap refuses

TEST_F(Macros, NoMemoryForAMacroOrATrap) {
  // Lets one allocation through: F2's entry takes it, and the macro for F3 and the trap for F9 are
  // both refused with -1.
  pc::FailAllocationsAfter(1);
  EXPECT_EQ(MCR_RegisterMacro(F2, 1, nullptr), 0);
  std::uint16_t body[] = {K('a'), 0};
  EXPECT_EQ(MCR_RegisterMacro(F3, 2, body), -1);
  EXPECT_EQ(MCR_MacroExist(F3), 0);
  EXPECT_EQ(MCR_RegisterTrapKey(F9, CountTrap), -1);
  pc::FailAllocationsAfter(-1);
  // F2 was registered without the fixture's helper, so it has to be removed here for the heap
  // check to pass.
  MCR_UnRegisterMacro(F2);
  // The refused registrations must leave no trace, so both keys are delivered as plain keys.
  session.Keys({F3, F9});
  EXPECT_EQ(Poll(2), (Keys{F3, F9}));
  EXPECT_EQ(trapCalls, 0);
}

TEST_F(Macros, NoMemoryForThePlayStackDropsTheRunningPlayback) {
  Macro(F2, {K('x'), F3, K('y')});
  Macro(F3, {K('z')});
  pc::FailAllocationsAfter(0);
  session.Key(F2);
  NothingTyped();
  session.Key(K('c'));
  // Starting F3 inside F2 needs memory to remember where F2 stopped. Without it F3 still plays,
  // but the rest of F2 is dropped: y never comes, and c follows from the keyboard.
  EXPECT_EQ(Poll(3), (Keys{K('x'), K('z'), K('c')}));

  const std::uint16_t outer[] = {K('a'), K('b'), 0};
  const std::uint16_t inner[] = {K('i'), 0};
  MCR_Play(outer);
  EXPECT_EQ(GetKey(), K('a'));
  MCR_Play(inner);
  session.Key(K('k'));
  // The same for MCR_Play: i is played, b of the interrupted playback is lost, and k comes from
  // the keyboard.
  EXPECT_EQ(Poll(2), (Keys{K('i'), K('k')}));
}

}  // namespace
