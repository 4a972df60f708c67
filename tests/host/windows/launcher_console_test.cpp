// The real torvadesk.exe in this test's console under wine, driven by input
// records: every cell and the cursor of each screen as the launcher shows
// them on the headless front, a real child program and the menu after it,
// and the console as it was after QUIT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console_driver.h"
#include "pc/keycodes.h"
#include "support/temp_dir.h"
#include "torvadesk.h"

namespace {

namespace fs = std::filesystem;
using console_test::HeadlessPage;
using console_test::PcPage;

PcPage Menu() {
  return HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& capture) { s.Then(capture); });
}

class LauncherConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path launcher = fs::absolute(fs::path(TORVA_STATION_DIR) / "torvadesk.exe");
    const fs::path child = fs::absolute(CHILD_PROBE);
    dir = temp_dir::Make("torvadesk-console-");
    ASSERT_FALSE(dir.empty());
    fs::copy_file(launcher, dir / "torvadesk.exe");
    fs::copy_file(child, dir / "SETUP.EXE");  // notes its arguments and the console's input mode
    FlushConsoleInputBuffer(console_test::ConsoleInput());
  }
  void TearDown() override {
    program.reset();
    fs::remove_all(dir);
  }
  void Start() { program = std::make_unique<console_test::Program>((dir / "torvadesk.exe").wstring(), dir.wstring()); }
  fs::path dir;
  std::unique_ptr<console_test::Program> program;
};

TEST_F(LauncherConsole, MenuAboutBoxAndQuitAsOnTheHeadlessFront) {
  // The console's own screen, marked: after QUIT it is there again.
  DWORD written = 0;
  FillConsoleOutputCharacterW(console_test::ConsoleOutput(), L'%', 80, COORD{0, 0}, &written);
  DWORD modeBefore = 0;
  GetConsoleMode(console_test::ConsoleInput(), &modeBefore);
  Start();
  EXPECT_EQ(program->AwaitPage(Menu()), "");
  program->Press(console_test::kUp);
  program->Press(console_test::kUp);
  program->Press(console_test::kEnter);
  const PcPage about = HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& capture) {
    s.Keys({key::kUp, key::kUp, key::kEnter}).Then(capture);
  });
  EXPECT_EQ(program->AwaitPage(about), "");
  program->Press(console_test::kEsc);
  const PcPage menuAfterAbout = HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& capture) {
    s.Keys({key::kUp, key::kUp, key::kEnter, key::kEsc}).Then(capture);
  });
  EXPECT_EQ(program->AwaitPage(menuAfterAbout), "");
  program->Press(console_test::kUp);
  program->Press(console_test::kEnter);
  EXPECT_EQ(program->AwaitExit(), 0);
  CHAR_INFO first{};
  SMALL_RECT at{0, 0, 0, 0};
  ReadConsoleOutputW(console_test::ConsoleOutput(), &first, COORD{1, 1}, COORD{0, 0}, &at);
  EXPECT_EQ(first.Char.UnicodeChar, L'%');
  DWORD modeAfter = 0;
  GetConsoleMode(console_test::ConsoleInput(), &modeAfter);
  EXPECT_EQ(modeAfter, modeBefore);
}

TEST_F(LauncherConsole, ChildSharesTheConsoleAsItWasAndTheMenuComesBack) {
  DWORD modeBefore = 0;
  GetConsoleMode(console_test::ConsoleInput(), &modeBefore);
  Start();
  const PcPage menu = Menu();
  ASSERT_EQ(program->AwaitPage(menu), "");
  program->Press(console_test::kTab);
  program->Press(console_test::kEnter);  // Setup: the child
  const PcPage back = HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& capture) {
    s.Keys({key::kTab, key::kEnter}).Then(capture);
  });
  EXPECT_EQ(program->AwaitPage(back), "");
  std::ifstream noted(dir / "args.txt");
  int arguments = -1;
  DWORD childMode = 0;
  noted >> arguments >> childMode;
  EXPECT_EQ(arguments, 0);
  EXPECT_EQ(childMode, modeBefore);  // the console's modes as they were, for the child
  program->Press(console_test::kUp);
  program->Press(console_test::kEnter);
  EXPECT_EQ(program->AwaitExit(), 0);
}

}  // namespace
