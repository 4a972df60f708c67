// The viewport in a libvterm terminal that changes size: the page placed as
// the size lets it, the notice while the terminal is too small (the program
// held), and the page back as it was once the terminal is large enough.
#include "fronts/terminal/render/viewport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "scene.h"
#include "support/terminal_entry.h"
#include "support/vterm_screen.h"

namespace {

using host::CursorShape;
using render_test::TermCell;
using render_test::VtermScreen;

bool DefaultBlank(const TermCell& t) { return (t.ch == 0 || t.ch == U' ') && t.fg == -1 && t.bg == -1; }

// Empty when the terminal shows the page's glyphs from page row firstRow at
// (top, left), and default blanks everywhere else; else the first
// differing cells.
std::string PageMismatches(const VtermScreen& term, int rows, int cols, const scene::Page& page, int top, int left,
                           int firstRow) {
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const TermCell t = term.Cell(r, c);
      const int row = r - top + firstRow, col = c - left;
      const bool onPage = r >= top && row < page.Rows() && col >= 0 && col < page.Cols();
      bool ok = DefaultBlank(t);
      if (onPage) {
        const std::uint8_t ch = page.Char(row, col);
        const bool blank = ch == 0x00 || ch == 0x20 || ch == 0xFF;
        ok = blank ? t.ch == 0 || t.ch == U' ' : t.ch == cp437::kGlyph[ch];
      }
      if (!ok && shown++ < 8) out << "(" << r << "," << c << ") U+" << std::hex << static_cast<int>(t.ch) << std::dec << "\n";
    }
  }
  return out.str();
}

// The terminal's rows as text, trailing blanks left out.
std::string Row(const VtermScreen& term, int row, int cols) {
  std::string text;
  for (int c = 0; c < cols; ++c) {
    const char32_t ch = term.Cell(row, c).ch;
    text += ch == 0 ? ' ' : static_cast<char>(ch);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class ViewportTest : public ::testing::Test {
 protected:
  void Size(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    term.Resize(rows, cols);
    viewport.Resize(rows, cols);
  }
  void Show() { term.Feed(viewport.Frame(page.View())); }

  // Every row of the terminal: the notice's lines where they are expected,
  // centred, in the default pen; all else blank.
  void ExpectNotice(int firstRow, const std::vector<std::string>& lines) {
    for (int r = 0; r < rows_; ++r) {
      const int line = r - firstRow;
      std::string expected;
      if (line >= 0 && line < static_cast<int>(lines.size())) {
        expected = std::string((cols_ - lines[line].size()) / 2, ' ') + lines[line];
      }
      EXPECT_EQ(Row(term, r, cols_), expected) << "row " << r;
      for (int c = 0; c < cols_; ++c) ASSERT_TRUE(term.Cell(r, c).fg == -1 && term.Cell(r, c).bg == -1) << r << "," << c;
    }
    EXPECT_FALSE(term.CursorVisible());
  }

  // The page from its first row at (top, left), not held, the cursor shown
  // at (cursorRow, cursorCol) of the terminal.
  void ExpectPage(int top, int left, int cursorRow, int cursorCol) {
    EXPECT_FALSE(viewport.Paused());
    EXPECT_EQ(PageMismatches(term, rows_, cols_, page, top, left, 0), "");
    EXPECT_TRUE(term.CursorVisible());
    EXPECT_EQ(term.CursorRow(), cursorRow);
    EXPECT_EQ(term.CursorCol(), cursorCol);
  }

  scene::Page page = scene::Mixed();
  host::Renderer renderer{{terminal_entry::Xterm16()}};
  host::Viewport viewport{renderer};
  VtermScreen term;
  int rows_ = 25, cols_ = 80;
};

TEST_F(ViewportTest, LargerTerminalShowsThePageCentred) {
  page.cursor = {6, 30, CursorShape::Underline};
  Size(30, 100);
  Show();
  ExpectPage(2, 10, 8, 40);
  const host::PageCell corner = viewport.PageCellAt(2, 10), margin = viewport.PageCellAt(1, 50);
  EXPECT_TRUE(corner.inside && corner.row == 0 && corner.col == 0);
  EXPECT_FALSE(margin.inside);
}

// One row short: the rows that hold the cursor, and where it is on neither
// the first nor the last row, those with what changed last of the two (a
// program's notice on the bottom row shows).
TEST_F(ViewportTest, OneRowShortShowsTheRowsThatHoldTheCursorOrTheLastChange) {
  struct Step {
    int cursorRow, firstRow;  // on the page; the page's row on the terminal's top row
    int changedRow = -1;      // a page row written before the frame
  };
  // Down to the page's last row, and back up; a notice on the last row, a
  // change on the first.
  const Step steps[] = {{10, 0}, {24, 1}, {12, 0}, {12, 1, 24}, {12, 1}, {0, 0}, {12, 1, 24}, {12, 0, 0}, {12, 0}};
  Size(24, 80);
  int changes = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("cursor on page row " + std::to_string(step.cursorRow) + ", row changed " +
                 std::to_string(step.changedRow));
    if (step.changedRow >= 0) page.Text(step.changedRow, 10, "NOTICE " + std::to_string(++changes), 0x4F);
    page.cursor = {step.cursorRow, 3, CursorShape::Underline};
    Show();
    EXPECT_EQ(PageMismatches(term, 24, 80, page, 0, 0, step.firstRow), "");
    EXPECT_EQ(term.CursorRow(), step.cursorRow - step.firstRow);
    EXPECT_EQ(viewport.PageCellAt(0, 0).row, step.firstRow);
  }
}

TEST_F(ViewportTest, TooSmallShowsTheNoticeUntilThePageFitsAgain) {
  page.cursor = {6, 30, CursorShape::Underline};
  Show();
  ASSERT_EQ(PageMismatches(term, 25, 80, page, 0, 0, 0), "");

  struct Step {
    int rows, cols;
    int firstRow;  // of the notice
    std::vector<std::string> notice;
  };
  const Step steps[] = {
      {20, 60, 9, {"needs 80 x 25, this terminal is 60 x 20"}},
      {12, 30, 5, {"needs 80 x 25, this terminal", "is 30 x 12"}},  // narrower than the line: broken between words
      {25, 79, 12, {"needs 80 x 25, this terminal is 79 x 25"}},    // one column short is too small too
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.cols) + " x " + std::to_string(step.rows));
    Size(step.rows, step.cols);
    Show();
    EXPECT_TRUE(viewport.Paused());
    ExpectNotice(step.firstRow, step.notice);
    EXPECT_FALSE(viewport.PageCellAt(step.rows / 2, step.cols / 2).inside);
    EXPECT_EQ(viewport.Frame(page.View()), "");  // it stands until something changes
  }

  Size(25, 80);
  Show();
  ExpectPage(0, 0, 6, 30);
}

