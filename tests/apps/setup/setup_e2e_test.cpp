// SETUP.EXE itself in a real terminal (tmux, 80 x 25), in a station
// directory of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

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

  std::optional<tmux::Session> term;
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
  const std::size_t line = screen.find("setup: SETUP.CFG not saved: Is a directory\n");
  EXPECT_NE(line, std::string::npos) << screen;
  EXPECT_LT(line, screen.find("status 1"));
  EXPECT_EQ(screen.find("Call Sign:"), std::string::npos);  // after the terminal was restored
  EXPECT_FALSE(term->AlternateScreen());
  EXPECT_EQ(ReadFile("SETUP.CFG/old"), "kept");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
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
  term->Literal("new");
  ASSERT_TRUE(term->WaitForText("NEW")) << term->Screen();
  term->Key("F10");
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

}  // namespace
