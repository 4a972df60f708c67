// The terminal front end to end: pcprobe in a real terminal (tmux, 80 x 25),
// keys typed with send-keys, the screen read back with capture-pane, and the
// terminal's state after every way out.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/keycodes.h"
#include "support/read_file.h"
#include "support/proc_stat.h"
#include "support/pty_child.h"
#include "support/tmux_session.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string kProbe = PCPROBE;
const std::string kLeaveCrashesToUs = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A scratch directory of its own per test.
class TempDir {
 public:
  TempDir() {
    char templ[] = "/tmp/torva-term-XXXXXX";
    path_ = mkdtemp(templ);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  std::string Script(const std::string& name, const std::string& body) const {
    const std::string file = *this / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    chmod(file.c_str(), 0755);
    return file;
  }

 private:
  std::filesystem::path path_;
};

// The words of `stty -a` output.
std::set<std::string> SttyWords(const std::string& stty) {
  std::istringstream in(stty);
  std::set<std::string> words;
  for (std::string w; in >> w;) words.insert(w);
  return words;
}

// A terminal as a shell leaves it: line editing, echo, signals, CR to NL.
void ExpectCooked(const std::string& stty) {
  const auto words = SttyWords(stty);
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost", "ixon"})
    EXPECT_EQ(words.count(flag), 1u) << flag << " in\n" << stty;
}

// Waits for pcprobe's count to reach `count` and gives its last key.
std::string KeyAfter(tmux::Session& s, long count) {
  const std::string prefix = "COUNT " + std::to_string(count) + " ";
  if (!s.WaitFor([&] {
        const auto rows = s.Capture();
        return rows.size() > 2 && rows[2].rfind(prefix, 0) == 0;
      }))
    return "no key " + std::to_string(count) + " on:\n" + s.Screen();
  return Trim(s.Capture()[1]);
}

std::string Word(std::uint16_t w) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "KEY %04X", w);
  return buf;
}

// One key as tmux names it, or as raw bytes; the word pcprobe must show.
struct KeyCase {
  std::string name;               // tmux key name, "" for raw bytes
  std::vector<unsigned char> raw;  // sent with send-keys -H
  std::uint16_t word;
};

TEST(TerminalFront, EveryKeyReachesTheProgramAsItsBiosWord) {
  const std::vector<KeyCase> cases = {
      {"Escape", {}, 0x011B},  {"M-x", {}, 0x2D00},      {"M-a", {}, 0x1E00},     {"M-1", {}, 0x7800},
      {"M-0", {}, 0x8100},     {"F1", {}, 0x3B00},       {"F2", {}, 0x3C00},      {"F3", {}, 0x3D00},
      {"F4", {}, 0x3E00},      {"F5", {}, 0x3F00},       {"F6", {}, 0x4000},      {"F7", {}, 0x4100},
      {"F8", {}, 0x4200},      {"F9", {}, 0x4300},       {"F10", {}, 0x4400},     {"F11", {}, 0x8500},
      {"F12", {}, 0x8600},     {"S-F1", {}, 0x5400},     {"BTab", {}, 0x0F00},    {"C-Left", {}, 0x73E0},
      {"C-Right", {}, 0x74E0}, {"KPEnter", {}, 0xE00D},  {"KP+", {}, 0x4E2B},     {"KP-", {}, 0x4A2D},
      {"Up", {}, 0x48E0},      {"Down", {}, 0x50E0},     {"Left", {}, 0x4BE0},    {"Right", {}, 0x4DE0},
      {"Home", {}, 0x47E0},    {"End", {}, 0x4FE0},      {"PPage", {}, 0x49E0},   {"NPage", {}, 0x51E0},
      {"IC", {}, 0x52E0},      {"DC", {}, 0x53E0},       {"C-Home", {}, 0x77E0},  {"C-End", {}, 0x75E0},
      {"C-PPage", {}, 0x84E0}, {"C-NPage", {}, 0x76E0},  {"BSpace", {}, 0x0E08},  {"Enter", {}, 0x1C0D},
      {"Tab", {}, 0x0F09},     {"C-a", {}, 0x1E01},      {"a", {}, 0x1E61},       {"Z", {}, 0x2C5A},
      {"C-F1", {}, 0x5E00},    {"M-F4", {}, 0x6B00},     {"S-F10", {}, 0x5D00},   {"M-Up", {}, 0x9800},
      {"C-Up", {}, 0x8DE0},    {"KP7", {}, 0x4737},      {"KP*", {}, 0x372A},     {"C-c", {}, 0x2E03},
      {"Escape", {}, 0x011B},
      // Forms tmux does not make here: application cursor mode, rxvt, the
      // Linux console, Backspace as ^H, UTF-8 text.
      {"", {0x1b, 'O', 'A'}, 0x48E0},
      {"", {0x1b, 'O', 'D'}, 0x4BE0},
      {"", {0x1b, '[', '7', '~'}, 0x47E0},
      {"", {0x1b, '[', '8', '~'}, 0x4FE0},
      {"", {0x1b, '[', '[', 'A'}, 0x3B00},
      {"", {0x1b, '[', '1', '1', '~'}, 0x3B00},
      {"", {0x08}, 0x0E08},
      {"", {0xc3, 0xa9}, 0x0082},
      {"", {0xe2, 0x95, 0x94}, 0x00C9},
  };
  tmux::Session s(kProbe);
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  long count = 0;
  for (const KeyCase& c : cases) {
    if (c.name.empty()) s.Hex(c.raw);
    else s.Key(c.name);
    EXPECT_EQ(KeyAfter(s, ++count), Word(c.word)) << (c.name.empty() ? "raw bytes" : c.name);
  }
  s.Key("C-q");
  // tmux may tell the pane dead a moment before it tells the status.
  ASSERT_TRUE(s.WaitFor([&] { return s.ExitStatus() != -1; })) << s.Screen();
  EXPECT_EQ(s.ExitStatus(), 0);
}

