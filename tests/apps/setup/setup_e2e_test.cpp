// SETUP.EXE itself in a real terminal (tmux, 80 x 25), in a station
// directory of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "setup_fixture.h"
#include "support/tmux_session.h"

namespace {

const std::string kSetup = std::string(TORVA_STATION_DIR) + "/SETUP.EXE";
const std::string kLauncher = std::string(TORVA_STATION_DIR) + "/torvadesk";

class SetupE2E : public StationDir {
 protected:
  // Waits for a text; false, with a failure that shows the screen, when it
  // does not come.
  [[nodiscard]] bool Shows(const char* text) {
    const bool shown = term->WaitForText(text);
    if (!shown) ADD_FAILURE() << term->Screen();
    return shown;
  }
  // Starts the program; false when its form does not show.
  [[nodiscard]] bool Start() {
    term.emplace(kSetup, dir.string());
    return Shows("Call Sign:");
  }
  // Starts the launcher beside a copy of the program; false when its menu
  // does not show.
  [[nodiscard]] bool StartLauncher() {
    std::filesystem::copy_file(kSetup, dir / "SETUP.EXE");
    std::filesystem::copy_file(kLauncher, dir / "torvadesk");
    term.emplace((dir / "torvadesk").string(), dir.string());
    return Shows("OnLine");
  }
  // Chooses the program on the launcher's menu; false when its form does not
  // show.
  [[nodiscard]] bool ChooseSetup() {
    term->Key("Down");
    term->Key("Enter");
    return Shows("Call Sign:");
  }
  bool CursorAt(int col, int row) {
    const std::string want = std::to_string(col) + "," + std::to_string(row);
    return term->WaitFor([&] { return term->Format("#{cursor_x},#{cursor_y}") == want; });
  }
  int Ended() {
    int status = -1;
    EXPECT_TRUE(term->WaitFor([&] { return (status = term->ExitStatus()) != -1; })) << term->Screen();
    return status;
  }

  // Types "new" over the call sign and saves.
  void TypeNewAndSave() {
    term->Literal("new");
    EXPECT_TRUE(term->WaitForText("NEW")) << term->Screen();
    term->Key("F10");
  }
  // Starts the program under strace with the options given (its log in
  // strace.log); false when its form does not show.
  [[nodiscard]] bool StartTraced(const std::string& options) {
    StartTracedNoWait(options);
    return Shows("Call Sign:");
  }
  // LeakSanitizer cannot run under ptrace: in a sanitizer build it would
  // end the traced program with status 1 at its exit.
  void StartTracedNoWait(const std::string& options) {
    term.emplace("strace -f -o strace.log -E ASAN_OPTIONS=detect_leaks=0 " + options + " " + kSetup, dir.string());
  }
  // The traced program's pid once strace has stopped it (the option that
  // stops it at its first fsync: kStopAtTheFirstSync); 0 when it does not
  // stop.
  int StoppedPid() {
    int pid = 0;
    const bool stopped = term->WaitFor([&] {
      std::istringstream log(ReadFile("strace.log").value_or(""));
      for (std::string line; std::getline(log, line);)
        if (line.find("--- stopped by SIGSTOP ---") != std::string::npos) pid = std::stoi(line);
      return pid != 0;
    });
    if (!stopped) ADD_FAILURE() << ReadFile("strace.log").value_or("no strace.log") << term->Screen();
    return pid;
  }
  // The files beside SETUP.CFG, which only a save makes.
  std::vector<std::string> NewFiles() const { return OtherEntries({"SETUP.CFG", "strace.log"}); }

