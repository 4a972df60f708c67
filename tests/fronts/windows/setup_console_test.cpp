// The real SETUP.EXE in this test's console under wine, driven by input
// records: the form at the first start, a typed call sign, and F10, each
// screen as on the headless front, and SETUP.CFG as the headless run saved
// it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console_driver.h"
#include "pc/keycodes.h"
#include "setup.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using console_test::HeadlessPage;
using console_test::PcPage;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// SETUP.CFG as the same keys leave it on the headless front.
std::string SavedOnTheHeadlessFront() {
  const fs::path dir = temp_dir::Make("setup-headless-");
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  {
    headless::Session session;
    session.Text("DL1ABC").Key(key::kF10);
    EXPECT_EQ(SetupMain(), 0);
  }
  fs::current_path(old);
  const std::string contents = Contents(dir / "SETUP.CFG");
  fs::remove_all(dir);
  return contents;
}

TEST(SetupConsole, FormTypingAndF10SaveAsOnTheHeadlessFront) {
  const fs::path setup = fs::absolute(fs::path(TORVA_STATION_DIR) / "SETUP.EXE");
  const fs::path dir = temp_dir::Make("setup-console-");
  ASSERT_FALSE(dir.empty());
  fs::copy_file(setup, dir / "SETUP.EXE");
  FlushConsoleInputBuffer(console_test::ConsoleInput());
  const PcPage form = HeadlessPage(SetupMain, [](headless::Session& s, const auto& capture) { s.Then(capture); });
  const PcPage typed = HeadlessPage(SetupMain, [](headless::Session& s, const auto& capture) {
    s.Text("DL1ABC").Then(capture);
  });
  const std::string savedHeadless = SavedOnTheHeadlessFront();
  {
    console_test::Program program((dir / "SETUP.EXE").wstring(), dir.wstring());
    EXPECT_EQ(program.AwaitPage(form), "");
    program.Type("DL1ABC");
    EXPECT_EQ(program.AwaitPage(typed), "");
    program.Press(console_test::kF10);
    EXPECT_EQ(program.AwaitExit(), 0);
  }
  EXPECT_EQ(Contents(dir / "SETUP.CFG").substr(0, 7), "DL1ABC\n");
  EXPECT_EQ(Contents(dir / "SETUP.CFG"), savedHeadless);
  fs::remove_all(dir);
}

}  // namespace