TEST(TerminalFront, LongPasteArrivesWithoutLoss) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += static_cast<char>('!' + (i * 7) % 94);
  std::uint32_t sum = 2166136261u;  // pcprobe's checksum of the words
  for (char c : text) sum = (sum ^ key::ForAscii(static_cast<unsigned char>(c))) * 16777619u;
  char expect[64];
  std::snprintf(expect, sizeof expect, "COUNT %zu SUM %08X", text.size(), sum);

  tmux::Session s(kProbe);
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Literal(text);
  EXPECT_TRUE(s.WaitForText(expect)) << s.Screen();

  // The same again as a bracketed paste: the doubled text, both checksums on.
  tmux::RunCapture({"tmux", "-L", s.Name(), "set-buffer", "-b", "p", "--", text});
  tmux::RunCapture({"tmux", "-L", s.Name(), "paste-buffer", "-p", "-b", "p", "-t", "S"});
  for (char c : text) sum = (sum ^ key::ForAscii(static_cast<unsigned char>(c))) * 16777619u;
  std::snprintf(expect, sizeof expect, "COUNT %zu SUM %08X", 2 * text.size(), sum);
  EXPECT_TRUE(s.WaitForText(expect)) << s.Screen();
}

TEST(TerminalFront, MouseReportingOnlyWithAHandler) {
  {
    tmux::Session s(kProbe);
    ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
    EXPECT_EQ(s.Format("#{mouse_button_flag}#{mouse_sgr_flag}"), "00");
  }
  tmux::Session s(kProbe + " --mouse");
  ASSERT_TRUE(s.WaitForText("MOUSE none")) << s.Screen();
  EXPECT_EQ(s.Format("#{mouse_button_flag}#{mouse_sgr_flag}"), "11");
  s.Hex({0x1b, '[', '<', '0', ';', '1', '0', ';', '5', 'M'});  // left press, column 10 row 5
  EXPECT_TRUE(s.WaitForText("MOUSE 02 9 4 N 1")) << s.Screen();
  s.Hex({0x1b, '[', '<', '3', '2', ';', '1', '2', ';', '5', 'M'});  // dragged on
  EXPECT_TRUE(s.WaitForText("MOUSE 01 11 4 N 2")) << s.Screen();
  s.Hex({0x1b, '[', '<', '0', ';', '1', '2', ';', '5', 'm'});
  EXPECT_TRUE(s.WaitForText("MOUSE 04 11 4 N 3")) << s.Screen();
  s.Hex({0x1b, '[', 'M', 0x22, 0x21 + 79, 0x21 + 24});  // X10 right press at the far corner
  EXPECT_TRUE(s.WaitForText("MOUSE 08 79 24 N 4")) << s.Screen();
  s.Hex({0x1b, '[', '<', '2', ';', '1', '5', '0', ';', '4', '0', 'm'});  // beyond the PC's screen
  EXPECT_TRUE(s.WaitForText("MOUSE 10 79 24 N 5")) << s.Screen();
  s.Key("C-q");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.Format("#{mouse_button_flag}#{mouse_sgr_flag}"), "00");
}

// pcprobe under a shell that looks at the terminal once it has ended.
struct Ending {
  const char* name;
  std::string args;
  std::string key;  // what ends it: a key, or a signal sent to it
  int signal;
  int status;       // as the shell sees it
};

