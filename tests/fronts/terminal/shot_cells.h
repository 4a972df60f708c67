// A terminal's screenshot read cell by cell: where its 80 x 25 cells lie, and
// each cell held against the page's cell and against the same terminal's
// picture of the right glyph (the reference, drawn in its default colours).
// Glyph edges may be anti-aliased: a pixel counts as the glyph's where it
// lies nearer the cell's foreground than its background.
#pragma once

#include <cstdint>
#include <string>

#include "support/xterm_session.h"

namespace shot_cells {

struct Grid {
  int x = 0, y = 0, cellWidth = 0, cellHeight = 0;
};

// The cells' place in a shot of the terminal filled with blanks of one
// colour, the most common of the shot: the bounding box of that colour.
// False, saying why, where that box is not 80 x 25 whole cells.
bool FindGrid(const xterm::Picture& shot, Grid& grid, std::string& why);

// The colour in the middle of a cell.
std::uint32_t Middle(const xterm::Picture& shot, const Grid& grid, int row, int col);

// The cells of a page shown wrong: glyphs unlike the reference's, and
// colours other than the VGA's of the cell's attribute (each channel within
// kTolerance: the 256-colour cube's nearest is within 10 of every VGA colour;
// the terminals' own palettes are 30 and more away).
struct Verdict {
  int glyphs = 0, colours = 0, cells = 0;
  std::string first;  // the first few, described
};
inline constexpr int kTolerance = 24;
// The terminal's pictures of the right glyphs: all at once, and each column
// shown alone (without what its neighbours' glyphs spill into it). A cell
// is right where it matches either.
struct References {
  xterm::Picture together, alone;
};
// `cells` is the page's 4000 bytes; the cell at (skipRow, skipCol), the
// cursor's, is left out (-1: none).
Verdict Judge(const xterm::Picture& shot, const References& references, const Grid& grid, const std::uint8_t* cells,
              int skipRow, int skipCol);

}  // namespace shot_cells
