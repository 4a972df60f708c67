// What a tmux pane shows, cell by cell, read from capture-pane -e.
#pragma once

#include <string>
#include <vector>

namespace tmux {

struct PaneCell {
  char32_t ch = U' ';
  int fg = -1, bg = -1;  // ANSI index; -1 the terminal's default
  bool blink = false;
};

// The rows of capture-pane -e as cells. Its SGR changes carry over from row
// to row; other escapes are skipped.
std::vector<std::vector<PaneCell>> ParseCapture(const std::vector<std::string>& rows);

}  // namespace tmux