TEST(TerminalFront, TerminalIsRestoredOnEveryWayOut) {
  const std::vector<Ending> endings = {
      {"return from main", "--status=3", "C-q", 0, 3},
      {"exit()", "--quit=exit --status=4", "C-q", 0, 4},
      {"SIGSEGV", "--quit=segv", "C-q", 0, 128 + SIGSEGV},
      {"abort()", "--quit=abort", "C-q", 0, 128 + SIGABRT},
      {"SIGTERM", "", "", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", "", "", SIGHUP, 128 + SIGHUP},
      {"SIGINT", "", "", SIGINT, 128 + SIGINT},
      // A handler the program had before the front's takes the signal once
      // the terminal is restored.
      {"SIGSEGV to the program's handler", "--quit=segv --handler", "C-q", 0, 70},
      {"SIGTERM to the program's handler", "--handler", "", SIGTERM, 70},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    TempDir dir;
    // A sanitizer's own crash handlers would end the program before ours
    // restores the terminal: leave the crash signals to the program.
    const std::string script = "echo BEFORE; ASAN_OPTIONS=$ASAN_OPTIONS:" + kLeaveCrashesToUs + " " + kProbe +
                               " " + e.args + "; echo $? > " + dir / "status" +
                               "; stty -a > " + dir / "stty" + "; echo AFTER; exec sleep 60";
    tmux::Session s("sh -c " + Quote(script));
    ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
    EXPECT_TRUE(s.AlternateScreen());
    EXPECT_FALSE(s.CursorVisible());
    if (e.signal != 0) {
      const int pid = ChildNamed(s.PanePid(), "pcprobe");
      ASSERT_GT(pid, 0);
      kill(pid, e.signal);
    } else {
      s.Key(e.key);
    }
    ASSERT_TRUE(s.WaitForText("AFTER")) << s.Screen();
    EXPECT_FALSE(s.AlternateScreen());
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(ReadFile(dir / "status"), std::to_string(e.status) + "\n");
    ExpectCooked(ReadFile(dir / "stty"));
    // The normal screen is as it was, with the program's screen gone.
    EXPECT_NE(s.Screen().find("BEFORE"), std::string::npos) << s.Screen();
    EXPECT_EQ(s.Screen().find("PREVIOUS HANDLER") != std::string::npos, e.status == 70) << s.Screen();
    EXPECT_EQ(s.Screen().find("PCPROBE"), std::string::npos) << s.Screen();
  }
}

// Under the sanitizer build, its own crash handler was there before the
// front's: the crash restores the terminal, then the sanitizer reports the
// fault itself, at the faulting address.
TEST(TerminalFront, TheSanitizersReportOfACrashSurvivesTheRestore) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "not a sanitizer build";
#endif
  TempDir dir;
  const std::string script = "echo BEFORE; " + kProbe + " --quit=segv 2> " + dir / "err" + "; echo $? > " +
                             dir / "status" + "; stty -a > " + dir / "stty" + "; echo AFTER; exec sleep 60";
  tmux::Session s("sh -c " + Quote(script));
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Key("C-q");
  ASSERT_TRUE(s.WaitForText("AFTER")) << s.Screen();
  EXPECT_FALSE(s.AlternateScreen());
  ExpectCooked(ReadFile(dir / "stty"));
  EXPECT_NE(ReadFile(dir / "err").find("AddressSanitizer: SEGV on unknown address 0x000000000010"), std::string::npos)
      << ReadFile(dir / "err");
}

// A signal the program was started with ignored (nohup, a shell's trap '')
// stays ignored: the program neither ends nor leaves its screen.
TEST(TerminalFront, SignalsStartedIgnoredStayIgnored) {
  tmux::Session s("sh -c " + Quote("trap '' HUP TERM; " + kProbe + "; echo AFTER $?; exec sleep 60"));
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  const int pid = ChildNamed(s.PanePid(), "pcprobe");
  ASSERT_GT(pid, 0);
  kill(pid, SIGHUP);
  kill(pid, SIGTERM);
  s.Key("x");
  EXPECT_EQ(KeyAfter(s, 1), Word(0x2D78));
  EXPECT_TRUE(s.AlternateScreen());
  s.Key("C-q");
  EXPECT_TRUE(s.WaitForText("AFTER 0")) << s.Screen();
}

TEST(TerminalFront, StderrIsHeldUntilTheScreenIsDown) {
  TempDir dir;
  const std::string script = kProbe + " --stderr=HELD-MESSAGE; echo AFTER; exec sleep 60";
  tmux::Session s("sh -c " + Quote(script));
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Key("x");
  ASSERT_EQ(KeyAfter(s, 1), Word(0x2D78));
  EXPECT_EQ(s.Screen().find("HELD-MESSAGE"), std::string::npos) << s.Screen();
  s.Key("C-q");
  ASSERT_TRUE(s.WaitForText("AFTER")) << s.Screen();
  EXPECT_NE(s.Screen().find("HELD-MESSAGE"), std::string::npos) << s.Screen();
}

