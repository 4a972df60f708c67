// The demo's program function on the headless front, in a directory of known
// files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "demo.h"
#include "host/headless/headless.h"
#include "host/headless/headless_screen.h"
#include "pc/keycodes.h"
#include "toolkit_reset.h"

namespace {

namespace fs = std::filesystem;

class DemoTest : public ::testing::Test {
 protected:
  DemoTest() { Reset(); }
  ~DemoTest() override { Reset(); }
  static void Reset() {
    ToolkitReset();
    DemoReset();
  }
  void SetUp() override {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("torva-demo-unit-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "A.TXT") << "alpha one\nalpha two\n";
    std::ofstream(dir / "B.BIN", std::ios::binary) << std::string("\x00\x01", 2);
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  static bool Shows(const std::string& text) {
    for (int row = 0; row < 25; ++row)
      if (headless::RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
  fs::path old, dir;
};

TEST_F(DemoTest, ShowsAFileOnEnterAndEndsOnEsc) {
  headless::Session session;
  bool firstText = false, noText = false;
  std::string status;
  session.Then([&] { firstText = Shows("alpha one") && Shows(" A.TXT "); });
  session.Keys({key::kTab, key::kTab, key::kDown});
  session.Then([&] { status = headless::RowText(24); });
  session.Key(key::kEnter);
  session.Then([&] { noText = Shows("(B.BIN is no text file)"); });
  session.Key(key::kEsc);
  EXPECT_EQ(DemoMain(), 0);
  EXPECT_TRUE(firstText);
  EXPECT_NE(status.find("Files: moved, key 0000, 2/2 B.BIN, 0 tagged"), std::string::npos) << status;
  EXPECT_TRUE(noText);
  EXPECT_TRUE(session.ScriptDone());
}

}  // namespace
