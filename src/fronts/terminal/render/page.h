// The page the renderer draws, as a plain value, and where it goes on the
// terminal. Nothing here knows a terminal's capabilities.
#pragma once

#include <cstdint>
#include <span>

namespace host {

enum class CursorShape : std::uint8_t { Hidden, Underline, Block };

struct PageCursor {
  int row = 0, col = 0;
  CursorShape shape = CursorShape::Hidden;
  bool operator==(const PageCursor&) const = default;
};

// What the screen shows, as a value: the cells stay the caller's and are
// read during Frame only.
struct PageView {
  std::span<const std::uint8_t> cells;  // at least rows x cols character/attribute pairs, row by row
  int rows = 25, cols = 80;
  bool mono = false;  // monochrome attribute meanings (mode 7)
  PageCursor cursor;
};

// Where the page goes on the terminal: its row firstRow at terminal row
// top, its column 0 at terminal column left. What falls outside the
// terminal is cut off; the terminal's cells around the page stay blank.
struct PagePlacement {
  int top = 0, left = 0;
  int firstRow = 0;
  bool operator==(const PagePlacement&) const = default;
};

}  // namespace host
