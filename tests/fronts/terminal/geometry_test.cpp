// Where the page goes for each terminal size, and which page cell a
// terminal cell falls on.
#include "fronts/terminal/render/geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FitCase {
  int termRows, termCols, pageRows, pageCols, cursorRow;
  bool fits;
  int top, left, firstRow, rows;  // when it fits
  std::string notice;             // when it does not
};

TEST(FitPage, CentresWhatFitsShowsTheCursorsRowsOneRowShortAndANoticeBelow) {
  const FitCase cases[] = {
      // As large as the page, or larger: all of it, centred.
      {25, 80, 25, 80, 5, true, 0, 0, 0, 25, ""},
      {30, 100, 25, 80, 24, true, 2, 10, 0, 25, ""},
      {26, 81, 25, 80, 0, true, 0, 0, 0, 25, ""},
      {27, 82, 25, 80, 0, true, 1, 1, 0, 25, ""},
      {50, 132, 25, 80, 0, true, 12, 26, 0, 25, ""},
      {25, 80, 25, 40, 0, true, 0, 20, 0, 25, ""},
      {50, 80, 50, 80, 49, true, 0, 0, 0, 50, ""},
      {60, 100, 43, 80, 0, true, 8, 10, 0, 43, ""},
      // One row short: the top rows, or the bottom rows with the cursor on the last.
      {24, 80, 25, 80, 0, true, 0, 0, 0, 24, ""},
      {24, 80, 25, 80, 23, true, 0, 0, 0, 24, ""},
      {24, 80, 25, 80, 24, true, 0, 0, 1, 24, ""},
      {24, 100, 25, 80, 24, true, 0, 10, 1, 24, ""},
      {24, 81, 25, 80, 3, true, 0, 0, 0, 24, ""},
      {49, 80, 50, 80, 49, true, 0, 0, 1, 49, ""},
      {42, 40, 43, 40, 42, true, 0, 0, 1, 42, ""},
      // Smaller than that, in either direction.
      {20, 60, 25, 80, 0, false, 0, 0, 0, 0, "needs 80 x 25, this terminal is 60 x 20"},
      {25, 79, 25, 80, 0, false, 0, 0, 0, 0, "needs 80 x 25, this terminal is 79 x 25"},
      {24, 79, 25, 80, 24, false, 0, 0, 0, 0, "needs 80 x 25, this terminal is 79 x 24"},
      {23, 80, 25, 80, 24, false, 0, 0, 0, 0, "needs 80 x 25, this terminal is 80 x 23"},
      {30, 200, 50, 80, 0, false, 0, 0, 0, 0, "needs 80 x 50, this terminal is 200 x 30"},
      {25, 39, 25, 40, 0, false, 0, 0, 0, 0, "needs 40 x 25, this terminal is 39 x 25"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pageCols << "x" << c.pageRows << " page in " << c.termCols << "x"
                                    << c.termRows << ", cursor on row " << c.cursorRow);
    const host::Layout layout = host::FitPage(c.termRows, c.termCols, c.pageRows, c.pageCols, c.cursorRow);
    EXPECT_EQ(layout.fits, c.fits);
    EXPECT_EQ(layout.notice, c.notice);
    if (!c.fits) continue;
    EXPECT_EQ(layout.at, (host::PagePlacement{c.top, c.left, c.firstRow}));
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.cols, c.pageCols);
  }
}

struct CellCase {
  int termRows, termCols, cursorRow;  // for a 25 x 80 page
  int termRow, termCol;
  int row, col;
  bool inside;
};

TEST(PageCellAt, MapsATerminalCellOntoThePageInEachLayout) {
  const CellCase cases[] = {
      // Centred at row 2, column 10.
      {30, 100, 0, 2, 10, 0, 0, true},
      {30, 100, 0, 26, 89, 24, 79, true},
      {30, 100, 0, 14, 50, 12, 40, true},
      {30, 100, 0, 1, 10, 0, 0, false},
      {30, 100, 0, 2, 9, 0, 0, false},
      {30, 100, 0, 27, 50, 24, 40, false},
      {30, 100, 0, 14, 90, 12, 79, false},
      {30, 100, 0, 29, 99, 24, 79, false},
      // The bottom rows of a page one row too tall.
      {24, 80, 24, 0, 0, 1, 0, true},
      {24, 80, 24, 23, 79, 24, 79, true},
      {24, 80, 24, 24, 5, 24, 5, false},
      // The top rows.
      {24, 80, 0, 23, 79, 23, 79, true},
      {24, 80, 0, 24, 79, 23, 79, false},
      // Nothing under the notice.
      {20, 60, 0, 10, 30, 0, 0, false},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.termCols << "x" << c.termRows << " cursor row " << c.cursorRow
                                    << ", terminal cell " << c.termRow << "," << c.termCol);
    const host::PageCell at = host::PageCellAt(host::FitPage(c.termRows, c.termCols, 25, 80, c.cursorRow),
                                               c.termRow, c.termCol);
    EXPECT_EQ(at.inside, c.inside);
    EXPECT_EQ(at.row, c.row);
    EXPECT_EQ(at.col, c.col);
  }
}

}  // namespace
