// The VGA palette on the real program's every way out: pcprobe as a job on
// a pty that plays the terminal, which reports its colours, under
// TERM=xterm-256color (whose entry gives back the palette with OSC 104) and
// under TERM=xterm answered as Debian's xterm answers (XTVERSION). Whatever ends the screen's stay (the program's
// exit, SIGTERM, SIGHUP, a suspend, a child, a program in its place), the
// palette is given back before the screen is left, and set again when the
// screen is taken back.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pty_terminal.h"
#include "support/proc_stat.h"
#include "support/xterm_colours.h"

namespace {

const std::string kAttributesReply = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
const std::string kXtermVersion = "\x1bP>|XTerm(379)\x1b\\";
// The first of the sixteen as the VGA's, the last, and all given back.
const std::string kPaletteFirst = "\x1b]4;0;rgb:00/00/00\x1b\\", kPaletteLast = "\x1b]4;15;rgb:FF/FF/FF\x1b\\";
const std::string kPaletteBack = "\x1b]104\x07";
const std::string kEnterScreen = "\x1b[?1049h", kLeaveScreen = "\x1b[?1049l";

// Every set of the palette in `out` followed by its give-back before the
// screen is left; empty when so.
std::string UnbalancedPalette(const std::string& out) {
  std::string wrong;
  std::size_t from = 0;
  for (std::size_t set = out.find(kPaletteFirst); set != std::string::npos; set = out.find(kPaletteFirst, from)) {
    const std::size_t last = out.find(kPaletteLast, set), back = out.find(kPaletteBack, set),
                      leave = out.find(kLeaveScreen, set), again = out.find(kPaletteFirst, set + 1);
    if (last == std::string::npos) wrong += "a set without its last colour at " + std::to_string(set) + "; ";
    if (back == std::string::npos || back > again)
      wrong += "a set not given back at " + std::to_string(set) + "; ";
    else if (leave < back)
      wrong += "the screen left before the palette was given back at " + std::to_string(back) + "; ";
    from = set + 1;
  }
  return wrong;
}

struct Terminal {
  const char* term;
  std::string answer;  // to the start's question
};
// The last: an entry that sets the palette and a version answer that does
// too, once all the same.
const Terminal kTerminals[] = {{"xterm-256color", xterm_colours::Replies() + kAttributesReply},
                               {"xterm", kXtermVersion + xterm_colours::Replies() + kAttributesReply},
                               {"xterm-256color", kXtermVersion + xterm_colours::Replies() + kAttributesReply}};

// The program up, its palette set.
void Start(PtyTerminal& term, const Terminal& t) {
  ASSERT_TRUE(term.ReadUntilOutput("\x1b[c"));
  term.Write(t.answer);
  ASSERT_TRUE(term.ReadUntilRow(24, "READY")) << term.Output();
  ASSERT_TRUE(term.ReadUntilOutput(kPaletteLast)) << "the palette set";
}

struct Ending {
  const char* name;
  const char* args;
  std::function<void(PtyTerminal&)> end;
  int status;
};

void EndsWithThePaletteBack(const Terminal& t, const Ending& e) {
  PtyTerminal term(e.args, t.term);
  Start(term, t);
  e.end(term);
  const int status = term.Wait();
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, e.status) << status;
  const std::string& out = term.Output();
  EXPECT_EQ(Count(out, kPaletteFirst), 1u);
  EXPECT_EQ(Count(out, kPaletteBack), 1u);
  EXPECT_EQ(UnbalancedPalette(out), "");
}

TEST(Palette, GivenBackOnEveryWayOut) {
  const Ending endings[] = {
      {"exit", "--label=PALETTE", [](PtyTerminal& term) { term.Write("\x11"); }, 0},
      {"SIGTERM", "--label=PALETTE", [](PtyTerminal& term) { kill(term.Program(), SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", "--label=PALETTE", [](PtyTerminal& term) { kill(term.Program(), SIGHUP); }, 128 + SIGHUP},
      {"replaced", "--replace=/bin/true", [](PtyTerminal& term) { term.Write("\x05"); }, 0},
  };
  for (const Terminal& t : kTerminals) {
    for (const Ending& e : endings) {
      SCOPED_TRACE(std::string(t.term) + ", " + e.name);
      EndsWithThePaletteBack(t, e);
    }
  }
}

// Reads until `piece` comes after `from`.
bool ReadUntilAfter(PtyTerminal& term, const std::string& piece, std::size_t from) {
  return term.ReadUntil([&] { return term.Output().find(piece, from) != std::string::npos; });
}

void Suspend(PtyTerminal& term, pid_t program) {
  const std::size_t mark = term.Output().size();
  ASSERT_EQ(kill(program, SIGTSTP), 0);
  ASSERT_TRUE(term.ReadUntil([&] { return ReadProcStat(program).state == 'T'; }));
  ASSERT_TRUE(ReadUntilAfter(term, kLeaveScreen, mark));
  EXPECT_NE(term.Output().find(kPaletteBack, mark), std::string::npos) << "given back before the stop";
}

void Resume(PtyTerminal& term, pid_t program) {
  const std::size_t mark = term.Output().size();
  ASSERT_EQ(kill(program, SIGCONT), 0);
  ASSERT_TRUE(ReadUntilAfter(term, kPaletteLast, mark)) << "set again at the resume";
  ASSERT_TRUE(term.ReadUntilRow(24, "READY"));
}

void RunAChild(PtyTerminal& term) {
  const std::size_t mark = term.Output().size();
  term.Write("\x12");  // Ctrl-R: the child
  ASSERT_TRUE(term.ReadUntilRow(4, "CHILD 0"));
  ASSERT_TRUE(ReadUntilAfter(term, kPaletteLast, mark));
  const std::string child = term.Output().substr(mark);
  EXPECT_LT(child.find(kPaletteBack), child.find(kEnterScreen)) << "given back before the child ran";
  EXPECT_LT(child.find(kEnterScreen), child.find(kPaletteFirst)) << "set again after it";
}

// Ctrl-Q: set at the start, the resume and after the child, given back as often.
void Quit(PtyTerminal& term) {
  term.Write("\x11");
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string& out = term.Output();
  EXPECT_EQ(Count(out, kPaletteFirst), 3u) << "at the start, the resume, after the child";
  EXPECT_EQ(Count(out, kPaletteBack), 3u);
  EXPECT_EQ(UnbalancedPalette(out), "");
}

// A suspend gives it back before the stop and sets it again at the resume;
// a child gets the terminal's own palette, and the VGA's comes back after.
TEST(Palette, GivenBackForASuspendAndAChildAndSetAgainAfter) {
  for (const Terminal& t : kTerminals) {
    SCOPED_TRACE(t.term);
    PtyTerminal term("--child=/bin/true", t.term);
    Start(term, t);
    const pid_t program = term.Program();
    ASSERT_GT(program, 0);
    Suspend(term, program);
    Resume(term, program);
    RunAChild(term);
    Quit(term);
  }
}

}  // namespace