TEST(TerminalFront, NeedsATerminal) {
  // Without any terminal: stdin from /dev/null, stdout and stderr pipes.
  int err[2], out[2];
  ASSERT_EQ(pipe(err), 0);
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // no controlling terminal either
  char* argv[] = {const_cast<char*>(kProbe.c_str()), nullptr};
  pid_t pid;
  const int spawned = posix_spawn(&pid, kProbe.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ASSERT_EQ(spawned, 0);
  close(err[1]);
  close(out[1]);
  std::string message, output;
  char buf[512];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) message.append(buf, static_cast<std::size_t>(n));
  while ((n = read(out[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(message, "pcprobe: needs a terminal: standard input is not a terminal\n");
  EXPECT_EQ(output, "");  // no escape sequence went anywhere

  // In a terminal with stdout redirected: the terminal is left alone.
  TempDir dir;
  const std::string script = kProbe + " > " + dir / "out" + " 2> " + dir / "err" + "; echo $? > " + dir / "status" +
                             "; stty -a > " + dir / "stty" + "; echo AFTER; exec sleep 60";
  tmux::Session s("sh -c " + Quote(script));
  ASSERT_TRUE(s.WaitForText("AFTER")) << s.Screen();
  EXPECT_EQ(ReadFile(dir / "status"), "1\n");
  EXPECT_EQ(ReadFile(dir / "err"), "pcprobe: needs a terminal: standard output is not a terminal\n");
  EXPECT_EQ(ReadFile(dir / "out"), "");
  EXPECT_FALSE(s.AlternateScreen());
  ExpectCooked(ReadFile(dir / "stty"));
}

TEST(TerminalFront, ChildProgramsGetTheTerminalAndGiveItBack) {
  TempDir dir;
  const std::string reader = dir.Script("reader", "echo CHILD-ASKS; read line; echo \"GOT $line\" > " + dir / "got");
  const std::string killer = dir.Script("killer", "kill -KILL $$");

  // A full-screen program of ours as the child.
  {
    tmux::Session s(kProbe + " --label=PARENT --child=" + kProbe);
    ASSERT_TRUE(s.WaitForText("PARENT")) << s.Screen();
    s.Key("C-r");
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().find("READY") != std::string::npos &&
                                       s.Screen().find("PARENT") == std::string::npos; }))
        << s.Screen();
    s.Key("x");
    EXPECT_EQ(KeyAfter(s, 1), Word(0x2D78));
    s.Key("C-q");
    ASSERT_TRUE(s.WaitForText("CHILD 0")) << s.Screen();
    EXPECT_NE(s.Screen().find("PARENT"), std::string::npos);
    EXPECT_TRUE(s.AlternateScreen());
    s.Key("y");
    EXPECT_EQ(KeyAfter(s, 1), Word(0x1579));
  }
  // A plain child reads a line in cooked mode; the parent is back in raw mode.
  {
    tmux::Session s(kProbe + " --label=PARENT --child=" + reader);
    ASSERT_TRUE(s.WaitForText("PARENT")) << s.Screen();
    s.Key("C-r");
    ASSERT_TRUE(s.WaitForText("CHILD-ASKS")) << s.Screen();
    EXPECT_FALSE(s.AlternateScreen());
    s.Literal("hello");
    s.Key("Enter");
    ASSERT_TRUE(s.WaitForText("CHILD 0")) << s.Screen();
    EXPECT_EQ(ReadFile(dir / "got"), "GOT hello\n");
    EXPECT_TRUE(s.AlternateScreen());
    s.Key("z");  // one key, no Enter: raw mode
    EXPECT_EQ(KeyAfter(s, 1), Word(0x2C7A));
  }
  // A child killed by a signal.
  {
    tmux::Session s(kProbe + " --label=PARENT --child=" + killer);
    ASSERT_TRUE(s.WaitForText("PARENT")) << s.Screen();
    s.Key("C-r");
    ASSERT_TRUE(s.WaitForText("CHILD 137")) << s.Screen();
    EXPECT_TRUE(s.AlternateScreen());
    s.Key("z");
    EXPECT_EQ(KeyAfter(s, 1), Word(0x2C7A));
  }
}

TEST(TerminalFront, ReplacingTheProgramRestoresTheTerminalFirst) {
  TempDir dir;
  const std::string next = dir.Script("next", "stty -a > " + dir / "stty" + "; echo REPLACED; exec sleep 60");
  {
    tmux::Session s(kProbe + " --replace=" + next);
    ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
    s.Key("C-e");
    ASSERT_TRUE(s.WaitForText("REPLACED")) << s.Screen();
    EXPECT_FALSE(s.AlternateScreen());
    EXPECT_TRUE(s.CursorVisible());
    ExpectCooked(ReadFile(dir / "stty"));
  }
  {
    tmux::Session s(kProbe + " --replace=" + dir / "missing");
    ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
    s.Key("C-e");
    ASSERT_TRUE(s.WaitForText("REPLACE FAILED -1")) << s.Screen();
    EXPECT_TRUE(s.AlternateScreen());
    s.Key("z");
    EXPECT_EQ(KeyAfter(s, 1), Word(0x2C7A));
  }
}

TEST(TerminalFront, SuspendAndResumeRepaint) {
  // A shell with job control, as when Ctrl-Z stops a program: it looks at the
  // terminal while pcprobe is stopped and resumes it when told to.
  TempDir dir;
  const std::string script = "set -m; " + kProbe + "; echo STOPPED; stty -a > " + dir / "stty" +
                             "; read line; fg; echo AFTER $?; exec sleep 60";
  tmux::Session s("sh -c " + Quote(script));
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Key("x");
  ASSERT_EQ(KeyAfter(s, 1), Word(0x2D78));
  const int pid = ChildNamed(s.PanePid(), "pcprobe");
  ASSERT_GT(pid, 0);
  kill(pid, SIGTSTP);
  ASSERT_TRUE(s.WaitForText("STOPPED")) << s.Screen();
  EXPECT_FALSE(s.AlternateScreen());
  EXPECT_TRUE(s.CursorVisible());
  ASSERT_TRUE(s.WaitFor([&] { return !ReadFile(dir / "stty").empty(); }));
  ExpectCooked(ReadFile(dir / "stty"));
  s.Key("Enter");  // the shell's fg continues it
  ASSERT_TRUE(s.WaitFor([&] { return s.AlternateScreen(); }));
  // Whatever the alternate screen held, the resume paints all of it.
  EXPECT_TRUE(s.WaitForText("KEY 2D78")) << s.Screen();
  EXPECT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Key("y");
  EXPECT_EQ(KeyAfter(s, 2), Word(0x1579));
  s.Key("C-q");
  EXPECT_TRUE(s.WaitForText("AFTER 0")) << s.Screen();
}

// Ctrl-Z, bg and fg from an interactive shell. In the background the program
// leaves the terminal to the shell, also when told to continue or resized
// there: it neither draws nor changes modes, and is not stopped for trying.
// In the foreground again it takes the terminal back, repaints in full and
// takes single keys.
TEST(TerminalFront, CtrlZBgAndFgFromAnInteractiveShell) {
  for (const std::string args : {"", " --poll"}) {
    SCOPED_TRACE(args);
    tmux::Session s("env PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(s.WaitForText("$")) << s.Screen();
    s.Literal(kProbe + args);
    s.Key("Enter");
    ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
    s.Key("x");
    ASSERT_EQ(KeyAfter(s, 1), Word(0x2D78));
    const int pid = ChildNamed(s.PanePid(), "pcprobe");
    ASSERT_GT(pid, 0);
    s.Key("C-z");
    ASSERT_TRUE(s.WaitForText("Stopped")) << s.Screen();
    EXPECT_FALSE(s.AlternateScreen());
    s.Literal("bg");
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor([&] { return ReadProcStat(pid).state != 'T'; })) << s.Screen();
    kill(pid, SIGCONT);
    kill(pid, SIGWINCH);
    s.Literal("jobs; printf 'JOBS-%s\\n' LISTED");
    s.Key("Enter");
    ASSERT_TRUE(s.WaitForText("JOBS-LISTED")) << s.Screen();
    EXPECT_NE(s.Screen().find("Running"), std::string::npos) << s.Screen();
    EXPECT_FALSE(s.WaitFor([&] { return s.AlternateScreen() || ReadProcStat(pid).state == 'T'; }, 500ms)) << s.Screen();
    EXPECT_EQ(s.Screen().find("PCPROBE"), std::string::npos) << s.Screen();
    s.Literal("fg");
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor([&] { return s.AlternateScreen(); })) << s.Screen();
    EXPECT_TRUE(s.WaitForText("KEY 2D78")) << s.Screen();
    EXPECT_TRUE(s.WaitForText("READY")) << s.Screen();
    s.Key("y");  // one key, no Enter: raw mode
    EXPECT_EQ(KeyAfter(s, 2), Word(0x1579));
    s.Key("C-q");
    EXPECT_TRUE(s.WaitFor([&] { return !s.AlternateScreen(); })) << s.Screen();
  }
}