  std::optional<tmux::Session> term;
};

// The program stops (SIGSTOP) at its first fsync, the new file's: a save
// held with its new file in place, for as long as the test needs.
const std::string kStopAtTheFirstSync = "-e trace=fsync -e inject=fsync:signal=SIGSTOP:when=1";

// A tmpfs of one page mounted on a directory, filled up; unmounted at the end.
class FullFileSystem {
 public:
  explicit FullFileSystem(const std::filesystem::path& at) : at_(at) {
    std::filesystem::create_directory(at_);
    mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=4k") == 0;
    if (!mounted_) return;
    const int fd = open((at_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    full_ = errno == ENOSPC;
    close(fd);
  }
  ~FullFileSystem() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;
  bool ok() const { return mounted_ && full_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false, full_ = false;
};

TEST_F(SetupE2E, FirstRunCreatesTheDefaultsAndEscLeavesThem) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(term->WaitForText("QQ0QQ")) << term->Screen();
  EXPECT_EQ(ReadFile("SETUP.CFG"), "QQ0QQ\n4\n");
  const auto written = std::filesystem::last_write_time(dir / "SETUP.CFG");
  term->Literal("zz9");
  EXPECT_TRUE(term->WaitForText("ZZ9QQ")) << term->Screen();
  term->Key("Escape");
  EXPECT_EQ(Ended(), 255);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "QQ0QQ\n4\n");
  EXPECT_EQ(std::filesystem::last_write_time(dir / "SETUP.CFG"), written);
}

TEST_F(SetupE2E, LowerCaseCallSignShowsAndSavesCapitals) {
  WriteFile("SETUP.CFG", "\n2\n");
  ASSERT_TRUE(Start());
  term->Literal("dl1abc");
  EXPECT_TRUE(term->WaitForText("DL1ABC")) << term->Screen();
  EXPECT_EQ(term->Screen().find("dl1abc"), std::string::npos);
  term->Key("F10");
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "DL1ABC\n2\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

TEST_F(SetupE2E, ComPortRefusesLetters) {
  ASSERT_TRUE(Start());
  term->Key("Tab");
  ASSERT_TRUE(CursorAt(42, 15)) << term->Format("#{cursor_x},#{cursor_y}");
  term->Literal("ab-");
  term->Literal("1");
  ASSERT_TRUE(CursorAt(43, 15));  // only the digit moved the cursor
  term->Literal("c2");
  ASSERT_TRUE(CursorAt(44, 15));
  term->Key("F10");
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "QQ0QQ\n12\n");
}

TEST_F(SetupE2E, KeysMoveBetweenTheFields) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CursorAt(42, 11));
  const std::pair<const char*, int> moves[] = {{"Tab", 15}, {"BTab", 11}, {"Down", 15}, {"Up", 11},
                                               {"Enter", 15}, {"Enter", 11}, {"Up", 15}, {"Tab", 11}};
  for (const auto& [k, row] : moves) {
    term->Key(k);
    EXPECT_TRUE(CursorAt(42, row)) << k << " " << term->Format("#{cursor_x},#{cursor_y}");
  }
  term->Key("Escape");
  EXPECT_EQ(Ended(), 255);
}

// A save that fails shows why on the form's bottom row and waits for a key;
// then the program ends with status 1.
bool NoticeUntilAKey(tmux::Session& term, const std::string& reason) {
  const std::string notice = "SETUP.CFG not saved: " + reason;
  if (!term.WaitFor([&] { return term.Capture()[24].find(notice) != std::string::npos; })) {
    ADD_FAILURE() << term.Screen();
    return false;
  }
  EXPECT_NE(term.Screen().find("Call Sign:"), std::string::npos);  // on the form
  EXPECT_EQ(term.Format("#{pane_dead}"), "0") << "it waits for the key";
  term.Key("Enter");
  return true;
}

