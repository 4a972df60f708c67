// The real demo binary in tmux at 80 x 25, run in a directory of known files:
// keys through every control, SGR mouse reports choosing a file and a day,
// and the terminal restored at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Code points before the byte offset: the screen column of a found text.
int Column(const std::string& row, std::size_t offset) {
  int col = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++col;
  return col;
}

std::string Sgr(bool press, int col, int row) {
  return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + (press ? "M" : "m");
}

class DemoE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("torva-demo-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "docs");
    std::ofstream(dir / "ALPHA.TXT") << "first line of alpha\nsecond\tline\n";
    std::ofstream beta(dir / "BETA.TXT");
    for (int i = 1; i <= 30; ++i) beta << "beta line " << i << "\n";
    beta.close();
    std::ofstream(dir / "GAMMA.DAT", std::ios::binary) << std::string("\x01\x00\x02", 3);
    Start();
  }
  // After the demo the shell reports its status and the terminal's modes.
  void Start() {
    term = std::make_unique<tmux::Session>(
        "sh -c '" + std::string(TORVA_STATION_DIR) + "/demo; echo ENDED $?; stty -a > stty.out; exec sleep 60'",
        dir.string());
    ASSERT_TRUE(term->WaitForText("TORVA toolkit demo")) << term->Screen();
    ASSERT_TRUE(term->WaitForText("Ready.")) << term->Screen();
  }
  void TearDown() override {
    term.reset();
    fs::remove_all(dir);
  }

  std::string Row(int row) { return term->Capture()[static_cast<std::size_t>(row)]; }
  bool StatusHas(const std::string& text) {
    return term->WaitFor([&] { return Row(24).find(text) != std::string::npos; }, 5s);
  }
  // Where a text stands within rows and columns of the screen; (-1, -1) when not.
  std::pair<int, int> Find(const std::string& text, int firstRow, int lastRow, int firstCol, int lastCol) {
    const std::vector<std::string> rows = term->Capture();
    for (int r = firstRow; r <= lastRow; ++r) {
      for (std::size_t at = rows[r].find(text); at != std::string::npos; at = rows[r].find(text, at + 1)) {
        const int col = Column(rows[r], at);
        if (firstCol <= col && col <= lastCol) return {r, col};
      }
    }
    return {-1, -1};
  }
  void Press(int col, int row) { term->Literal(Sgr(true, col, row)); }
  void Release(int col, int row) { term->Literal(Sgr(false, col, row)); }
  void EndsRestoringTheTerminal() {
    ASSERT_TRUE(term->WaitForText("ENDED 0")) << term->Screen();
    EXPECT_FALSE(term->AlternateScreen());
    EXPECT_TRUE(term->CursorVisible());
    std::string modes;
    ASSERT_TRUE(term->WaitFor([&] {
      std::ifstream in(dir / "stty.out");
      std::getline(in, modes, '\0');
      return modes.find("icanon") != std::string::npos;
    }));
    std::istringstream words(modes);
    const std::set<std::string> set{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"}) EXPECT_TRUE(set.count(mode)) << mode;
  }

  fs::path dir;
  std::unique_ptr<tmux::Session> term;
};

TEST_F(DemoE2E, ShowsEveryControlOverTheDirectory) {
  EXPECT_TRUE(term->AlternateScreen());
  const std::string screen = term->Screen();
  for (const char* text : {"Call sign:", "Date:   /  /", " Files ", "ALPHA.TXT", "BETA.TXT", "GAMMA.DAT", "docs/",
                           " ALPHA.TXT ", "first line of alpha", "second  line", "Port:", "(√) COM1", "( ) COM4",
                           "( ) Beep on errors", "( ) Seconds", "Sun Mon Tue Wed Thu Fri Sat", "OK", "Quit"})
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
}

