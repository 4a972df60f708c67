// What a screen reader or a braille display follows: the terminal's cursor.
// The real programs in tmux at 80 x 25: after each key that moves the focus
// the cursor is shown and stands on the focused control (a label, a field,
// an item, a mark, a day), in the launcher, in the setup program it runs, and
// in each control of the demo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// A key (or none), then where the cursor must stand and a text of the
// control that covers its cell there (empty: an empty field, the place
// alone). A column of kToday: the calendar, whose cursor stands on the
// first of the two columns of today's day, wherever the month puts it.
struct Step {
  const char* key;
  int col, row;
  std::string text;
};
constexpr int kToday = -1;

// Code points before the byte offset: the screen column of a found text.
int Column(const std::string& row, std::size_t offset) {
  int col = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++col;
  return col;
}

int Width(const std::string& text) { return Column(text, text.size()); }

// Today's day of the month as the calendar shows it, in two columns.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_mday < 10 ? " " : "") + std::to_string(local.tm_mday);
}

class FocusCursorE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/torvadesk-focus-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    for (const char* program : {"torvadesk", "SETUP.EXE", "demo"})
      fs::create_symlink(fs::path(TORVA_STATION_DIR) / program, dir / program);
    std::ofstream(dir / "A.TXT") << "alpha one\n";
  }
  void TearDown() override {
    term.reset();
    fs::remove_all(dir);
  }

  void Follow(const std::string& program, const std::vector<Step>& steps) {
    term = std::make_unique<tmux::Session>("./" + program, dir.string());
    for (const Step& s : steps) {
      SCOPED_TRACE(program + ", after " + (s.key ? s.key : "the start") + ": " + s.text);
      if (s.key) term->Key(s.key);
      ASSERT_TRUE(term->WaitFor([&] { return At(s); })) << term->Format("#{cursor_x},#{cursor_y}") << "\n"
                                                          << term->Screen();
      EXPECT_EQ(term->Format("#{cursor_flag}"), "1") << "the cursor is shown";
    }
  }

  // The cursor where the step wants it, its text on its row over the
  // cursor's column (today's day: from there).
  bool At(const Step& s) {
    int col = 0, row = 0;
    if (std::sscanf(term->Format("#{cursor_x},#{cursor_y}").c_str(), "%d,%d", &col, &row) != 2) return false;
    const bool today = s.col == kToday;
    if (today ? row < s.row || row > s.row + 5 : col != s.col || row != s.row) return false;
    if (s.text.empty()) return true;
    const std::vector<std::string> rows = term->Capture();
    if (static_cast<int>(rows.size()) <= row) return false;
    const std::string& line = rows[static_cast<std::size_t>(row)];
    for (std::size_t at = line.find(s.text); at != std::string::npos; at = line.find(s.text, at + 1)) {
      const int from = Column(line, at), to = from + Width(s.text);
      if (today ? from == col : from <= col && col < to) return true;
    }
    return false;
  }

  fs::path dir;
  std::unique_ptr<tmux::Session> term;
};

TEST_F(FocusCursorE2E, TheCursorStandsOnTheFocusedControl) {
  Follow("torvadesk", {
                          {nullptr, 8, 3, "OnLine"},
                          {"Tab", 8, 7, "Setup"},
                          {"Tab", 8, 11, "Config"},
                          {"Tab", 8, 15, "!About"},
                          {"Tab", 8, 19, "QUIT"},
                          {"Tab", 8, 3, "OnLine"},
                          {"Tab", 8, 7, "Setup"},
                          // The setup program, a child of the launcher's.
                          {"Enter", 42, 11, "QQ0QQ"},
                          {"Tab", 42, 15, "4"},
                          {"Tab", 42, 11, "QQ0QQ"},
                          {"Escape", 8, 3, "OnLine"},
                      });
  Follow("demo", {
                     {nullptr, 12, 2, ""},  // the call sign's empty field
                     {"Tab", 32, 2, "  /  /"},
                     {"Tab", 1, 5, "A.TXT"},
                     {"Tab", 1, 16, "alpha one"},
                     {"Tab", 43, 4, "(√) COM1"},
                     {"Tab", 43, 6, "( ) Beep on errors"},
                     {"Tab", 63, 6, "( ) Seconds"},
                     {"Tab", kToday, 12, Today()},  // the calendar's weeks, rows 12-17
                     {"Tab", 51, 22, "OK    "},
                     {"Tab", 68, 22, "Quit"},
                     {"Tab", 12, 2, ""},
                 });
}

}  // namespace