TEST_F(SetupE2E, FailedSaveKeepsTheOldFileAndSaysWhyAfterTheRestore) {
  std::filesystem::create_directory(dir / "SETUP.CFG");
  WriteFile("SETUP.CFG/old", "kept");
  // A shell around the program keeps the pane open after it ends, so that
  // what it wrote last is still read, and prints its status.
  term.emplace("sh -c '\"$0\"; echo \"status $?\"; exec sleep 60' " + kSetup, dir.string());
  ASSERT_TRUE(term->WaitForText("Call Sign:")) << term->Screen();
  term->Literal("X");
  term->Key("F10");
  ASSERT_TRUE(NoticeUntilAKey(*term, "Is a directory"));
  ASSERT_TRUE(term->WaitForText("status 1")) << term->Screen();
  const std::string screen = term->Screen();
  const std::size_t line = screen.find("SETUP.EXE: SETUP.CFG not saved: Is a directory\n");
  EXPECT_NE(line, std::string::npos) << screen;
  EXPECT_LT(line, screen.find("status 1"));
  EXPECT_EQ(screen.find("Call Sign:"), std::string::npos);  // after the terminal was restored
  EXPECT_FALSE(term->AlternateScreen());
  EXPECT_EQ(ReadFile("SETUP.CFG/old"), "kept");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

// A terminal too small for the form: its notice stands, and ESC and F10
// still leave, as they do from the form (exec: no shell to fall back on).
TEST_F(SetupE2E, EscAndF10LeaveUnderTheNoticeOfATooSmallTerminal) {
  struct LeaveCase {
    const char* key;
    int status;
    bool saved;
  };
  for (const LeaveCase& c : {LeaveCase{"Escape", 255, false}, LeaveCase{"F10", 0, true}}) {
    SCOPED_TRACE(c.key);
    WriteFile("SETUP.CFG", "OLD\n1\n");
    struct stat before {};
    ASSERT_EQ(stat((dir / "SETUP.CFG").c_str(), &before), 0);
    term.emplace(kSetup, dir.string(), "tmux-256color", 60, 24);
    ASSERT_TRUE(Shows("needs 80 x 25, this terminal is 60 x 24"));
    term->Keys({"Enter", "C-c", c.key});
    EXPECT_EQ(Ended(), c.status);
    struct stat after {};
    ASSERT_EQ(stat((dir / "SETUP.CFG").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.saved);
    EXPECT_EQ(ReadFile("SETUP.CFG"), "OLD\n1\n");
  }
}

// One row short the form shows without its bottom row, but a failed save's
// notice there shows.
TEST_F(SetupE2E, AFailedSavesNoticeShowsOneRowShort) {
  std::filesystem::create_directory(dir / "SETUP.CFG");
  term.emplace(kSetup, dir.string(), "tmux-256color", 80, 24);
  ASSERT_TRUE(Shows("Call Sign:"));
  term->Key("F10");
  EXPECT_TRUE(Shows("SETUP.CFG not saved: Is a directory"));
  term->Key("Enter");
  EXPECT_EQ(Ended(), 1);
}

// Ctrl-J is refused like any character the field does not take: the form
// keeps one row, and the file gets what it shows.
TEST_F(SetupE2E, CtrlJInTheCallSignIsRefused) {
  ASSERT_TRUE(Start());
  const std::string belowTheField = term->Capture()[12];
  term->Literal("ab");
  term->Key("C-j");
  term->Literal("c");
  ASSERT_TRUE(term->WaitForText("ABCQQ")) << term->Screen();
  EXPECT_EQ(term->Capture()[12], belowTheField);
  term->Key("F10");
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "ABCQQ\n4\n");
}

mode_t Mode(const std::filesystem::path& file) {
  struct stat st{};
  EXPECT_EQ(stat(file.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST_F(SetupE2E, SaveKeepsModeAndOwner) {
  WriteFile("SETUP.CFG", "OLD\n1\n");
  ASSERT_EQ(chmod((dir / "SETUP.CFG").c_str(), 0600), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir / "SETUP.CFG").c_str(), 1234, 5678), 0);
  }
  ASSERT_TRUE(Start());
  TypeNewAndSave();
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "NEW\n1\n");
  EXPECT_EQ(Mode(dir / "SETUP.CFG"), 0600u);
  if (root) {
    struct stat st{};
    ASSERT_EQ(stat((dir / "SETUP.CFG").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

TEST_F(SetupE2E, SaveThroughASymbolicLinkKeepsTheLink) {
  std::filesystem::create_directory(dir / "real");
  WriteFile("real/station.cfg", "OLD\n1\n");
  std::filesystem::create_symlink("real/station.cfg", dir / "SETUP.CFG");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(term->WaitForText("OLD")) << term->Screen();
  term->Literal("new");
  term->Key("F10");
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(std::filesystem::read_symlink(dir / "SETUP.CFG"), "real/station.cfg");
  EXPECT_EQ(ReadFile("real/station.cfg"), "NEW\n1\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG", "real"}).empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
}

// In a sticky directory anyone may write to, a save follows a link only
// where the link is the user's or the directory owner's (the kernel's
// protected_symlinks rule, whatever the system's setting): one planted by
// someone else fails the save, and its target keeps its bytes. Elsewhere, or
// with an owner who may, the save goes through the link.
TEST_F(SetupE2E, SaveFollowsALinkInAStickyDirectoryOnlyWhereItsOwnerMay) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another owner need root";
  constexpr uid_t kNobody = 65534;
  struct Case {
    mode_t dirMode;
    uid_t dirOwner, linkOwner;
    bool saved;
  } cases[] = {{01777, 0, kNobody, false},
               {01777, 0, 0, true},
               {01777, kNobody, kNobody, true},
               {00777, 0, kNobody, true}};
  std::filesystem::create_directory(dir / "real");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.dirMode << std::dec << " dir of " << c.dirOwner << ", link of "
                                    << c.linkOwner);
    WriteFile("real/station.cfg", "OLD\n1\n");
    std::filesystem::remove(dir / "SETUP.CFG");
    std::filesystem::create_symlink("real/station.cfg", dir / "SETUP.CFG");
    ASSERT_EQ(lchown((dir / "SETUP.CFG").c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(chown(dir.c_str(), c.dirOwner, c.dirOwner), 0);
    ASSERT_EQ(chmod(dir.c_str(), c.dirMode), 0);
    term.emplace("sh -c '\"$0\"; echo \"status $?\"; exec sleep 60' " + kSetup, dir.string());
    ASSERT_TRUE(term->WaitForText("OLD")) << term->Screen();
    term->Literal("new");
    term->Key("F10");
    if (!c.saved) {
      ASSERT_TRUE(NoticeUntilAKey(*term, std::strerror(EACCES)));
    }
    ASSERT_TRUE(term->WaitForText(c.saved ? "status 0" : "status 1")) << term->Screen();
    EXPECT_EQ(ReadFile("real/station.cfg"), c.saved ? "NEW\n1\n" : "OLD\n1\n");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "SETUP.CFG"), "real/station.cfg");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
  }
}

