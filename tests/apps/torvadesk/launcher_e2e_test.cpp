// The real torvadesk binary in tmux at 80 x 25, in a station directory of its
// own with shell scripts standing in for the programs it starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "menu_expectations.h"
#include "pc/cp437.h"
#include "pc/vga_palette.h"
#include "support/read_file.h"
#include "support/pty_child.h"
#include "support/tmux_capture.h"
#include "support/tmux_session.h"

namespace launcher_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using vga::AnsiOfDos;
using tmux::PaneCell;

// The cell, or a blank in the default colours where tmux reported none.
PaneCell At(const std::vector<std::vector<PaneCell>>& cells, int row, int col) {
  if (static_cast<std::size_t>(row) >= cells.size() || static_cast<std::size_t>(col) >= cells[row].size()) {
    return PaneCell{};
  }
  return cells[row][col];
}

std::string Rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

class LauncherE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/torvadesk-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    const fs::path binary = fs::path(TORVA_STATION_DIR) / "torvadesk";
    ASSERT_TRUE(fs::exists(binary)) << binary;
    fs::copy_file(binary, dir / "torvadesk");
  }
  void TearDown() override {
    term.reset();
    fs::remove_all(dir);
  }

  // The launcher as the pane's process, after noting the terminal's modes
  // (and running `before`).
  void Start(const std::string& after = "", const std::string& before = "") {
    std::string command = "sh -c 'stty -g > tty.before; " + before;
    command += after.empty() ? "exec ./torvadesk'" : "./torvadesk; " + after + "'";
    term = std::make_unique<tmux::Session>(command, dir.string());
    ASSERT_TRUE(term->WaitFor([this] { return ShowsMenu(); })) << term->Screen();
    ASSERT_TRUE(WaitForFocus(0));
  }

  // A stand-in that notes its arguments, pid and terminal modes, then runs tail.
  void StandIn(const std::string& name, const std::string& tail = "") {
    fs::remove(dir / (name + ".ran"));
    std::ofstream out(dir / name);
    out << "#!/bin/sh\n{ echo \"$#\" \"$@\"; echo $$; stty -g; } > " << name << ".tmp\nmv " << name
        << ".tmp " << name << ".ran\n" << tail << "\n";
    out.close();
    fs::permissions(dir / name, fs::perms::owner_all);
  }
  // The stand-in's notes once it ran: arguments, pid, terminal modes.
  std::vector<std::string> Ran(const std::string& name) {
    const fs::path marker = dir / (name + ".ran");
    if (!term->WaitFor([&] { return fs::exists(marker); })) return {};
    return Lines(ReadFile(marker));
  }
  std::string TtyBefore() { return Rstrip(Lines(ReadFile(dir / "tty.before")).at(0)); }

  bool ShowsMenu() {
    const std::vector<std::string> rows = term->Capture();
    if (rows.size() < 25) return false;
    for (int r = 0; r < 25; ++r) {
      if (Rstrip(rows[r]) != Rstrip(kMenuRows[r])) return false;
    }
    return true;
  }
  std::string Cursor() { return term->Format("#{cursor_x},#{cursor_y}"); }
  bool WaitForFocus(int index) {
    const std::string want = "8," + std::to_string(kLabelRows[index]);
    return term->WaitFor([&] { return Cursor() == want && ShowsMenu(); }, 5s);
  }
  // The menu is back, fully painted, focus on OnLine, and it still takes
  // single keys (raw mode): Tab moves the focus at once.
  void ExpectMenuBackAndWorking() {
    ASSERT_TRUE(WaitForFocus(0)) << term->Screen() << Cursor();
    term->Key("Tab");
    ASSERT_TRUE(WaitForFocus(1)) << term->Screen() << Cursor();
    term->Key("BTab");
    ASSERT_TRUE(WaitForFocus(0));
  }

  fs::path dir;
  std::unique_ptr<tmux::Session> term;
};

