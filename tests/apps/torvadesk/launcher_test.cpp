// The launcher on the headless PC: its screen, its keys, the programs it
// starts and the about box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "about_box.h"
#include "fronts/headless/headless.h"
#include "fronts/headless/headless_screen.h"
#include "menu_expectations.h"
#include "pc/bios_video.h"
#include "pc/keycodes.h"
#include "support/param_name.h"
#include "textwin/text_window.h"
#include "toolkit/console/scr.h"
#include "toolkit/toolkit_reset.h"
#include "torvadesk.h"

namespace launcher_test {
namespace {

namespace fs = std::filesystem;
using Programs = std::vector<std::string>;

std::string ScreenText() {
  std::string out;
  for (int row = 0; row < 25; ++row) out += headless::RowText(row) + "\n";
  return out;
}

// The menu as drawn, waiting with the focus on button `index`.
void ExpectMenu(int index) {
  EXPECT_EQ(headless::DiffText(kMenuRows), "");
  const bios::CursorInfo cursor = bios::GetCursor(0);
  EXPECT_EQ(cursor.row, kLabelRows[index]);
  EXPECT_EQ(cursor.col, 8);
}

bool BlankScreen() {
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      if (headless::CharAt(row, col) != ' ' || headless::AttrAt(row, col) != 0x07) return false;
    }
  }
  return true;
}

class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() { Reset(); }
  ~LauncherTest() override { Reset(); }
  static void Reset() {
    ToolkitReset();
    textwin::Reset();
    TorvaDeskReset();
  }
  void SetUp() override {
    session.runProgram = [this](const std::string& program) {
      EXPECT_TRUE(BlankScreen()) << "the screen is cleared before " << program;
      return childStatus;
    };
  }
  // From "OnLine": Shift-Tab to "QUIT" and choose it.
  void Quit() { session.Keys({key::kShiftTab, key::kEnter}); }
  int Run() { return TorvaDeskMain(); }

  headless::Session session;
  int childStatus = 0;
};

// The program's own button table, against what the menu shows: with the
// focus on a button the cursor stands on its label, inside the button's area.
TEST_F(LauncherTest, EachButtonsAreaHoldsItsLabel) {
  const char* const labels[kMenuButtons] = {"OnLine", "Setup", "Config", "!About", "QUIT"};
  for (int i = 0; i < kMenuButtons; ++i) {
    const MouseButtonData& b = menu_buttons[i];
    for (int tab = 0; tab < i; ++tab) session.Key(key::kTab);
    session.Then([&b, i, label = std::string(labels[i])] {
      ExpectMenu(i);
      const bios::CursorInfo cursor = bios::GetCursor(0);
      EXPECT_TRUE(b.UpperRow <= cursor.row && cursor.row <= b.LowerRow && b.LeftCol <= cursor.col &&
                  cursor.col <= b.RightCol)
          << label;
      std::string area;  // the area's cells on the cursor's row
      for (int col = b.LeftCol; col <= b.RightCol; ++col) area += static_cast<char>(headless::CharAt(cursor.row, col));
      EXPECT_NE(area.find(label), std::string::npos) << label << " in \"" << area << "\"";
    });
    for (int tab = 0; tab < i; ++tab) session.Key(key::kShiftTab);
  }
  Quit();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(session.ScriptDone());
}

