// The window's title on the real program's every way out: pcprobe as a job
// on a pty that plays the terminal (libvterm, with xterm's title stack).
// Where the terminal says it is one that can set the title and give its own
// back (xterm by its manual, tmux by its stack), the title is the program's
// name while the screen is up and the terminal's own again whatever ends
// the stay; elsewhere, TERM's name whatever it is, it is left alone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pty_terminal.h"
#include "support/proc_stat.h"

namespace {

const std::string kAttributesReply = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
const std::string kXtermVersion = "\x1bP>|XTerm(379)\x1b\\", kTmuxVersion = "\x1bP>|tmux 3.3a\x1b\\";
const std::string kShellTitle = "~/station: bash", kProgramTitle = "pcprobe";

struct Terminal {
  const char* term;
  std::string answer;  // to the start's question
};
const Terminal kTitled[] = {{"xterm-256color", kXtermVersion + kAttributesReply},
                             {"xterm", kXtermVersion + kAttributesReply},
                             {"tmux", kTmuxVersion + kAttributesReply},
                             {"xterm-256color", kTmuxVersion + kAttributesReply}};

// The program up in a window whose title the shell had set.
void Start(PtyTerminal& term, const Terminal& t) {
  term.Screen().Feed("\x1b]2;" + kShellTitle + "\x07");
  ASSERT_TRUE(term.ReadUntilOutput("\x1b[c"));
  term.Write(t.answer);
  ASSERT_TRUE(term.ReadUntilRow(24, "READY")) << term.Output();
}

// The title shown, and how many the terminal's stack holds (the entry's
// smcup may save one of its own: xterm's does).
void TitleIs(PtyTerminal& term, const std::string& title, std::size_t saved) {
  EXPECT_EQ(term.Screen().Title(), title);
  EXPECT_EQ(term.Screen().SavedTitles().size(), saved) << "titles on the terminal's stack";
}

struct Ending {
  const char* name;
  const char* args;
  std::function<void(PtyTerminal&)> end;
  int status;
};

TEST(Title, TheProgramsNameWhileUpAndTheTerminalsOwnOnEveryWayOut) {
  const Ending endings[] = {
      {"exit", "--label=TITLE", [](PtyTerminal& term) { term.Write("\x11"); }, 0},
      {"SIGTERM", "--label=TITLE", [](PtyTerminal& term) { kill(term.Program(), SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", "--label=TITLE", [](PtyTerminal& term) { kill(term.Program(), SIGHUP); }, 128 + SIGHUP},
      {"replaced", "--replace=/bin/true", [](PtyTerminal& term) { term.Write("\x05"); }, 0},
  };
  for (const Terminal& t : kTitled) {
    for (const Ending& e : endings) {
      SCOPED_TRACE(std::string(t.term) + ", " + e.name);
      PtyTerminal term(e.args, t.term);
      Start(term, t);
      EXPECT_EQ(term.Screen().Title(), kProgramTitle);
      e.end(term);
      const int status = term.Wait();
      EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, e.status) << status;
      TitleIs(term, kShellTitle, 0);
    }
  }
}

// Reads until `piece` comes after `from`.
bool ReadUntilAfter(PtyTerminal& term, const std::string& piece, std::size_t from) {
  return term.ReadUntil([&] { return term.Output().find(piece, from) != std::string::npos; });
}

// A stop and a child get the terminal's own title; the program's comes back
// after each, and the stack holds one title of ours at most.
TEST(Title, GivenBackForASuspendAndAChildAndSetAgainAfter) {
  for (const Terminal& t : kTitled) {
    SCOPED_TRACE(t.term);
    PtyTerminal term("--child=/bin/true", t.term);
    Start(term, t);
    const std::size_t saved = term.Screen().SavedTitles().size();
    EXPECT_GE(saved, 1u);
    const pid_t program = term.Program();
    ASSERT_GT(program, 0);
    std::size_t mark = term.Output().size();
    ASSERT_EQ(kill(program, SIGTSTP), 0);
    ASSERT_TRUE(term.ReadUntil([&] { return ReadProcStat(program).state == 'T'; }));
    ASSERT_TRUE(ReadUntilAfter(term, "\x1b[?1049l", mark));
    TitleIs(term, kShellTitle, 0);
    ASSERT_EQ(kill(program, SIGCONT), 0);
    ASSERT_TRUE(term.ReadUntil([&] { return term.Screen().Title() == kProgramTitle; }));
    TitleIs(term, kProgramTitle, saved);
    mark = term.Output().size();
    term.Write("\x12");  // Ctrl-R: the child
    ASSERT_TRUE(term.ReadUntilRow(4, "CHILD 0"));
    const std::string child = term.Output().substr(mark);
    EXPECT_LT(child.find("\x1b[23;2t"), child.find("\x1b[22;2t")) << "given back before the child, kept again after";
    TitleIs(term, kProgramTitle, saved);
    term.Write("\x11");
    term.Wait();
    TitleIs(term, kShellTitle, 0);
  }
}

// Where the terminal does not say it is one with a title stack, nothing is
// written of the title: under xterm's TERM too (VTE, konsole, PuTTY take
// it), as under entries without one.
TEST(Title, LeftAloneWhereTheTerminalCannotGiveItBack) {
  for (const char* name : {"xterm-256color", "xterm", "tmux", "st-256color", "screen", "linux", "vt100"}) {
    SCOPED_TRACE(name);
    PtyTerminal term("--label=TITLE", name);
    Start(term, {name, kAttributesReply});
    term.Write("\x11");
    term.Wait();
    TitleIs(term, kShellTitle, 0);
    for (const char* piece : {"\x1b]0;", "\x1b]2;", "\x1b[22;2t", "\x1b[23;2t"})
      EXPECT_EQ(term.Output().find(piece), std::string::npos) << piece;
  }
}

}  // namespace
