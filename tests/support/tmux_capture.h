// What a tmux pane shows, cell by cell, read from capture-pane -e.
#pragma once

#include <string>
#include <vector>

namespace tmux {

struct PaneCell {
  char32_t ch = U' ';
  // ANSI index 0-15 of the VGA colour shown (a 256-colour index of 16-255
  // counts as the VGA colour nearest to it); -1 the terminal's default.
  int fg = -1, bg = -1;
  bool blink = false;
};

// The rows of capture-pane -e as cells. Its SGR changes and its SO/SI
// around the line-drawing set's cells carry over from row to row; other
// escapes are skipped.
std::vector<std::vector<PaneCell>> ParseCapture(const std::vector<std::string>& rows);

}  // namespace tmux