TEST_F(LauncherTest, PaintsTheMainScreen) {
  session.Then([] {
    ExpectMenu(0);
    EXPECT_EQ(bios::GetCursor(0).shape, 0x0607);
    // A few cells by hand, and the corners of every colour region.
    EXPECT_EQ(headless::CharAt(2, 22), 0xDE);
    EXPECT_EQ(headless::CharAt(15, 75), 0xDD);
    EXPECT_EQ(headless::CharAt(1, 3), 0xDA);
    EXPECT_EQ(headless::CharAt(23, 16), 0xD9);
    EXPECT_EQ(headless::AttrAt(0, 0), 0x4F);
    EXPECT_EQ(headless::AttrAt(3, 8), 0x7E);
    EXPECT_EQ(headless::AttrAt(19, 7), 0x7F);
    EXPECT_EQ(headless::AttrAt(5, 40), 0x1E);
    EXPECT_EQ(headless::AttrAt(14, 38), 0x1F);
    for (const Region& g : MenuRegions()) {
      for (auto [row, col] : {std::pair{g.top, g.left}, std::pair{g.top, g.right},
                              std::pair{g.bottom, g.left}, std::pair{g.bottom, g.right}}) {
        EXPECT_EQ(headless::AttrAt(row, col), ExpectedAttr(row, col))
            << g.what << " at (" << row << ", " << col << ")";
      }
    }
  });
  Quit();
  EXPECT_EQ(Run(), 0);
}

// Keys pressed on the fresh menu, then the key that chooses.
struct KeyCase {
  const char* name;
  std::vector<std::uint16_t> keys;
  int focus;
  std::uint16_t choose = key::kEnter;
};

class MenuKeys : public LauncherTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, MoveTheFocusAndChoose) {
  const KeyCase& c = GetParam();
  for (std::uint16_t k : c.keys) session.Key(k);
  session.Then([&c] { ExpectMenu(c.focus); }).Key(c.choose);
  const Programs chosen[] = {{"TORVA.EXE"}, {"SETUP.EXE"}, {"CONFIG.EXE"}, {}, {}};
  if (c.focus == 3) session.Then([] { EXPECT_EQ(headless::CharAt(3, 10), 0xDA); }).Key(key::kEsc);
  if (c.focus != 4) {
    session.Then([] { ExpectMenu(0); });  // back, focus on OnLine again
    Quit();
  }
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(session.ScriptDone());
  EXPECT_EQ(session.ProgramsRun(), chosen[c.focus]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuKeys,
    ::testing::Values(
        KeyCase{"EnterOnOnLine", {}, 0}, KeyCase{"EscChoosesLikeEnter", {}, 0, key::kEsc},
        KeyCase{"PadEnter", {key::kTab}, 1, key::kPadEnter},
        KeyCase{"Tab", {key::kTab}, 1}, KeyCase{"TabTab", {key::kTab, key::kTab}, 2},
        KeyCase{"Down", {key::kDown, key::kDown, key::kDown}, 3},
        KeyCase{"GreyDown", {key::Grey(key::kDown)}, 1}, KeyCase{"Right", {key::kRight}, 1},
        KeyCase{"GreyRight", {key::Grey(key::kRight), key::Grey(key::kRight)}, 2},
        KeyCase{"TabFromQuitToOnLine", {key::kShiftTab, key::kTab}, 0},
        KeyCase{"ShiftTabFromOnLineToQuit", {key::kShiftTab}, 4},
        KeyCase{"Up", {key::kUp}, 4}, KeyCase{"GreyUp", {key::Grey(key::kUp), key::Grey(key::kUp)}, 3},
        KeyCase{"Left", {key::kLeft, key::kLeft, key::kLeft}, 2},
        KeyCase{"GreyLeft", {key::Grey(key::kLeft)}, 4},
        KeyCase{"EscOnSetup", {key::kTab}, 1, key::kEsc},
        KeyCase{"AllTheWayRound", {key::kTab, key::kTab, key::kTab, key::kTab, key::kTab}, 0}),
    ParamName());

TEST_F(LauncherTest, KeysTheMenuDoesNotUseChangeNothing) {
  session.Text("hello, World 42!").Keys({key::kF1, key::kF10, key::kF12, key::Alt('x'), key::Alt('1'),
                                          key::kHome, key::kEnd, key::kPgUp, key::kPgDn, key::kIns,
                                          key::kDel, key::kBackspace, key::ForAscii(1), key::kCtrlLeft});
  session.Then([] { ExpectMenu(0); }).Key(key::kTab).Then([] { ExpectMenu(1); }).Key(key::kShiftTab);
  Quit();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(session.ProgramsRun().empty());
}

TEST_F(LauncherTest, ChildStatusIsIgnored) {
  for (int status : {0, 1, 255, 128 + 9, -1}) {
    childStatus = status;
    session.Keys({key::kTab, key::kEnter}).Then([] { ExpectMenu(0); });
    session.Keys({key::kTab, key::kTab, key::kEnter}).Then([] { ExpectMenu(0); });
    Quit();
    EXPECT_EQ(Run(), 0) << status;
    EXPECT_TRUE(session.ScriptDone());
  }
  EXPECT_EQ(session.ProgramsRun().size(), 10u);
}

TEST_F(LauncherTest, QuitLeavesABlankScreen) {
  Quit();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(BlankScreen()) << ScreenText();
}

// The about box, as it waits for its key.
void ExpectAboutBox() {
  struct Text {
    int row, col;
    std::uint8_t attr;
    std::string text;
  };
  const Text texts[] = {
      {4, 29, 0x1A, "T O R V A   D E S K"},
      {5, 35, 0x1E, "VERSION 0.9"},
      {7, 31, 0x1F, "BETA TEST VERSION!"},
      {12, 14, 0x1F, "At this point - EVERYONE is a beta tester. Remember, I "},
      {13, 14, 0x1F, "can not fix bugs that I am not aware of.  Please write"},
      {14, 15, 0x1F, "me a message with a COMPLETE description of problem."},
      {20, 34, 0x1E, "Press any key"},
  };
  // Expected cells, filled from the box's description, then compared whole.
  std::uint8_t ch[25][80], attr[25][80];
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const bool frame = r >= 3 && r <= 21 && c >= 10 && c <= 70;
      const bool inside = r > 3 && r < 21 && c > 10 && c < 70;
      ch[r][c] = ' ';
      attr[r][c] = inside ? 0x1A : frame ? 0x1B : 0x40;
      if (frame && !inside) ch[r][c] = (r == 3 || r == 21) ? 0xC4 : 0xB3;
    }
  }
  ch[3][10] = 0xDA, ch[3][70] = 0xBF, ch[21][10] = 0xC0, ch[21][70] = 0xD9;
  for (const Text& t : texts) {
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      ch[t.row][t.col + i] = static_cast<std::uint8_t>(t.text[i]);
      attr[t.row][t.col + i] = t.attr;
    }
  }
  int wrong = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      if (headless::CharAt(r, c) == ch[r][c] && headless::AttrAt(r, c) == attr[r][c]) continue;
      if (++wrong <= 10) {
        ADD_FAILURE() << "(" << r << ", " << c << "): " << int(headless::CharAt(r, c)) << "/"
                      << std::hex << int(headless::AttrAt(r, c)) << " instead of " << std::dec
                      << int(ch[r][c]) << "/" << std::hex << int(attr[r][c]);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << ScreenText();
  const bios::CursorInfo cursor = bios::GetCursor(0);
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.col, 12);
}