// The region of the attribute table that gives the cell its colour.
int WinningRegion(const std::vector<Region>& regions, int row, int col) {
  int winner = -1;
  for (int i = 0; i < static_cast<int>(regions.size()); ++i) {
    const Region& g = regions[i];
    if (g.top <= row && row <= g.bottom && g.left <= col && col <= g.right) winner = i;
  }
  return winner;
}

// Every cell tmux reports (it leaves out blanks at the end of a row) shows
// its region's background, and its foreground where it holds a glyph; every
// region that colours any cell is seen.
TEST_F(LauncherE2E, MainScreenAsDrawn) {
  Start();
  EXPECT_EQ(term->Format("#{cursor_flag}"), "1");
  const std::vector<Region> regions = MenuRegions();
  const auto cells = tmux::ParseCapture(term->Capture(true));
  ASSERT_GE(cells.size(), 25u);
  std::vector<bool> seen(regions.size()), colours(regions.size());
  int checked = 0;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const int winner = WinningRegion(regions, row, col);
      colours[winner] = true;
      if (static_cast<std::size_t>(col) >= cells[row].size()) continue;
      const PaneCell& cell = cells[row][col];
      const int attr = regions[winner].attr;
      const std::string where = std::string(regions[winner].what) + " (" + std::to_string(row) + ", " +
                                std::to_string(col) + ")";
      EXPECT_EQ(cell.bg, AnsiOfDos(attr >> 4 & 7)) << where;
      if (cell.ch != U' ') {
        EXPECT_EQ(cell.fg, AnsiOfDos(attr & 0x0F)) << where;
      }
      seen[winner] = true;
      ++checked;
    }
  }
  for (std::size_t i = 0; i < regions.size(); ++i) {
    if (colours[i]) {
      EXPECT_TRUE(seen[i]) << regions[i].what << " " << i;
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST_F(LauncherE2E, KeysMoveTheFocusAsTheTableSays) {
  Start();
  const std::pair<const char*, int> steps[] = {
      {"Tab", 1}, {"Tab", 2}, {"BTab", 1}, {"Down", 2}, {"Right", 3}, {"Down", 4}, {"Tab", 0},
      {"Up", 4},  {"Left", 3}, {"BTab", 2}, {"Up", 1}, {"Left", 0}, {"BTab", 4}, {"Right", 0},
  };
  for (auto [name, focus] : steps) {
    term->Key(name);
    ASSERT_TRUE(WaitForFocus(focus)) << name << " -> " << focus << ": " << Cursor();
  }
}

TEST_F(LauncherE2E, KeysTheMenuDoesNotUseChangeNothing) {
  StandIn("TORVA.EXE");
  StandIn("SETUP.EXE");
  StandIn("CONFIG.EXE");
  Start();
  term->Keys({"a", "Q", "z", "1", "Space", "F1", "F2", "F5", "F10", "F12", "M-x", "M-1", "M-q", "Home",
              "End", "PageUp", "NPage", "IC", "DC", "BSpace", "C-a", "C-x", "S-F3"});
  term->Literal("pasted text, with some words 12345");
  term->Key("Tab");  // the first key that does something
  ASSERT_TRUE(WaitForFocus(1)) << Cursor();
  for (const char* name : {"TORVA.EXE", "SETUP.EXE", "CONFIG.EXE"}) {
    EXPECT_FALSE(fs::exists(dir / (std::string(name) + ".ran"))) << name;
  }
}

TEST_F(LauncherE2E, SetupRunsAsAChildAndTheMenuComesBack) {
  StandIn("SETUP.EXE");
  Start();
  const int launcher = term->PanePid();
  term->Keys({"Tab", "Enter"});
  const std::vector<std::string> ran = Ran("SETUP.EXE");
  ASSERT_EQ(ran.size(), 3u) << term->Screen();
  EXPECT_EQ(ran[0], "0");                           // no arguments
  EXPECT_NE(std::stoi(ran[1]), launcher);           // a child
  EXPECT_EQ(ran[2], TtyBefore());                   // in the terminal's own modes
  ExpectMenuBackAndWorking();
  EXPECT_EQ(term->PanePid(), launcher);
}

TEST_F(LauncherE2E, EscChoosesConfigLikeEnter) {
  StandIn("CONFIG.EXE");
  Start();
  term->Keys({"Tab", "Tab"});
  ASSERT_TRUE(WaitForFocus(2));
  term->Key("Escape");
  const std::vector<std::string> ran = Ran("CONFIG.EXE");
  ASSERT_EQ(ran.size(), 3u) << term->Screen();
  EXPECT_EQ(ran[0], "0");
  ExpectMenuBackAndWorking();
}

TEST_F(LauncherE2E, OnLineReplacesTheLauncher) {
  StandIn("TORVA.EXE", "echo on-line terminal; exec sleep 60");
  Start();
  const int launcher = term->PanePid();
  term->Key("Enter");
  const std::vector<std::string> ran = Ran("TORVA.EXE");
  ASSERT_EQ(ran.size(), 3u) << term->Screen();
  EXPECT_EQ(ran[0], "0");
  EXPECT_EQ(std::stoi(ran[1]), launcher);  // the same process
  EXPECT_EQ(ran[2], TtyBefore());          // the terminal restored before the exec
  ASSERT_TRUE(term->WaitForText("on-line terminal")) << term->Screen();
  EXPECT_EQ(term->Format("#{alternate_on}"), "0");
  EXPECT_EQ(term->Format("#{cursor_flag}"), "1");
}

TEST_F(LauncherE2E, MissingProgramsLeaveTheMenuUsable) {
  Start();
  term->Key("Enter");  // no TORVA.EXE
  ExpectMenuBackAndWorking();
  term->Keys({"Tab", "Enter"});  // no SETUP.EXE
  ExpectMenuBackAndWorking();
  EXPECT_EQ(term->Format("#{pane_dead}"), "0");
}

TEST_F(LauncherE2E, AboutBoxAndAnyKeyBringsTheMenuBack) {
  Start();
  for (const char* ending : {"Down", "F5", "x"}) {
    term->Keys({"Up", "Up"});
    ASSERT_TRUE(WaitForFocus(3));
    term->Key("Enter");
    ASSERT_TRUE(term->WaitForText("Press any key")) << term->Screen();
    const auto cells = tmux::ParseCapture(term->Capture(true));
    auto text = [&cells](int row, int col, std::size_t length) {
      std::string out;
      for (std::size_t i = 0; i < length; ++i) cp437::AppendUtf8(out, At(cells, row, col + static_cast<int>(i)).ch);
      return out;
    };
    EXPECT_EQ(text(4, 11, 38), "                  T O R V A   D E S K ");
    EXPECT_EQ(text(5, 35, 11), "VERSION 0.9");
    EXPECT_EQ(text(7, 31, 18), "BETA TEST VERSION!");
    EXPECT_EQ(text(12, 14, 55), "At this point - EVERYONE is a beta tester. Remember, I ");
    EXPECT_EQ(text(13, 14, 54), "can not fix bugs that I am not aware of.  Please write");
    EXPECT_EQ(text(14, 15, 52), "me a message with a COMPLETE description of problem.");
    EXPECT_EQ(text(20, 34, 13), "Press any key");
    EXPECT_EQ(text(9, 11, 59), std::string(59, ' '));
    EXPECT_EQ(Cursor(), "12,5");
    EXPECT_EQ(At(cells, 3, 10).ch, U'┌');
    EXPECT_EQ(At(cells, 3, 70).ch, U'┐');
    EXPECT_EQ(At(cells, 21, 10).ch, U'└');
    EXPECT_EQ(At(cells, 21, 70).ch, U'┘');
    EXPECT_EQ(At(cells, 12, 5).bg, AnsiOfDos(4));     // the red backdrop
    EXPECT_EQ(At(cells, 3, 10).fg, AnsiOfDos(0xB));   // frame: bright cyan on blue
    EXPECT_EQ(At(cells, 3, 10).bg, AnsiOfDos(1));
    EXPECT_EQ(At(cells, 12, 10).fg, AnsiOfDos(0xB));
    EXPECT_EQ(At(cells, 4, 29).fg, AnsiOfDos(0xA));   // the title in the window's green
    EXPECT_EQ(At(cells, 5, 35).fg, AnsiOfDos(0xE));   // "VERSION 0.9" in yellow
    EXPECT_EQ(At(cells, 7, 31).fg, AnsiOfDos(0xF));
    EXPECT_EQ(At(cells, 20, 34).fg, AnsiOfDos(0xE));  // "Press any key"
    EXPECT_EQ(At(cells, 20, 34).bg, AnsiOfDos(1));
    term->Key(ending);
    ExpectMenuBackAndWorking();
  }
}

TEST_F(LauncherE2E, QuitRestoresTheTerminal) {
  Start("echo $? > quit.status; stty -g > tty.after; echo launcher ended; exec sleep 60");
  term->Key("BTab");
  ASSERT_TRUE(WaitForFocus(4));
  term->Key("Enter");
  ASSERT_TRUE(term->WaitForText("launcher ended")) << term->Screen();
  EXPECT_EQ(Rstrip(ReadFile(dir / "quit.status")), "0\n");
  EXPECT_EQ(Lines(ReadFile(dir / "tty.after")).at(0), TtyBefore());
  EXPECT_EQ(term->Format("#{alternate_on}"), "0");
  EXPECT_EQ(term->Format("#{cursor_flag}"), "1");
}

TEST_F(LauncherE2E, ChildEndingsChangeNothingButTheMenusReturn) {
  StandIn("SETUP.EXE");
  Start();
  for (const char* tail : {"exit 7", "exit 255", "kill -KILL $$", "kill -SEGV $$", "kill -TERM $$",
                           "echo garbage; printf '\\033[?1049l\\033[2J'; exit 1"}) {
    StandIn("SETUP.EXE", tail);
    term->Keys({"Tab", "Enter"});
    ASSERT_EQ(Ran("SETUP.EXE").size(), 3u) << tail;
    ExpectMenuBackAndWorking();
  }
}

// Modes a shell or a child may leave on: a scroll region, insert mode,
// origin mode, line drawing in G0 and G1 shifted in, reverse screen, mouse
// reporting of all motion.
constexpr char kLeftoverModes[] = "printf \"\\033[5;10r\\033[4h\\033[?6h\\033(0\\033)0\\016\\033[?5h\\033[?1003h\"; ";

TEST_F(LauncherE2E, ModesLeftOnAtStartDoNotBreakTheMenu) {
  Start("", kLeftoverModes);  // Start waits for the whole menu, the focus in place
  EXPECT_EQ(term->Format("#{mouse_all_flag}#{mouse_any_flag}"), "00");
  ExpectMenuBackAndWorking();
}

TEST_F(LauncherE2E, ModesAChildLeavesOnDoNotBreakTheMenu) {
  StandIn("SETUP.EXE", kLeftoverModes);
  Start();
  term->Keys({"Tab", "Enter"});
  ASSERT_EQ(Ran("SETUP.EXE").size(), 3u);
  ExpectMenuBackAndWorking();
  EXPECT_EQ(term->Format("#{mouse_all_flag}#{mouse_any_flag}"), "00");
}

// A full-screen child of ours hands the terminal back cleanly.
TEST_F(LauncherE2E, FullScreenChildHandsTheTerminalBack) {
  fs::copy_file(TORVA_PCPROBE, dir / "CONFIG.EXE");
  Start();
  term->Keys({"Tab", "Tab", "Enter"});
  ASSERT_TRUE(term->WaitFor([&] { return !ShowsMenu() && term->Screen().find("PCPROBE") != std::string::npos; }))
      << term->Screen();
  term->Key("C-q");
  ExpectMenuBackAndWorking();
}

// What a child leaves switched on in the terminal is off again when the menu
// is back: mouse reporting (the launcher takes no mouse) and cursor keys mode.
TEST_F(LauncherE2E, ModesAChildLeftOnAreSwitchedOff) {
  StandIn("SETUP.EXE", "printf '\\033[?1000h\\033[?1002h\\033[?1006h\\033[?1h'");
  Start();
  term->Keys({"Tab", "Enter"});
  ASSERT_EQ(Ran("SETUP.EXE").size(), 3u);
  ExpectMenuBackAndWorking();
  // Application cursor keys are on again only where the entry's own keypad
  // string (smkx), which the launcher writes, turns them on.
  FILE* smkx = popen("tput -T tmux-256color smkx", "r");
  ASSERT_NE(smkx, nullptr);
  char buf[64] = {};
  const std::string keypad(buf, std::fread(buf, 1, sizeof buf, smkx));
  pclose(smkx);
  const char* cursorKeys = keypad.find("\x1b[?1h") != std::string::npos ? "1" : "0";
  EXPECT_EQ(term->Format("#{mouse_any_flag} #{mouse_sgr_flag} #{keypad_cursor_flag}"),
            std::string("0 0 ") + cursorKeys);
}

// SIGTERM or SIGHUP to the launcher while a child runs: the child's process
// group gets the signal too, and SIGKILL when it does not end within a short
// while; then the terminal is restored and the launcher ends by the signal.
TEST_F(LauncherE2E, TermOrHangUpWhileAChildRunsEndsTheChildFirst) {
  struct Case {
    int signal;
    const char* name;
    const char* onSignal;  // the child's trap
  } cases[] = {{SIGTERM, "TERM", "echo TERM > got; exit 0"},
               {SIGHUP, "HUP", "echo HUP > got; exit 0"},
               {SIGTERM, "TERM", ""}};  // ignored: killed
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.onSignal);
    fs::remove(dir / "got");
    fs::remove(dir / "child");
    {
      std::ofstream out(dir / "SETUP.EXE");
      out << "#!/bin/sh\ntrap '" << c.onSignal << "' " << c.name << "\necho $$ $PPID > child.tmp\nmv child.tmp child\n"
          << "while :; do sleep 0.1; done\n";
    }
    fs::permissions(dir / "SETUP.EXE", fs::perms::owner_all);
    Start("echo $? > quit.status; stty -g > tty.after; echo launcher ended; exec sleep 60");
    term->Keys({"Tab", "Enter"});
    ASSERT_TRUE(term->WaitFor([&] { return fs::exists(dir / "child"); })) << term->Screen();
    int child = 0, launcher = 0;
    std::istringstream(ReadFile(dir / "child")) >> child >> launcher;
    ASSERT_GT(launcher, 0);
    kill(launcher, c.signal);
    ASSERT_TRUE(term->WaitForText("launcher ended")) << term->Screen();
    EXPECT_EQ(Rstrip(ReadFile(dir / "quit.status")), std::to_string(128 + c.signal) + "\n");
    if (*c.onSignal) {
      EXPECT_EQ(ReadFile(dir / "got"), std::string(c.name) + "\n");
    }
    EXPECT_TRUE(term->WaitFor([&] { return kill(child, 0) != 0; })) << "child " << child << " still runs";
    EXPECT_EQ(Lines(ReadFile(dir / "tty.after")).at(0), TtyBefore());
    EXPECT_EQ(term->Format("#{alternate_on}"), "0");
    EXPECT_EQ(term->Format("#{cursor_flag}"), "1");
  }
}