TEST_F(DemoE2E, KeysMoveThroughEveryControl) {
  term->Literal("dl1abc");
  ASSERT_TRUE(term->WaitForText("DL1ABC")) << term->Screen();
  term->Key("Tab");
  ASSERT_TRUE(StatusHas("Call sign: exit key, key 0F09, \"DL1ABC\"")) << term->Screen();
  term->Literal("24121995");  // the last digit fills the field: on to the list
  ASSERT_TRUE(term->WaitForText("24/12/1995")) << term->Screen();
  ASSERT_TRUE(StatusHas("Date: at end")) << term->Screen();

  term->Key("Down");  // the list window: BETA.TXT
  ASSERT_TRUE(StatusHas("Files: moved, 2/4 BETA.TXT, 0 tagged")) << term->Screen();
  term->Key("Space");
  ASSERT_TRUE(StatusHas("Files: other key, key 3920, 2/4 BETA.TXT, 1 tagged")) << term->Screen();
  term->Key("Enter");  // shows the file in the scroll window and moves there
  ASSERT_TRUE(term->WaitForText(" BETA.TXT ")) << term->Screen();
  ASSERT_TRUE(term->WaitForText("beta line 1 ")) << term->Screen();
  term->Key("PageDown");
  ASSERT_TRUE(StatusHas("Text: moved, line 7/30")) << term->Screen();
  term->Key("Tab");
  ASSERT_TRUE(StatusHas("Text: exit key")) << term->Screen();

  term->Key("Right");  // the option group
  ASSERT_TRUE(StatusHas("Port: moved, COM2")) << term->Screen();
  EXPECT_TRUE(term->WaitForText("(√) COM2"));
  term->Key("Tab");
  term->Key("Space");  // the first tag item
  ASSERT_TRUE(StatusHas("Beep: moved, on")) << term->Screen();
  EXPECT_TRUE(term->WaitForText("(√) Beep on errors"));
  term->Key("Tab");
  ASSERT_TRUE(StatusHas("Beep: exit key")) << term->Screen();
  term->Key("Tab");  // past Seconds to the calendar
  ASSERT_TRUE(StatusHas("Seconds: exit key")) << term->Screen();
  term->Key("PageDown");
  ASSERT_TRUE(StatusHas("Calendar: moved")) << term->Screen();
  term->Key("Tab");
  ASSERT_TRUE(StatusHas("Calendar: exit key")) << term->Screen();
  term->Key("Tab");  // OK to Quit
  ASSERT_TRUE(StatusHas("OK: exit key")) << term->Screen();
  term->Key("Enter");
  EndsRestoringTheTerminal();
}

// A click is a press and, a moment later, a release: the press is seen by
// the control under it before the release arrives.
TEST_F(DemoE2E, MouseChoosesAFileAndADay) {
  const auto [row, col] = Find("GAMMA.DAT", 5, 13, 1, 38);
  ASSERT_GE(row, 0) << term->Screen();
  Press(col + 2, row);
  ASSERT_TRUE(StatusHas("Call sign: mouse out")) << term->Screen();
  // The list took the press: its cursor stands on the file, and it waits for
  // the release (with tags a drag could follow).
  const std::string onFile = "1," + std::to_string(row);
  ASSERT_TRUE(term->WaitFor([&] { return term->Format("#{cursor_x},#{cursor_y}") == onFile; }, 5s))
      << term->Format("#{cursor_x},#{cursor_y}");
  Release(col + 2, row);
  ASSERT_TRUE(StatusHas("Files: mouse moved, 3/4 GAMMA.DAT")) << term->Screen();

  const auto [dayRow, dayCol] = Find("20", 13, 18, 45, 74);
  ASSERT_GE(dayRow, 0) << term->Screen();
  Press(dayCol + 1, dayRow);
  ASSERT_TRUE(StatusHas("Calendar: moved, 20/")) << term->Screen();
  Release(dayCol + 1, dayRow);

  term->Key("Escape");
  EndsRestoringTheTerminal();
}