// Ctrl-Z where nothing could resume the program: it leads its own session
// (tmux runs it as the pane's process, as `tmux new` or `ssh -t` do), so
// its process group is orphaned and the kernel would throw the stop away.
// The key is the program's, as on the PC, and the terminal never leaves raw
// mode, so a ^C typed right after is a key too, not a SIGINT.
TEST(TerminalFront, CtrlZWhereNothingCanResumeIsAKey) {
  tmux::Session s(kProbe);
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Keys({"C-z", "C-c"});
  EXPECT_EQ(KeyAfter(s, 2), Word(0x2E03));
  EXPECT_NE(s.Screen().find("2C1A 2E03"), std::string::npos) << s.Screen();
  EXPECT_TRUE(s.AlternateScreen());
  s.Key("C-q");
  ASSERT_TRUE(s.WaitFor([&] { return s.ExitStatus() != -1; })) << s.Screen();
  EXPECT_EQ(s.ExitStatus(), 0);
}

// The /proc/N/stat files a program under strace opened, as its log gives them.
int StatsOpened(const std::string& log) {
  std::istringstream trace(log);
  int opened = 0;
  for (std::string line; std::getline(trace, line);)
    if (line.find("\"/proc/") != std::string::npos && line.find("/stat\"") != std::string::npos) ++opened;
  return opened;
}