TEST_F(LauncherTest, AboutBoxShowsAndAnyKeyEndsIt) {
  // Ended by function keys (an enhanced keyboard's F12 too) and by grey and
  // plain cursor keys: none reaches the menu, and each box waits for a key
  // of its own.
  for (std::uint16_t ending : {key::kF1, key::kF12, key::Grey(key::kDown), key::kDown}) {
    session.Keys({key::kUp, key::kUp, key::kEnter}).Then(ExpectAboutBox).Key(ending);
    session.Then([] { ExpectMenu(0); });
  }
  session.Keys({key::kUp, key::kUp, key::kEnter}).Key(key::ForAscii('q'));
  Quit();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(session.ScriptDone());
  EXPECT_TRUE(session.ProgramsRun().empty());
}

TEST_F(LauncherTest, AboutBoxPutsTheScreenBack) {
  ScrClear(0, 0, 24, 79);
  bios::SetCursorPos(0, 0, 0);
  session.Then(ExpectAboutBox).Key(key::kF10);
  about_box();
  EXPECT_TRUE(BlankScreen()) << ScreenText();
  EXPECT_EQ(bios::GetCursor(0).row, 5);  // the cursor stays where the box left it
  EXPECT_EQ(bios::GetCursor(0).col, 12);
}

// A temporary station directory made the current one for the test.
class StationTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    char pattern[] = "/tmp/torvadesk-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    old = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  // A shell script that notes its arguments, pid and environment.
  void Script(const std::string& name, const std::string& tail, bool executable = true) {
    std::ofstream out(dir / name);
    out << "#!/bin/sh\necho \"$#\" \"$@\" > " << name << ".ran\necho \"$TORVA_MARK\" >> " << name
        << ".ran\n" << tail << "\n";
    out.close();
    fs::permissions(dir / name, executable ? fs::perms::owner_all : fs::perms::owner_read);
  }
  std::string Marker(const std::string& name) {
    std::ifstream in(dir / (name + ".ran"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir, old;
};

TEST_F(StationTest, OnLineReplacesTheLauncher) {
  Script("TORVA.EXE", "");
  session.Key(key::kEnter);
  try {
    Run();
    FAIL() << "the launcher went on";
  } catch (const headless::ProgramReplaced& replaced) {
    EXPECT_EQ(replaced.program, "TORVA.EXE");
  }
  EXPECT_TRUE(BlankScreen());
  EXPECT_EQ(session.ProgramsRun(), Programs{"TORVA.EXE"});
}

TEST_F(StationTest, OnLineThatCannotStartBringsTheMenuBack) {
  for (bool present : {false, true}) {
    if (present) Script("TORVA.EXE", "", false);  // there, but not executable
    session.Key(key::kEnter).Then([] { ExpectMenu(0); });
    Quit();
    EXPECT_EQ(Run(), 0);
  }
  EXPECT_EQ(session.ProgramsRun(), (Programs{"TORVA.EXE", "TORVA.EXE"}));
}

// Real children: no arguments, the launcher's environment, any ending.
TEST_F(StationTest, ChildrenRunWithNoArgumentsAndAnyEnding) {
  session.runProgram = nullptr;
  setenv("TORVA_MARK", "from the launcher", 1);
  Script("SETUP.EXE", "exit 3");
  Script("CONFIG.EXE", "kill -KILL $$");
  session.Keys({key::kTab, key::kEnter}).Then([] { ExpectMenu(0); });
  session.Keys({key::kTab, key::kTab, key::kEnter}).Then([] { ExpectMenu(0); });
  Quit();
  EXPECT_EQ(Run(), 0);
  unsetenv("TORVA_MARK");
  EXPECT_EQ(Marker("SETUP.EXE"), "0\nfrom the launcher\n");
  EXPECT_EQ(Marker("CONFIG.EXE"), "0\nfrom the launcher\n");
  EXPECT_EQ(session.ProgramsRun(), (Programs{"SETUP.EXE", "CONFIG.EXE"}));
}

TEST_F(StationTest, MissingOrBrokenChildrenBringTheMenuBack) {
  session.runProgram = nullptr;
  Script("CONFIG.EXE", "", false);
  session.Keys({key::kTab, key::kEnter}).Then([] { ExpectMenu(0); });        // no SETUP.EXE
  session.Keys({key::kTab, key::kTab, key::kEnter}).Then([] { ExpectMenu(0); });  // not executable
  Quit();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(session.ProgramsRun(), (Programs{"SETUP.EXE", "CONFIG.EXE"}));
}

TEST_F(StationTest, ProgramsAreNeverLookedUpOnPath) {
  session.runProgram = nullptr;
  const fs::path bin = dir / "bin";
  fs::create_directory(bin);
  std::ofstream(bin / "SETUP.EXE") << "#!/bin/sh\ntouch " << (dir / "found-on-path").string() << "\n";
  fs::permissions(bin / "SETUP.EXE", fs::perms::owner_all);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  session.Keys({key::kTab, key::kEnter}).Then([] { ExpectMenu(0); });
  Quit();
  EXPECT_EQ(Run(), 0);
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(fs::exists(dir / "found-on-path"));
}

}  // namespace
}  // namespace launcher_test