// Press and release in one write, as a fast click or a slow link gives them:
// the list still sees the press before the release.
TEST_F(DemoE2E, ClickReadInOnePieceChoosesAFile) {
  const auto [row, col] = Find("BETA.TXT", 5, 13, 1, 38);
  ASSERT_GE(row, 0) << term->Screen();
  term->Literal(Sgr(true, col + 2, row) + Sgr(false, col + 2, row));
  ASSERT_TRUE(StatusHas("Files: mouse moved, 2/4 BETA.TXT")) << term->Screen();
  term->Key("Escape");
  EndsRestoringTheTerminal();
}

// A click on a scroll bar's arrow or track, or on the calendar's month
// arrow, acts once, also when its press and release are read in one piece:
// the control pauses after its step, sees the release, and stops. The list
// window's bar shows with more columns of files than fit; the keys before
// the click set the control running.
TEST_F(DemoE2E, AClickOnAnArrowOrATrackActsOnce) {
  for (int i = 1; i <= 60; ++i) std::ofstream(dir / ("F" + std::to_string(100 + i).substr(1) + ".TXT"));
  Start();
  // Keys to the control, each with the status it leads to.
  using Keys = std::vector<std::pair<std::string, std::string>>;
  const Keys toList = {{"Tab", "Call sign: exit key"}, {"Tab", "Date: exit key"}};
  Keys toText = toList;
  toText.insert(toText.end(), {{"Down", "Files: moved, 2/64"}, {"Enter", "Files: exit key, key 1C0D, 2/64"}});
  struct Case {
    const char* what;
    const Keys& keys;
    int col, row;
    const char* status;
  } cases[] = {
      {"the list's right arrow", toList, 38, 14, "Files: mouse moved, 10/64 F08.TXT"},
      {"the text's down arrow", toText, 39, 21, "Text: mouse moved, line 2/30"},
      {"the text's track", toText, 39, 20, "Text: mouse moved, line 7/30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    for (const auto& [key, status] : c.keys) {
      term->Key(key);
      ASSERT_TRUE(StatusHas(status)) << key << "\n" << term->Screen();
    }
    term->Literal(Sgr(true, c.col, c.row) + Sgr(false, c.col, c.row));
    EXPECT_TRUE(StatusHas(c.status)) << term->Screen();
  }
  // The calendar's next-month arrow: the first click sets it running, the
  // second is one month on from the first. A key after each click (a key
  // of its own, so that its status tells the click's from the one before)
  // reaches the calendar once the click is done, and changes nothing.
  const std::vector<std::string> months = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                           "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  Start();
  std::vector<int> shown;  // months since year 0 after each click
  for (const auto& [key, word] : {std::pair{"x", "2D78"}, {"y", "1579"}}) {
    term->Literal(Sgr(true, 48, 10) + Sgr(false, 48, 10));
    term->Literal(key);
    ASSERT_TRUE(StatusHas(std::string("Calendar: other key, key ") + word)) << term->Screen();
    std::istringstream heading(Row(9).substr(Row(9).find("║") + 3));
    std::string name;
    int year = 0;
    heading >> name >> year;
    const auto month = std::find(months.begin(), months.end(), name);
    ASSERT_NE(month, months.end()) << term->Screen();
    shown.push_back(year * 12 + static_cast<int>(month - months.begin()));
  }
  EXPECT_EQ(shown[1], shown[0] + 1) << term->Screen();
}

// The text window has no tags: a double click on one of its lines leaves
// the demo running, and F1 then shows the help there.
TEST_F(DemoE2E, DoubleClickOnATextLineKeepsTheDemo) {
  const auto [row, col] = Find("first line of alpha", 16, 21, 1, 38);
  ASSERT_GE(row, 0) << term->Screen();
  term->Literal(Sgr(true, col + 2, row) + Sgr(false, col + 2, row) + Sgr(true, col + 2, row) +
                Sgr(false, col + 2, row));
  ASSERT_TRUE(StatusHas("Text: clicked, line 1/2")) << term->Screen();
  term->Key("F1");
  ASSERT_TRUE(term->WaitForText("F1 shows this help at any time.")) << term->Screen();
  EXPECT_EQ(term->Screen().find("ENDED"), std::string::npos);
  term->Key("Escape");
  EndsRestoringTheTerminal();
}

}  // namespace