// Whether a stop can be resumed is told without a look at every process:
// under a parent of its own group (here strace, under the pane's sh, which
// leads the session) a program of the front reads no /proc/N/stat at all
// from its start to its end; and Ctrl-Z is still a key there, its group
// being orphaned.
TEST(TerminalFront, WhetherAStopCanBeResumedReadsNoOtherProcess) {
  const std::string station = TORVA_STATION_DIR;
  const struct {
    std::string program;
    const char* shown;
    std::vector<std::string> keys;
    const char* keysShown;  // what the keys leave on the screen
    std::vector<std::string> quit;
  } cases[] = {{kProbe, "READY", {"C-z", "C-c"}, "2C1A 2E03", {"C-q"}},
               {station + "/SETUP.EXE", "Call Sign:", {"z"}, "ZQ0QQ", {"Escape"}},
               {station + "/torvadesk", "QUIT", {}, "QUIT", {"BTab", "Enter"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    tmux::Session s("strace -f -e trace=open,openat -o " + dir / "trace" + " " + c.program, dir.path().string());
    ASSERT_TRUE(s.WaitForText(c.shown)) << s.Screen();
    if (!c.keys.empty()) s.Keys(c.keys);
    EXPECT_TRUE(s.WaitForText(c.keysShown)) << s.Screen();
    s.Keys(c.quit);
    ASSERT_TRUE(s.WaitFor([&] { return s.ExitStatus() != -1; })) << s.Screen();
    EXPECT_EQ(StatsOpened(ReadFile(dir / "trace")), 0) << ReadFile(dir / "trace");
  }
}

// Started by a shell without job control (sh -c) from one with it, the
// program shares the process group of that sh, whose parent can resume
// them both: Ctrl-Z stops it. (The sh stops at once, so bash may write its
// "Stopped" before the program has left the alternate screen: the stop
// itself is what is looked for.)
TEST(TerminalFront, CtrlZStopsWhereAShellOfTheSessionCanResume) {
  tmux::Session s("env PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(s.WaitForText("$")) << s.Screen();
  s.Literal("sh -c " + Quote(kProbe + "; echo ENDED"));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  const int pid = ChildNamed(ChildNamed(s.PanePid(), "sh"), "pcprobe");
  ASSERT_GT(pid, 0);
  s.Key("C-z");
  ASSERT_TRUE(s.WaitFor([&] { return ReadProcStat(pid).state == 'T' && !s.AlternateScreen(); })) << s.Screen();
  s.Literal("fg");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor([&] { return s.AlternateScreen(); })) << s.Screen();
  EXPECT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Key("y");
  EXPECT_EQ(KeyAfter(s, 1), Word(0x1579));
  s.Key("C-q");
  EXPECT_TRUE(s.WaitForText("ENDED")) << s.Screen();
}

// The pane's rows [top, top + rows) from column left, `cols` wide.
std::vector<std::string> Window(const std::vector<std::string>& pane, int top, int left, int rows, int cols) {
  std::vector<std::string> out;
  for (int r = top; r < top + rows && r < static_cast<int>(pane.size()); ++r)
    out.push_back(pane[r].substr(std::min<std::size_t>(left, pane[r].size()), cols));
  return out;
}

// xterm repeats any glyph, tmux ASCII alone: under xterm's entry in a tmux
// pane, a run of one glyph of UTF-8 is written whole.
TEST(TerminalFront, ARunOfOneGlyphShowsUnderXtermsEntryInATmuxPane) {
  tmux::Session s(kProbe + " --label=\"$(printf '\\315%.0s' 1 2 3 4 5 6 7 8 9 10)\"", "", "xterm-256color");
  EXPECT_TRUE(s.WaitForText("PCPROBE ══════════")) << s.Screen();
}

TEST(TerminalFront, TheScreenFitsTheWindowAndWaitsWhileItCannot) {
  tmux::Session s(kProbe + " --mouse", "", "xterm", 100, 30);
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  // Centred: two rows and ten columns of margin before it.
  auto rows = s.Capture();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(Trim(rows[2]), std::string(10, ' ') + "PCPROBE");
  EXPECT_EQ(rows[26].rfind(std::string(10, ' ') + "╔══╗", 0), 0u) << s.Screen();
  for (int r : {0, 1, 27, 28, 29}) EXPECT_EQ(Trim(rows[r]), "") << "row " << r;
  for (const std::string& row : rows) EXPECT_EQ(Trim(row.substr(0, 10)), "");
  // Mouse reports in page cells; in the margin only a release is the program's.
  s.Hex({0x1b, '[', '<', '0', ';', '2', '0', ';', '7', 'M'});  // left press on column 19, row 6
  EXPECT_TRUE(s.WaitForText("MOUSE 02 9 4 N 1")) << s.Screen();
  s.Hex({0x1b, '[', '<', '0', ';', '3', ';', '3', 'M'});  // a press in the margin
  s.Hex({0x1b, '[', '<', '0', ';', '9', '5', ';', '3', '0', 'm'});  // a release in the far corner
  EXPECT_TRUE(s.WaitForText("MOUSE 04 79 24 N 2")) << s.Screen();
  const std::vector<std::string> page = Window(s.Capture(), 2, 10, 25, 80);

  // One row short: the top rows, where the cursor is.
  s.Resize(80, 24);
  ASSERT_TRUE(s.WaitFor([&] { return Trim(s.Capture()[0]) == "PCPROBE"; })) << s.Screen();
  EXPECT_EQ(s.Screen().find("READY"), std::string::npos);

  // Too small: the notice, centred, and the program waits; what is typed meanwhile is dropped.
  s.Resize(60, 20);
  ASSERT_TRUE(s.WaitForText("needs 80 x 25, this terminal is 60 x 20")) << s.Screen();
  rows = s.Capture();
  EXPECT_EQ(Trim(rows[9]), std::string(10, ' ') + "needs 80 x 25, this terminal is 60 x 20");
  EXPECT_EQ(s.Screen().find("PCPROBE"), std::string::npos);
  s.Key("y");
  s.Literal("abc");
  s.Hex({0x1b, '[', '<', '0', ';', '1', '0', ';', '5', 'M'});
  s.Resize(60, 21);  // the keys were read by the time it follows this
  ASSERT_TRUE(s.WaitForText("needs 80 x 25, this terminal is 60 x 21")) << s.Screen();

  // Large enough again: the screen as it was, and the program goes on.
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitFor([&] { return s.Capture() == page; })) << s.Screen();
  s.Key("z");
  EXPECT_EQ(KeyAfter(s, 1), Word(0x2C7A));
}

// Autowrap left off by what ran before (a program before this one, or a
// child program) under entries that have no string for it (tmux's and
// screen's): the screen is the same as with it on, and it is on again after.
TEST(TerminalFront, AutowrapLeftOffChangesNothing) {
  TempDir dir;
  const std::string offAndRead = dir.Script("off", "printf '\\033[?7l'; echo CHILD-ASKS; read line");
  struct WrapCase {
    std::string term;
    bool byChild;
  };
  for (const WrapCase& c : {WrapCase{"tmux-256color", false}, WrapCase{"screen", false},
                            WrapCase{"screen-256color", false}, WrapCase{"tmux-256color", true}}) {
    SCOPED_TRACE(c.term + (c.byChild ? ", by a child" : ", before the start"));
    std::vector<std::string> shown;
    {
      tmux::Session s(kProbe, "", c.term);
      ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
      shown = s.Capture();
    }
    const std::string probe = kProbe + " --child=" + offAndRead;
    tmux::Session s(c.byChild ? probe : "sh -c " + Quote("printf '\\033[?7l'; exec " + probe), "", c.term);
    ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
    if (c.byChild) {
      s.Key("C-r");
      ASSERT_TRUE(s.WaitForText("CHILD-ASKS")) << s.Screen();
      EXPECT_EQ(s.Format("#{wrap_flag}"), "0");
      s.Key("Enter");
      ASSERT_TRUE(s.WaitForText("CHILD 0")) << s.Screen();
      shown[4] = s.Capture()[4];
    }
    EXPECT_TRUE(s.WaitFor([&] { return s.Capture() == shown; }, 3s)) << s.Screen();
    s.Key("C-q");
    ASSERT_TRUE(s.WaitForExit()) << s.Screen();
    EXPECT_EQ(s.Format("#{wrap_flag}"), "1");
  }
}

TEST(TerminalFront, TheScreenFitsTheWindowAsItIsAfterAChild) {
  TempDir dir;
  const std::string reader = dir.Script("reader", "echo CHILD-ASKS; read line");
  tmux::Session s(kProbe + " --child=" + reader);
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Key("C-r");
  ASSERT_TRUE(s.WaitForText("CHILD-ASKS")) << s.Screen();
  s.Resize(100, 30);
  ASSERT_TRUE(s.WaitFor([&] { return s.Format("#{pane_width}") == "100"; }));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor([&] { return s.Capture()[6].find("CHILD 0") == 10; })) << s.Screen();
  EXPECT_EQ(Trim(s.Capture()[2]), std::string(10, ' ') + "PCPROBE");
}

