// The real torvadesk.exe in this test's console under wine, driven by input
// records: every cell and the cursor of each screen as the launcher shows
// them on the headless front, a real child program and the menu after it,
// and the console as it was after QUIT.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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
    fs::copy_file(child, dir / "TORVA.EXE");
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
  const PcPage onSetup = HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& capture) {
    s.Key(key::kTab).Then(capture);
  });
  ASSERT_EQ(program->AwaitPage(onSetup), "");
  program->Press(console_test::kEnter);  // Setup: the child
  // The menu comes back as it started, with the focus on the first button:
  // the child's note shows that it ran in between.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(dir / "args.txt") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

// The real SETUP.EXE as the child: its form in the same console, and after
// ESC the launcher's menu again, as the launcher shows it on the headless
// front; the setup program made SETUP.CFG with its defaults meanwhile.
TEST_F(LauncherConsole, RealSetupAsTheChildAndTheMenuAfterIt) {
  fs::remove(dir / "SETUP.EXE");
  fs::copy_file(fs::absolute(fs::path(TORVA_STATION_DIR) / "SETUP.EXE"), dir / "SETUP.EXE");
  Start();
  ASSERT_EQ(program->AwaitPage(Menu()), "");
  program->Press(console_test::kTab);
  program->Press(console_test::kEnter);
  ASSERT_TRUE(program->AwaitRowText(1, "Setup"));
  program->Press(console_test::kEsc);
  const PcPage back = HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& capture) {
    s.Keys({key::kTab, key::kEnter}).Then(capture);
  });
  EXPECT_EQ(program->AwaitPage(back), "");
  std::ifstream saved(dir / "SETUP.CFG", std::ios::binary);
  std::string call, port;
  std::getline(saved, call);
  std::getline(saved, port);
  EXPECT_EQ(call, "QQ0QQ");
  EXPECT_EQ(port, "4");
  program->Press(console_test::kUp);
  program->Press(console_test::kEnter);
  EXPECT_EQ(program->AwaitExit(), 0);
}

// Windows has no exec: the launcher runs TORVA.EXE, with the console given
// back, and ends with its status.
TEST_F(LauncherConsole, OnLineRunsTorvaInItsPlaceAndEndsWithItsStatus) {
  DWORD modeBefore = 0;
  GetConsoleMode(console_test::ConsoleInput(), &modeBefore);
  Start();
  ASSERT_EQ(program->AwaitPage(Menu()), "");
  program->Press(console_test::kEnter);  // OnLine
  EXPECT_EQ(program->AwaitExit(), 7);
  std::ifstream noted(dir / "args.txt");
  int arguments = -1;
  DWORD childMode = 0;
  noted >> arguments >> childMode;
  EXPECT_EQ(arguments, 0);
  EXPECT_EQ(childMode, modeBefore);
}

// The window's size as the program's buffer has it, set from outside as a
// user's resize would (wine's console in a terminal sends no size event of
// its own: the front looks at the window with every frame).
void SetWindow(int cols, int rows) {
  const HANDLE active = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(active, &info);
  const SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
  const COORD size{static_cast<SHORT>(cols), static_cast<SHORT>(rows)};
  // A buffer is never smaller than its window: the order follows the change.
  if (cols * rows < info.dwSize.X * info.dwSize.Y) {
    SetConsoleWindowInfo(active, TRUE, &window);
    SetConsoleScreenBufferSize(active, size);
  } else {
    SetConsoleScreenBufferSize(active, size);
    SetConsoleWindowInfo(active, TRUE, &window);
  }
  CloseHandle(active);
}

std::wstring RowText(int row, int cols) {
  const HANDLE active = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(cols));
  SMALL_RECT at{0, static_cast<SHORT>(row), static_cast<SHORT>(cols - 1), static_cast<SHORT>(row)};
  ReadConsoleOutputW(active, cells.data(), COORD{static_cast<SHORT>(cols), 1}, COORD{0, 0}, &at);
  CloseHandle(active);
  std::wstring text;
  for (const CHAR_INFO& c : cells) text += c.Char.UnicodeChar;
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return text;
}

TEST_F(LauncherConsole, TooSmallAWindowShowsTheNoticeAndALargerOneThePageCentred) {
  Start();
  const PcPage menu = Menu();
  ASSERT_EQ(program->AwaitPage(menu), "");
  SetWindow(60, 20);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (RowText(0, 60) != L"needs 80 x 25, this console is 60 x 20" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(RowText(0, 60), L"needs 80 x 25, this console is 60 x 20");
  SetWindow(100, 30);
  EXPECT_EQ(program->AwaitPage(menu), "");  // read where the page is centred: 10 columns and 2 rows in
  EXPECT_EQ(RowText(0, 100), L"");          // the margin blank
  program->Press(console_test::kUp);
  program->Press(console_test::kEnter);
  EXPECT_EQ(program->AwaitExit(), 0);
}

}  // namespace