TEST_F(LauncherE2E, TheSetupProgramAsTheChild) {
  const fs::path setup = fs::path(TORVA_STATION_DIR) / "SETUP.EXE";
  if (!fs::exists(setup)) GTEST_SKIP() << "no " << setup;
  fs::copy_file(setup, dir / "SETUP.EXE");
  Start();
  term->Keys({"Tab", "Enter"});
  ASSERT_TRUE(term->WaitFor([&] { return !ShowsMenu() && fs::exists(dir / "SETUP.CFG"); })) << term->Screen();
  term->Key("Escape");
  ExpectMenuBackAndWorking();
}

// A child that leaves the terminal's foreground to a group of its own that
// then ends (as a program that runs jobs of its own may): the launcher takes
// the foreground back as a shell does after a job, and the menu comes back.
TEST_F(LauncherE2E, AChildThatLeftTheForegroundToAGoneGroupGivesTheMenuBack) {
  {
    std::ofstream out(dir / "CONFIG.EXE");
    out << "#!/usr/bin/perl\nuse POSIX;\n$SIG{TTOU} = 'IGNORE';\nmy $pid = fork;\n"
        << "if ($pid == 0) { setpgid(0, 0); select(undef, undef, undef, 0.2); exit 0; }\nsetpgid($pid, $pid);\ntcsetpgrp(0, $pid);\n"
        << "waitpid($pid, 0);\nopen(my $f, '>', 'CONFIG.EXE.ran');\nprint $f tcgetpgrp(0), \"\\n\";\n";
  }
  fs::permissions(dir / "CONFIG.EXE", fs::perms::owner_all);
  Start();
  term->Keys({"Tab", "Tab", "Enter"});
  ASSERT_EQ(Ran("CONFIG.EXE").size(), 1u) << term->Screen();
  ExpectMenuBackAndWorking();
}

