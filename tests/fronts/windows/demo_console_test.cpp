// The real demo.exe in this test's console under wine, driven by mouse
// records: a click written in one go (move, press, release) reaches the
// control under it, as the console sends a click. The demo's Quit button
// (rows 21-23, columns 62-73) ends it at the press.
#include <gtest/gtest.h>

#include <filesystem>

#include "console_driver.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoConsole, AClickOnQuitEndsIt) {
  const fs::path dir = temp_dir::Make("demo-console-");
  ASSERT_FALSE(dir.empty());
  fs::copy_file(fs::absolute(fs::path(TORVA_STATION_DIR) / "demo.exe"), dir / "demo.exe");
  FlushConsoleInputBuffer(console_test::ConsoleInput());
  {
    console_test::Program program((dir / "demo.exe").wstring(), dir.wstring());
    ASSERT_TRUE(program.AwaitRowText(0, "TORVA toolkit demo"));
    program.Mouse(0, MOUSE_MOVED, 24, 17);  // off the button first, as a hand comes
    program.Mouse(0, MOUSE_MOVED, 67, 22);
    program.Mouse(FROM_LEFT_1ST_BUTTON_PRESSED, 0, 67, 22);
    program.Mouse(0, 0, 67, 22);
    EXPECT_EQ(program.AwaitExit(), 0);
  }
  fs::remove_all(dir);
}

}  // namespace