TEST_F(SetupE2E, SaveThroughADanglingLinkFailsAndChangesNothing) {
  std::filesystem::create_symlink("missing.cfg", dir / "SETUP.CFG");
  ASSERT_TRUE(Start());
  term->Literal("new");
  term->Key("F10");
  ASSERT_TRUE(NoticeUntilAKey(*term, "No such file or directory"));
  EXPECT_EQ(Ended(), 1);
  EXPECT_EQ(std::filesystem::read_symlink(dir / "SETUP.CFG"), "missing.cfg");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

// The steps a real system can make fail: no room for the new file's bytes
// (a file size limit of 0, whose signal would end the program), and no new
// file at all (an immutable directory).
TEST_F(SetupE2E, FailingWriteLeavesNoTemporaryFile) {
  WriteFile("SETUP.CFG", "OLD\n1\n");
  term.emplace("sh -c 'ulimit -f 0; \"$0\"; echo \"status $?\"; exec sleep 60' " + kSetup, dir.string());
  ASSERT_TRUE(term->WaitForText("Call Sign:")) << term->Screen();
  term->Literal("new");
  term->Key("F10");
  ASSERT_TRUE(NoticeUntilAKey(*term, std::strerror(EFBIG)));
  // Its status is not looked at: the terminal front holds stderr in a memory
  // file, which the same limit stops at the stderr line.
  EXPECT_TRUE(term->WaitForText("status ")) << term->Screen();
  EXPECT_EQ(ReadFile("SETUP.CFG"), "OLD\n1\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

TEST_F(SetupE2E, FailingCreateInAnImmutableDirectory) {
  WriteFile("SETUP.CFG", "OLD\n1\n");
  ImmutableDir readOnly(dir);
  if (!readOnly.ok()) GTEST_SKIP() << "the file system has no immutable flag";
  ASSERT_TRUE(Start());
  term->Literal("new");
  term->Key("F10");
  ASSERT_TRUE(NoticeUntilAKey(*term, std::strerror(EPERM)));
  EXPECT_EQ(Ended(), 1);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "OLD\n1\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

TEST_F(SetupE2E, RunFromTheLauncherReturnsToARepaintedMenu) {
  ASSERT_TRUE(StartLauncher());
  const std::string menu = term->Screen();
  ASSERT_TRUE(ChooseSetup());
  term->Literal("n0");
  ASSERT_TRUE(term->WaitForText("N00QQ")) << term->Screen();
  term->Key("F10");
  EXPECT_TRUE(term->WaitFor([&] { return term->Screen() == menu; })) << term->Screen();
  EXPECT_EQ(ReadFile("SETUP.CFG"), "N00QQ\n4\n");
  // Again, and out with ESC.
  ASSERT_TRUE(ChooseSetup());
  ASSERT_TRUE(term->WaitForText("N00QQ")) << term->Screen();
  term->Key("Escape");
  EXPECT_TRUE(term->WaitFor([&] { return term->Screen() == menu; })) << term->Screen();
  EXPECT_EQ(term->Format("#{pane_dead}"), "0");
  EXPECT_EQ(ReadFile("SETUP.CFG"), "N00QQ\n4\n");
}

// The launcher looks at no exit status: the failure shows before its menu
// comes back.
TEST_F(SetupE2E, FailedSaveFromTheLauncherShowsBeforeTheMenu) {
  std::filesystem::create_directory(dir / "SETUP.CFG");
  ASSERT_TRUE(StartLauncher());
  const std::string menu = term->Screen();
  ASSERT_TRUE(ChooseSetup());
  term->Key("F10");
  ASSERT_TRUE(NoticeUntilAKey(*term, "Is a directory"));
  EXPECT_TRUE(term->WaitFor([&] { return term->Screen() == menu; })) << term->Screen();
  EXPECT_EQ(term->Format("#{pane_dead}"), "0");
}

// The save never replaces what is not a regular file: a link to a device
// node (as root, a link to /dev/zero would replace the real one) or a FIFO.
TEST_F(SetupE2E, SaveRefusesATargetThatIsNotARegularFile) {
  struct Case {
    const char* node;
    const char* link;  // null: the node is SETUP.CFG itself
    mode_t type;
  };
  for (const Case& c : {Case{"zero", "SETUP.CFG", S_IFCHR}, Case{"SETUP.CFG", nullptr, S_IFIFO}}) {
    SCOPED_TRACE(c.node);
    const std::string node = (dir / c.node).string();
    if (c.type == S_IFCHR && mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) continue;  // no nodes here
    if (c.type == S_IFIFO) {
      ASSERT_EQ(mkfifo(node.c_str(), 0666), 0);
    }
    if (c.link != nullptr) {
      ASSERT_EQ(symlink(node.c_str(), (dir / c.link).c_str()), 0);
    }
    ASSERT_TRUE(Start());
    TypeNewAndSave();
    ASSERT_TRUE(NoticeUntilAKey(*term, "not a regular file"));
    EXPECT_EQ(Ended(), 1);
    struct stat st{};
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    EXPECT_TRUE(OtherEntries({"SETUP.CFG", c.node}).empty());
    std::filesystem::remove(dir / "SETUP.CFG");
    std::filesystem::remove(node);
  }
}

// The defaults of a first start on a full file system: the notice, the
// defaults shown, and no SETUP.CFG (not an empty one) and no new file left.
TEST_F(SetupE2E, DefaultsOnAFullFileSystemShowTheNoticeAndLeaveNoEmptyFile) {
  const FullFileSystem full(dir / "full");
  if (!full.ok()) GTEST_SKIP() << "cannot mount a tmpfs here";
  term.emplace(kSetup, (dir / "full").string());
  ASSERT_TRUE(NoticeUntilAKey(*term, std::strerror(ENOSPC)));
  EXPECT_TRUE(term->WaitForText("QQ0QQ")) << term->Screen();
  term->Key("Escape");
  EXPECT_EQ(Ended(), 255);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir / "full")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"filler"});
}

// Killed while it writes the defaults: no SETUP.CFG, only the new file; the
// next start removes it, as no save holds it, and writes the defaults.
TEST_F(SetupE2E, KilledWhileWritingTheDefaultsLeavesNoEmptyFileAndTheNextStartCleansUp) {
  StartTracedNoWait(kStopAtTheFirstSync);
  const int pid = StoppedPid();
  ASSERT_NE(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  EXPECT_EQ(Ended(), 128 + SIGKILL);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "SETUP.CFG")));
  ASSERT_EQ(NewFiles().size(), 1u);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(term->WaitForText("QQ0QQ")) << term->Screen();
  EXPECT_EQ(ReadFile("SETUP.CFG"), "QQ0QQ\n4\n");
  EXPECT_TRUE(NewFiles().empty());
  term->Key("Escape");
  EXPECT_EQ(Ended(), 255);
}

