// The start's question, on a pty of our own that plays the terminal: one
// that knows the kitty keyboard protocol, one that answers only the device
// attributes, one that answers nothing, one that answers late, xterm's
// answers in time or late, and one that reports its colours without naming
// itself. The program comes up in each, no reply becomes a key, the
// protocol's mode is on exactly while the screen is ours, and so is the VGA
// palette where the terminal reported its colours in time, given back by
// their values; Ctrl-Z in the protocol's form suspends it as the terminal's
// own suspend key would.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "pty_terminal.h"
#include "support/proc_stat.h"
#include "support/xterm_colours.h"

namespace {

using namespace std::chrono_literals;

// Under TERM=xterm, whose family ignores what it does not know, the
// question asks the terminal's name and version too (XTVERSION), its
// colours, whether REP repeats a blank on row 2 (by where the cursor is
// after), and its kind.
const std::string kQuery =
    "\x1b[?u\x1b[>q" + xterm_colours::Questions() + "\x1b[2;1H \x1b[2b\x1b[6n\x1b[>c\x1b[c";
const std::string kKittyReply = "\x1b[?0u", kAttributesReply = "\x1b[?62;22c";
// Debian's xterm 379, as it answers.
const std::string kXtermVersion = "\x1bP>|XTerm(379)\x1b\\";
const std::string kXtermAttributes = "\x1b[2;4R\x1b[>41;379;0c\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
// Its colour 0 as the VGA's; all colours reset, and colour 1 given back as
// it was.
const std::string kPaletteSet = "\x1b]4;0;rgb:00/00/00\x1b\\", kPaletteBack = "\x1b]104\x07";
const std::string kColourBack = "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\";
const std::string kPush = "\x1b[>1u", kPop = "\x1b[<u";
const std::string kEnterScreen = "\x1b[?1049h", kLeaveScreen = "\x1b[?1049l";

struct Terminal {
  const char* name;
  std::string answer;      // written when the question comes
  std::string lateAnswer;  // written once the screen is up
  bool knowsProtocol;
  bool setsPalette = false;
  bool resets = false;  // oc (OSC 104) before the colours go back
};

TEST(KittyQuery, TheProgramComesUpAndSwallowsTheReplies) {
  const Terminal terminals[] = {
      {"knows the protocol", kKittyReply + kAttributesReply, "", true},
      {"answers the attributes only", kAttributesReply, "", false},
      {"answers nothing", "", "", false},
      {"answers late", "", kKittyReply + kAttributesReply, false},
      {"xterm 379", kXtermVersion + xterm_colours::Replies() + kXtermAttributes, "", false, true, true},
      {"xterm 379, late", "", kXtermVersion + xterm_colours::Replies() + kXtermAttributes, false},
      {"xterm 379, its colours not reported", kXtermVersion + kXtermAttributes, "", false},
      {"xterm before OSC 104", "\x1bP>|XTerm(251)\x1b\\" + xterm_colours::Replies() + kXtermAttributes, "", false, true},
      {"reports its colours, no name", xterm_colours::Replies() + kAttributesReply, "", false, true},
  };
  for (const Terminal& t : terminals) {
    SCOPED_TRACE(t.name);
    PtyTerminal term("--child=/bin/true");
    ASSERT_TRUE(term.ReadUntilOutput(kQuery));
    term.Write(t.answer);
    ASSERT_TRUE(term.ReadUntilRow(24, "READY")) << term.Output();
    term.Write(t.lateAnswer);

    // A key the terminal sends either way: the first and only one counted.
    term.Write("x");
    ASSERT_TRUE(term.ReadUntilRow(2, "COUNT 1 ")) << term.Row(1);
    EXPECT_NE(term.Row(1).find("KEY 2D78"), std::string::npos) << term.Row(1);
    // Ctrl-Enter, in the protocol's form where it is on.
    if (t.knowsProtocol) {
      term.Write("\x1b[13;5u");
      ASSERT_TRUE(term.ReadUntilRow(2, "COUNT 2 "));
      EXPECT_NE(term.Row(1).find("KEY 1C0A"), std::string::npos) << term.Row(1);
    }

    // A child program gets the terminal without the mode, and it comes back after.
    term.Write(t.knowsProtocol ? "\x1b[114;5u" : "\x12");  // Ctrl-R
    ASSERT_TRUE(term.ReadUntilRow(4, "CHILD 0"));
    EXPECT_EQ(Count(term.Output(), kPush), t.knowsProtocol ? 2u : 0u);
    EXPECT_EQ(Count(term.Output(), kPop), t.knowsProtocol ? 1u : 0u);

    term.Write(t.knowsProtocol ? "\x1b[113;5u" : "\x11");  // Ctrl-Q
    const int status = term.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string& out = term.Output();
    EXPECT_EQ(Count(out, kPush), Count(out, kPop)) << "every push popped";
    if (t.knowsProtocol) {
      EXPECT_LT(out.rfind(kPop), out.rfind(kLeaveScreen)) << "popped on the alternate screen";
    }
    // Set at the start and after the child, given back before it and at the
    // exit, by the values reported.
    EXPECT_EQ(Count(out, kPaletteSet), t.setsPalette ? 2u : 0u);
    EXPECT_EQ(Count(out, kColourBack), t.setsPalette ? 2u : 0u);
    EXPECT_EQ(Count(out, kPaletteBack), t.resets ? 2u : 0u);
    if (t.setsPalette) {
      EXPECT_LT(out.rfind(kPaletteSet), out.rfind(kColourBack)) << "given back last";
      EXPECT_LT(out.rfind(kColourBack), out.rfind(kLeaveScreen)) << "given back on the alternate screen";
      // The short forms: no 256-colour index after the palette is set.
      EXPECT_EQ(out.find("\x1b[38;5;", out.find(kPaletteSet)), std::string::npos);
    }
  }
}

// rxvt-unicode's and PuTTY's Alt+F4 and Alt+Left, ESC before the key's
// sequence, in rxvt-unicode's TERM (whose entry has F4 as ESC [ 1 4 ~): the
// PC's Alt words, and no ESC key before them.
TEST(KittyQuery, AltWithAKeysSequenceIsThePcsAltKey) {
  PtyTerminal term("--child=/bin/true", "rxvt-unicode-256color");
  ASSERT_TRUE(term.ReadUntilOutput("\x1b[c"));
  term.Write(kAttributesReply);
  ASSERT_TRUE(term.ReadUntilRow(24, "READY")) << term.Output();
  term.Write("\x1b\x1b[14~");
  ASSERT_TRUE(term.ReadUntilRow(2, "COUNT 1 ")) << term.Row(1);
  EXPECT_NE(term.Row(1).find("KEY 6B00"), std::string::npos) << term.Row(1);
  term.Write("\x1b\x1b[D");
  ASSERT_TRUE(term.ReadUntilRow(2, "COUNT 2 ")) << term.Row(1);
  EXPECT_NE(term.Row(1).find("KEY 9B00"), std::string::npos) << term.Row(1);
  term.Write("\x11");  // Ctrl-Q
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The terminal sends Ctrl-Z as CSI 122;5u, so the tty never sees the
// suspend character: the program stops itself, leaving the screen first, and
// takes it back when continued.
TEST(KittyQuery, CtrlZInTheProtocolsFormSuspends) {
  PtyTerminal term("--child=/bin/true");
  ASSERT_TRUE(term.ReadUntilOutput(kQuery));
  term.Write(kKittyReply + kAttributesReply);
  ASSERT_TRUE(term.ReadUntilRow(24, "READY")) << term.Output();
  const pid_t program = term.Program();
  ASSERT_GT(program, 0);
  term.Write("x");
  ASSERT_TRUE(term.ReadUntilRow(2, "COUNT 1 ")) << term.Row(1);

  std::size_t mark = term.Output().size();
  term.Write("\x1b[122;5u");
  ASSERT_TRUE(term.ReadUntil([&] { return ReadProcStat(program).state == 'T'; }));
  // Still stopped once read, so written before the stop.
  ASSERT_TRUE(term.ReadUntil([&] { return term.Output().find(kLeaveScreen, mark) != std::string::npos; }));
  EXPECT_EQ(ReadProcStat(program).state, 'T');
  const std::size_t pop = term.Output().find(kPop, mark);
  ASSERT_NE(pop, std::string::npos) << "the mode popped before the stop";
  EXPECT_LT(pop, term.Output().find(kLeaveScreen, mark)) << "popped on the alternate screen";

  mark = term.Output().size();
  ASSERT_EQ(kill(program, SIGCONT), 0);
  ASSERT_TRUE(term.ReadUntil([&] {
    const std::string& out = term.Output();
    return out.find(kEnterScreen, mark) != std::string::npos && out.find(kPush, mark) != std::string::npos;
  })) << "the screen and the mode taken back";
  EXPECT_NE(ReadProcStat(program).state, 'T');
  ASSERT_TRUE(term.ReadUntilRow(24, "READY")) << "repainted";
  // The next key is the second: Ctrl-Z was not one.
  term.Write("y");
  ASSERT_TRUE(term.ReadUntilRow(2, "COUNT 2 ")) << term.Row(1);
  EXPECT_NE(term.Row(1).find("KEY 1579"), std::string::npos) << term.Row(1);

  term.Write("\x1b[113;5u");  // Ctrl-Q
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Count(term.Output(), kPush), Count(term.Output(), kPop)) << "every push popped";
}

}  // namespace