TEST_F(ViewportTest, AModeTheTerminalCannotShowBringsTheNotice) {
  Show();
  scene::Page tall(50, 80);
  tall.Text(0, 0, "fifty rows", 0x07);
  page = tall;
  Show();
  EXPECT_TRUE(viewport.Paused());
  ExpectNotice(12, {"needs 80 x 50, this terminal is 80 x 25"});
  page = scene::Mixed();
  Show();
  EXPECT_FALSE(viewport.Paused());
  EXPECT_EQ(PageMismatches(term, 25, 80, page, 0, 0, 0), "");
}

// The process's address space in bytes (VmSize).
long AddressSpace() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key) {
    if (key == "VmSize:") {
      status >> kb;
      break;
    }
  }
  return kb * 1024;
}

struct SizeCase {
  int rows, cols;
  int top, left;        // where the page's first cell goes; -1 the notice
  const char* notice;   // in the frame, where it shows
};

// Memory follows the page, never the size the terminal claims: a storm of
// sizes up to 65535 x 65535 in a process that may grow by 32 MB at most,
// each frame centred or the notice naming the size.
TEST(ViewportSize, AnySizeIsFollowedInMemoryOfThePage) {
  const SizeCase cases[] = {
      {0, 0, -1, -1, ""},  // the notice, cut to the one cell drawn
      {25, 80, 0, 0, ""},
      {65535, 65535, 32755, 32727, ""},
      {30000, 30000, 14987, 14960, ""},
      {24, 80, 0, 0, ""},
      {65535, 79, -1, -1, "needs 80 x 25, this terminal is 79 x 65535"},
      {1, 65535, -1, -1, "needs 80 x 25, this terminal is 65535 x 1"},
      {65535, 80, 32755, 0, ""},
      {65535, 65535, 32755, 32727, ""},
      {25, 80, 0, 0, ""},
  };
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{static_cast<rlim_t>(AddressSpace() + (32L << 20)), static_cast<rlim_t>(AddressSpace() + (32L << 20))};
    setrlimit(RLIMIT_AS, &limit);
    scene::Page page = scene::Mixed();
    host::Renderer renderer{{terminal_entry::Xterm16()}};
    host::Viewport viewport{renderer};
    for (int round = 0; round < 3; ++round) {
      for (const SizeCase& c : cases) {
        viewport.Resize(c.rows, c.cols);
        const std::string bytes = viewport.Frame(page.View());
        const host::PageCell first = viewport.PageCellAt(c.top, c.left);
        const bool placed = c.top < 0 ? viewport.Paused() && bytes.find(c.notice) != std::string::npos
                                      : !viewport.Paused() && first.inside && first.row == 0 && first.col == 0;
        if (bytes.empty() || !placed) {
          std::fprintf(stderr, "%d x %d: not as it should be; the frame starts %s\n", c.cols, c.rows,
                       testing::PrintToString(bytes.substr(0, 60)).c_str());
          _exit(1);
        }
        page.Put(round, 0, static_cast<std::uint8_t>('0' + round), 0x4E);
      }
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