// Ctrl-Z in the setup program run from the launcher, then the shell's `bg`
// and `fg`: at the fg the setup program has the terminal again, repainted,
// and takes keys; its Esc brings the menu back. A plain `fg` as a control.
TEST_F(LauncherE2E, CtrlZBgAndFgGiveTheChildTheTerminalBack) {
  const fs::path setup = fs::path(TORVA_STATION_DIR) / "SETUP.EXE";
  if (!fs::exists(setup)) GTEST_SKIP() << "no " << setup;
  fs::copy_file(setup, dir / "SETUP.EXE");
  for (const auto& resume : std::vector<std::vector<std::string>>{{"fg"}, {"bg", "fg"}}) {
    SCOPED_TRACE(resume.back() + " after " + resume.front());
    fs::remove(dir / "SETUP.CFG");
    term = std::make_unique<tmux::Session>("env PS1='$ ' bash --norc --noprofile -i", dir.string());
    ASSERT_TRUE(term->WaitForText("$")) << term->Screen();
    term->Literal("./torvadesk");
    term->Key("Enter");
    ASSERT_TRUE(term->WaitFor([this] { return ShowsMenu(); })) << term->Screen();
    term->Keys({"Tab", "Enter"});
    ASSERT_TRUE(term->WaitForText("Call Sign:")) << term->Screen();
    term->Key("C-z");
    ASSERT_TRUE(term->WaitForText("Stopped")) << term->Screen();
    for (const std::string& command : resume) {
      term->Literal(command);
      term->Key("Enter");
    }
    ASSERT_TRUE(term->WaitFor([&] { return term->AlternateScreen() && term->Screen().find("Call Sign:") != std::string::npos; }))
        << term->Screen();
    term->Literal("Z");
    EXPECT_TRUE(term->WaitForText("ZQ0QQ")) << term->Screen();
    term->Key("Escape");
    ExpectMenuBackAndWorking();
    term->Key("BTab");
    ASSERT_TRUE(WaitForFocus(4));
    term->Key("Enter");
    ASSERT_TRUE(term->WaitFor([&] { return !term->AlternateScreen(); })) << term->Screen();
    term->Literal("echo LAUNCHER-$?");
    term->Key("Enter");
    EXPECT_TRUE(term->WaitForText("LAUNCHER-0")) << term->Screen();
  }
}

