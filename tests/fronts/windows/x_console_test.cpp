// The real programs in wine's console window (wineconsole, under Xvfb),
// with keys and clicks of a real X keyboard and mouse (xdotool, through
// in-wineconsole): what wine's console in a terminal cannot give (ESC comes
// there without its character, the mouse as keys), the console window does.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console_driver.h"
#include "pc/keycodes.h"
#include "support/temp_dir.h"
#include "torvadesk.h"

namespace {

namespace fs = std::filesystem;
using console_test::HeadlessPage;
using console_test::PcPage;

// Asks in-wineconsole for X input and waits until it was given.
void Request(const std::string& line) {
  const fs::path request = std::getenv("TORVA_X_REQUESTS");
  const fs::path part = request.string() + ".part";
  std::ofstream(part) << line << "\n";
  MoveFileExW(part.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fs::exists(request) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void XKeys(const std::string& keysyms) { Request("key " + keysyms); }

// A click at the middle of a page cell, where the console window shows it.
void XClick(int col, int row) {
  const HANDLE active = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_FONT_INFO font{};
  GetCurrentConsoleFont(active, FALSE, &font);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(active, &info);
  CloseHandle(active);
  const int cols = info.srWindow.Right - info.srWindow.Left + 1, rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  POINT at{((cols - 80) / 2 + col) * font.dwFontSize.X + font.dwFontSize.X / 2,
           ((rows - 25) / 2 + row) * font.dwFontSize.Y + font.dwFontSize.Y / 2};
  ClientToScreen(GetConsoleWindow(), &at);
  Request("click " + std::to_string(at.x) + " " + std::to_string(at.y));
}

class XConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp_dir::Make("x-console-");
    ASSERT_FALSE(dir.empty());
    for (const char* program : {"torvadesk.exe", "demo.exe"})
      fs::copy_file(fs::absolute(fs::path(TORVA_STATION_DIR) / program), dir / program);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(XConsole, TypedKeysReachTheLauncher) {
  console_test::Program program((dir / "torvadesk.exe").wstring(), dir.wstring());
  ASSERT_EQ(program.AwaitPage(HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& c) { s.Then(c); })), "");
  XKeys("Up Up Return");
  EXPECT_EQ(program.AwaitPage(HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& c) {
              s.Keys({key::kUp, key::kUp, key::kEnter}).Then(c);
            })),
            "");
  XKeys("Escape");  // with its character here
  XKeys("Up");
  EXPECT_EQ(program.AwaitPage(HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& c) {
              s.Keys({key::kUp, key::kUp, key::kEnter, key::kEsc, key::kUp}).Then(c);
            })),
            "");
  XKeys("Return");
  EXPECT_EQ(program.AwaitExit(), 0);
}

// The demo's Quit button (rows 21-23, columns 62-73) ends it when clicked:
// the click reached its cell.
TEST_F(XConsole, AClickReachesTheDemosButtonAtItsCell) {
  console_test::Program program((dir / "demo.exe").wstring(), dir.wstring());
  ASSERT_TRUE(program.AwaitRowText(0, "TORVA toolkit demo"));
  XClick(67, 22);
  EXPECT_EQ(program.AwaitExit(), 0);
}

}  // namespace

// The report and the status where in-wineconsole finds them: the console
// window keeps what is written to it.
int main(int argc, char** argv) {
  if (const char* log = std::getenv("TORVA_TEST_LOG")) std::freopen(log, "w", stdout);
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::fflush(stdout);
  if (const char* file = std::getenv("TORVA_TEST_STATUS")) std::ofstream(file) << status << "\n";
  return status;
}