TEST(TerminalFront, TruecolorOnlyWhereTheTerminalAnnouncesIt) {
  for (const char* colorterm : {"truecolor", "24bit", "", "256color"}) {
    SCOPED_TRACE(colorterm);
    tmux::Session s("env COLORTERM=" + std::string(colorterm) + " " + kProbe);
    ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
    std::string sgr;
    for (const std::string& row : s.Capture(true)) sgr += row;
    const bool rgb = sgr.find("38;2;") != std::string::npos;
    EXPECT_EQ(rgb, std::string(colorterm) == "truecolor" || std::string(colorterm) == "24bit");
    if (rgb) {
      EXPECT_NE(sgr.find("48;2;0;0;170m"), std::string::npos) << sgr;  // VGA blue behind the title
    }
  }
}

TEST(TerminalFront, TheSpeakerRingsTheBell) {
  tmux::Session s(kProbe);
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  s.Key("x");
  ASSERT_EQ(KeyAfter(s, 1), Word(0x2D78));
  EXPECT_EQ(s.Format("#{window_bell_flag}"), "0");
  s.Key("C-b");  // speaker on
  ASSERT_EQ(KeyAfter(s, 2), Word(0x3002));
  EXPECT_TRUE(s.WaitFor([&] { return s.Format("#{window_bell_flag}") == "1"; }));
}

// pcprobe on a pty of our own, read without tmux in between.
class PtyProbe {
 public:
  PtyProbe()
      : pty_([] {
          setenv("TERM", "xterm", 1);
          execl(kProbe.c_str(), kProbe.c_str(), static_cast<char*>(nullptr));
        }) {}
  bool Started() const { return pty_.Started(); }
  void Write(const std::string& bytes) { pty_.Write(bytes); }
  // Reads what the program writes until `text` shows up in it.
  bool ReadUntil(const std::string& text, std::chrono::milliseconds timeout = 10s) {
    const bool shown = pty_.ReadUntil([&] { return output_.find(text) != std::string::npos; },
                                      [&](std::string_view bytes) { output_.append(bytes); }, timeout);
    if (shown) output_.clear();
    return shown;
  }