// Started with stderr closed, each program runs as it does with it: it
// shows its screen, takes keys, ends by its own key with its own status,
// and gives the terminal back as it found it.
TEST_F(LauncherE2E, WithStderrClosedBothProgramsRunAndRestoreTheTerminal) {
  const fs::path setup = fs::path(TORVA_STATION_DIR) / "SETUP.EXE";
  if (!fs::exists(setup)) GTEST_SKIP() << "no " << setup;
  fs::copy_file(setup, dir / "SETUP.EXE");
  struct Case {
    const char* program;
    const char* shown;
    std::vector<std::string> keys;  // to the end
    const char* status;
  } cases[] = {{"torvadesk", "QUIT", {"BTab", "Enter"}, "0"}, {"SETUP.EXE", "Call Sign:", {"Escape"}, "255"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    fs::remove(dir / "tty.after");
    term = std::make_unique<tmux::Session>(std::string("sh -c 'stty -g > tty.before; ./") + c.program +
                                               " 2>&-; echo $? > status; stty -g > tty.after; echo ENDED; exec sleep 60'",
                                           dir.string());
    ASSERT_TRUE(term->WaitForText(c.shown)) << term->Screen();
    term->Keys(c.keys);
    ASSERT_TRUE(term->WaitForText("ENDED")) << term->Screen();
    EXPECT_EQ(Rstrip(Lines(ReadFile(dir / "status")).at(0)), c.status);
    EXPECT_EQ(Lines(ReadFile(dir / "tty.after")).at(0), TtyBefore());
  }
}

// The first child of `parent` named `comm`, 0 while there is none.
pid_t ChildOf(pid_t parent, const std::string& comm) {
  const std::string p = std::to_string(parent);
  std::ifstream children("/proc/" + p + "/task/" + p + "/children");
  for (pid_t child; children >> child;)
    if (ReadFile("/proc/" + std::to_string(child) + "/comm") == comm + "\n") return child;
  return 0;
}

// The terminal closed while setup runs, under a shell that is not the
// launcher's process group's and passes no SIGHUP on: the shell dies, setup
// ends, and the terminal is gone for the launcher too (tcgetpgrp fails with
// EIO). The launcher ends as a hang-up ends it instead of looking for the
// foreground for ever. It is reaped here as this test's own orphan.
TEST_F(LauncherE2E, AHangUpDuringAChildEndsTheLauncher) {
  const fs::path setup = fs::path(TORVA_STATION_DIR) / "SETUP.EXE";
  if (!fs::exists(setup)) GTEST_SKIP() << "no " << setup;
  fs::copy_file(setup, dir / "SETUP.EXE");
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string where = dir.string();
  PtyChild shell([&] {
    if (chdir(where.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    execl("/bin/sh", "sh", "-c", "./torvadesk; :", static_cast<char*>(nullptr));
  });
  ASSERT_TRUE(shell.Started());
  pid_t launcher = 0, child = 0;
  std::string shown;
  const auto drain = [&shown](std::string_view bytes) { shown += bytes; };
  // Keys typed before the menu is up would go to the terminal's cooked line.
  ASSERT_TRUE(shell.ReadUntil([&] { return shown.find("QUIT") != std::string::npos; }, drain, 10s));
  launcher = ChildOf(shell.Pid(), "torvadesk");
  ASSERT_GT(launcher, 0);
  shell.Write("\t");
  shell.Write("\r");
  ASSERT_TRUE(shell.ReadUntil([&] { return (child = ChildOf(launcher, "SETUP.EXE")) > 0; }, drain, 10s));
  ASSERT_TRUE(shell.ReadUntil([&] { return fs::exists(dir / "SETUP.CFG"); }, drain, 10s));
  shell.HangUp();
  int status = 0;
  pid_t ended = 0;
  // Not this test's child (ECHILD) until the shell is gone; where the
  // launcher ends first, the dying shell may reap it, and it is just gone.
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    ended = waitpid(launcher, &status, WNOHANG);
    gone = ended == launcher || (ended < 0 && kill(launcher, 0) != 0 && errno == ESRCH);
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  if (!gone) kill(launcher, SIGKILL);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(gone) << "the launcher still ran 10 s after the hang-up";
  if (ended == launcher) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "status " << status;
  }
  EXPECT_NE(kill(child, 0), 0) << "setup still runs";
}

}  // namespace
}  // namespace launcher_test
