#include "fronts/terminal/render/geometry.h"

#include <algorithm>

namespace host {

Layout FitPage(int termRows, int termCols, int pageRows, int pageCols, int cursorRow) {
  Layout layout;
  // One row short is the default size of many terminals: it still shows the
  // page, less the row furthest from the cursor.
  if (termCols < pageCols || termRows < pageRows - 1) {
    layout.notice = "needs " + std::to_string(pageCols) + " x " + std::to_string(pageRows) + ", this terminal is " +
                    std::to_string(termCols) + " x " + std::to_string(termRows);
    return layout;
  }
  layout.fits = true;
  layout.cols = pageCols;
  layout.rows = std::min(pageRows, termRows);
  layout.at.left = (termCols - pageCols) / 2;
  if (termRows >= pageRows) {
    layout.at.top = (termRows - pageRows) / 2;
  } else if (cursorRow == pageRows - 1) {
    layout.at.firstRow = 1;
  }
  return layout;
}

PageCell PageCellAt(const Layout& layout, int termRow, int termCol) {
  if (!layout.fits) return {};
  const int row = termRow - layout.at.top, col = termCol - layout.at.left;
  return {layout.at.firstRow + std::clamp(row, 0, layout.rows - 1), std::clamp(col, 0, layout.cols - 1),
          row >= 0 && row < layout.rows && col >= 0 && col < layout.cols};
}

}  // namespace host