 private:
  PtyChild pty_;
  std::string output_;
};

TEST(TerminalFront, LoneEscArrivesAfterAShortQuietTime) {
  PtyProbe probe;
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.ReadUntil("READY"));
  double slowest = 0;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    probe.Write("\x1b");
    ASSERT_TRUE(probe.ReadUntil("011B"));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, ms);
    probe.Write("x");  // a different last key, so that the next ESC shows anew
    ASSERT_TRUE(probe.ReadUntil("2D78"));
  }
  std::printf("lone ESC shown after at most %.1f ms\n", slowest);
  // The quiet time itself is 30 ms; the rest is scheduling on a busy machine.
  EXPECT_LT(slowest, 500.0);
  EXPECT_GE(slowest, 25.0);  // it did wait for the quiet time
}

// Runs a program on a pty of its own in `dir`, TERM as given (nullptr:
// unset) and stderr to a pipe; what it wrote to the terminal and to stderr,
// and its exit status.
struct PtyRun {
  std::string terminal, stderrText;
  int status = -1;
};
PtyRun RunOnPty(const std::string& program, const char* term, const std::string& dir) {
  PtyRun run;
  int err[2];
  if (pipe(err) != 0) return run;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    dup2(err[1], STDERR_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (term != nullptr) setenv("TERM", term, 1);
    else unsetenv("TERM");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (bool open = true; open && std::chrono::steady_clock::now() < deadline;) {
    pollfd p[2] = {{master, POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(p, 2, 100) <= 0) continue;
    char buf[4096];
    if (p[0].revents) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) run.terminal.append(buf, static_cast<std::size_t>(n));
      else open = false;  // EIO once the child is gone
    }
    if (p[1].revents & POLLIN) {
      const ssize_t n = read(err[0], buf, sizeof buf);
      if (n > 0) run.stderrText.append(buf, static_cast<std::size_t>(n));
    }
  }
  char buf[4096];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) run.stderrText.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

struct RefusalCase {
  const char* term;  // nullptr: unset
  const char* says;
};

TEST(TerminalFront, RefusesATerminalItCannotUseBeforeTouchingIt) {
  const RefusalCase cases[] = {
      {"dumb", "TERM=dumb cannot place the cursor"},
      {nullptr, "TERM is not set"},
      {"no-such-terminal", "TERM=no-such-terminal is not in the terminfo database"},
  };
  const std::string setup = std::string(TORVA_STATION_DIR) + "/SETUP.EXE";
  for (const RefusalCase& c : cases) {
    for (const std::string& program : {kProbe, setup}) {
      SCOPED_TRACE(program + " with TERM " + (c.term ? c.term : "unset"));
      TempDir dir;
      const PtyRun run = RunOnPty(program, c.term, dir.path().string());
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.terminal, "") << "nothing reaches the terminal";
      EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
      // The setup program's messages all give the name it is installed under.
      if (program == setup) {
        EXPECT_EQ(run.stderrText.rfind("SETUP.EXE: cannot use this terminal: ", 0), 0u) << run.stderrText;
      }
      EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
      EXPECT_FALSE(std::filesystem::exists(dir / "SETUP.CFG")) << "the program did not run";
    }
  }
}

// The Linux console has no alternate screen: the last frame stays (tmux
// writes its own line over the cursor's row; exit_screen_test holds the
// cursor, with the real programs).
TEST(TerminalFront, WithoutAnAlternateScreenTheLastScreenStays) {
  tmux::Session s(kProbe, "", "linux");
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  s.Key("x");
  ASSERT_EQ(KeyAfter(s, 1), Word(0x2D78));
  s.Key("C-q");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_NE(s.Screen().find("KEY 2D78"), std::string::npos) << s.Screen();
  EXPECT_NE(s.Screen().find("READY"), std::string::npos) << s.Screen();
}

void MeasureIdle(const std::string& args) {
  tmux::Session s(kProbe + args);
  ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
  const int pid = s.PanePid();
  const long before = ReadProcStat(pid).cpuTicks;
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(5s);  // the measurement itself: five idle seconds
  const long ticks = ReadProcStat(pid).cpuTicks - before;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double percent = 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  std::printf("idle CPU%s: %.2f %% of one core over %.1f s\n", args.c_str(), percent, seconds);
  testing::Test::RecordProperty("idle_cpu_percent", std::to_string(percent));
  EXPECT_LT(percent, 10.0);
  s.Key("x");  // still awake
  EXPECT_EQ(KeyAfter(s, 1), Word(0x2D78));
}

TEST(TerminalFront, IdleBlockingReadUsesNoCpu) { MeasureIdle(""); }
TEST(TerminalFront, IdlePeekLoopUsesNoCpu) { MeasureIdle(" --poll"); }

}  // namespace