// An ending signal while the save runs: the save ends first, its new file
// renamed, then the program ends by the signal.
TEST_F(SetupE2E, EndingSignalDuringTheSaveLeavesNoNewFile) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    WriteFile("SETUP.CFG", "OLD\n1\n");
    std::filesystem::remove(dir / "strace.log");
    ASSERT_TRUE(StartTraced(kStopAtTheFirstSync));
    TypeNewAndSave();
    const int pid = StoppedPid();
    ASSERT_NE(pid, 0);
    EXPECT_EQ(NewFiles().size(), 1u) << "the save is under way";
    ASSERT_EQ(kill(pid, sig), 0);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    EXPECT_EQ(Ended(), 128 + sig);
    EXPECT_EQ(ReadFile("SETUP.CFG"), "NEW\n1\n");
    EXPECT_TRUE(NewFiles().empty());
  }
}

// The directory's fsync fails after the rename: the new file is in place,
// but the save is not sure to last, and says so.
TEST_F(SetupE2E, FailingSyncOfTheDirectoryIsAFailedSave) {
  WriteFile("SETUP.CFG", "OLD\n1\n");
  ASSERT_TRUE(StartTraced("-P " + dir.string() + " -e trace=fsync -e inject=fsync:error=EIO"));
  TypeNewAndSave();
  ASSERT_TRUE(NoticeUntilAKey(*term, std::strerror(EIO)));
  EXPECT_EQ(Ended(), 1);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "NEW\n1\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG", "strace.log"}).empty());
}

