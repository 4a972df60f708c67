// The demo's program function on the headless front, in a directory of known
// files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo.h"
#include "fronts/headless/headless.h"
#include "fronts/headless/headless_screen.h"
#include "pc/keycodes.h"
#include "toolkit/toolkit_reset.h"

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
  EXPECT_NE(status.find("Files: moved, 2/2 B.BIN, 0 tagged"), std::string::npos) << status;
  EXPECT_TRUE(noText);
  EXPECT_TRUE(session.ScriptDone());
}

// F1 shows the help in the text window from any control.
TEST_F(DemoTest, F1ShowsTheHelpAnywhere) {
  headless::Session session;
  bool before = true, inTheEditor = false, inTheList = false;
  session.Then([&] { before = Shows("F1 shows this help"); });
  session.Key(key::F(1));
  session.Then([&] { inTheEditor = Shows("F1 shows this help") && Shows(" Help "); });
  session.Keys({key::kTab, key::kTab, key::kEnter});  // A.TXT shown again
  session.Key(key::F(1));
  session.Then([&] { inTheList = Shows("F1 shows this help") && !Shows("alpha one"); });
  session.Key(key::kEsc);
  EXPECT_EQ(DemoMain(), 0);
  EXPECT_FALSE(before);
  EXPECT_TRUE(inTheEditor);
  EXPECT_TRUE(inTheList);
}

// More entries than the demo holds: the first ones in sorted order, and the
// title says how many were left out.
TEST_F(DemoTest, LargeDirectoryShowsTheFirstSortedEntries) {
  for (int i = 1004; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d", i);
    std::ofstream(dir / name) << "";
  }
  headless::Session session;
  bool title = false;
  std::string first, last;
  session.Then([&] { title = Shows(" Files, 7 left out "); });
  session.Keys({key::kTab, key::kTab, key::kDown});
  session.Then([&] { first = headless::RowText(24); });
  session.Key(key::kEnd);
  session.Then([&] { last = headless::RowText(24); });
  session.Key(key::kEsc);
  EXPECT_EQ(DemoMain(), 0);
  EXPECT_TRUE(title);
  EXPECT_NE(first.find("2/1000 B.BIN"), std::string::npos) << first;
  EXPECT_NE(last.find("1000/1000 F0997"), std::string::npos) << last;
}

}  // namespace
