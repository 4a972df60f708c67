// SETUP.EXE itself in a real terminal (tmux, 80 x 25), in a station
// directory of its own.
#include <gtest/gtest.h>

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
  // Starts the program; false when its form does not show.
  [[nodiscard]] bool Start() {
    term.emplace(kSetup, dir.string());
    const bool shown = term->WaitForText("Call Sign:");
    if (!shown) ADD_FAILURE() << term->Screen();
    return shown;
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

TEST_F(SetupE2E, FailedSaveKeepsTheOldFileAndSaysWhyAfterTheRestore) {
  std::filesystem::create_directory(dir / "SETUP.CFG");
  WriteFile("SETUP.CFG/old", "kept");
  // A shell around the program keeps the pane open after it ends, so that
  // what it wrote last is still read, and prints its status.
  term.emplace("sh -c '\"$0\"; echo \"status $?\"; exec sleep 60' " + kSetup, dir.string());
  ASSERT_TRUE(term->WaitForText("Call Sign:")) << term->Screen();
  term->Literal("X");
  term->Key("F10");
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

TEST_F(SetupE2E, RunFromTheLauncherReturnsToARepaintedMenu) {
  std::filesystem::copy_file(kSetup, dir / "SETUP.EXE");
  std::filesystem::copy_file(kLauncher, dir / "torvadesk");
  term.emplace((dir / "torvadesk").string(), dir.string());
  ASSERT_TRUE(term->WaitForText("OnLine")) << term->Screen();
  const std::string menu = term->Screen();
  term->Key("Down");
  term->Key("Enter");
  ASSERT_TRUE(term->WaitForText("Call Sign:")) << term->Screen();
  term->Literal("n0");
  ASSERT_TRUE(term->WaitForText("N00QQ")) << term->Screen();
  term->Key("F10");
  EXPECT_TRUE(term->WaitFor([&] { return term->Screen() == menu; })) << term->Screen();
  EXPECT_EQ(ReadFile("SETUP.CFG"), "N00QQ\n4\n");
  // Again, and out with ESC.
  term->Key("Down");
  term->Key("Enter");
  ASSERT_TRUE(term->WaitForText("N00QQ")) << term->Screen();
  term->Key("Escape");
  EXPECT_TRUE(term->WaitFor([&] { return term->Screen() == menu; })) << term->Screen();
  EXPECT_EQ(term->Format("#{pane_dead}"), "0");
  EXPECT_EQ(ReadFile("SETUP.CFG"), "N00QQ\n4\n");
}

}  // namespace