// Runs the program as the user nobody, in the directory, which nobody owns.
void StartAsNobody(std::optional<tmux::Session>& term, const std::filesystem::path& dir) {
  ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
  term.emplace("setpriv --reuid=nobody --regid=nogroup --clear-groups " + kSetup, dir.string());
}

// A directory its user may write in but not read: the rename works, the
// open of the directory for its fsync does not, and the save says so.
TEST_F(SetupE2E, DirectoryThatCannotBeOpenedIsAFailedSave) {
  if (geteuid() != 0) GTEST_SKIP() << "runs the program as nobody";
  WriteFile("SETUP.CFG", "OLD\n1\n");
  ASSERT_EQ(chmod("SETUP.CFG", 0666), 0);
  StartAsNobody(term, dir);
  ASSERT_EQ(chmod(dir.c_str(), 0300), 0);
  ASSERT_TRUE(Shows("Call Sign:"));
  TypeNewAndSave();
  ASSERT_TRUE(NoticeUntilAKey(*term, std::strerror(EACCES)));
  EXPECT_EQ(Ended(), 1);
  ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "NEW\n1\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

// The old file's mode cannot be read: the new file is the owner's alone,
// never wider than the old one.
TEST_F(SetupE2E, SaveWhoseOldModeCannotBeReadKeeps0600) {
  WriteFile("SETUP.CFG", "OLD\n1\n");
  ASSERT_EQ(chmod((dir / "SETUP.CFG").c_str(), 0640), 0);
  ASSERT_TRUE(StartTraced("-e trace=statx -e inject=statx:error=EIO"));
  TypeNewAndSave();
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "NEW\n1\n");
  EXPECT_EQ(Mode(dir / "SETUP.CFG"), 0600u);
}

// A SETUP.CFG its user may not read: the form runs with empty fields, and
// the save is refused for the reason the load failed.
TEST_F(SetupE2E, UnreadableSetupCfgIsNeverOverwritten) {
  if (geteuid() != 0) GTEST_SKIP() << "runs the program as nobody";
  WriteFile("SETUP.CFG", "SECRET\n3\n");
  ASSERT_EQ(chmod((dir / "SETUP.CFG").c_str(), 0), 0);
  StartAsNobody(term, dir);
  ASSERT_TRUE(Shows("Call Sign:"));
  TypeNewAndSave();
  ASSERT_TRUE(NoticeUntilAKey(*term, std::strerror(EACCES)));
  EXPECT_EQ(Ended(), 1);
  ASSERT_EQ(chmod((dir / "SETUP.CFG").c_str(), 0600), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "SECRET\n3\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

}  // namespace
