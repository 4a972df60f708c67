// Where the PC's page goes in a terminal of a given size: centred when the
// terminal is larger, the rows that hold the cursor when it is one row
// short, and a notice in its place when it is smaller than that.
#pragma once

#include <string>

#include "fronts/terminal/render/page.h"

namespace host {

struct Layout {
  bool fits = false;
  PagePlacement at;        // where the page goes, when it fits
  int rows = 0, cols = 0;  // the page's rows (from at.firstRow) and columns that show
  std::string notice;      // what shows instead, when it does not fit
  bool operator==(const Layout&) const = default;
};

Layout FitPage(int termRows, int termCols, int pageRows, int pageCols, int cursorRow);

// The page cell a terminal cell shows, or the nearest one where it shows
// none (inside false: in the margin, on rows left out, or under the notice).
struct PageCell {
  int row = 0, col = 0;
  bool inside = false;
};
PageCell PageCellAt(const Layout& layout, int termRow, int termCol);

}  // namespace host
