// The PC's visible page in a console screen buffer of the program's own:
// each cell's code page 437 glyph as its Unicode character with its
// attribute as it stands (the console's attribute byte is the PC's), only
// the rows that changed since the last frame, the page centred in the
// window, or a notice where the window is too small for it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host::console {

// A page to show: the PC's cells (character, attribute pairs) and cursor.
struct Page {
  std::span<const std::uint8_t> cells;
  int rows = 25, cols = 80;
  int cursorRow = 0, cursorCol = 0;
  std::uint16_t cursorShape = 0x0607;  // the BIOS form: start line high byte, end line low byte
};

// A row of the page as console cells.
std::vector<CHAR_INFO> RowCells(std::span<const std::uint8_t> cells, int row, int cols);

// A VGA colour (0xRRGGBB) as the console's colour table holds it.
constexpr COLORREF ColourOf(std::uint32_t rgb) {
  return static_cast<COLORREF>((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
}
// The buffer's sixteen colours set to the VGA's (the console's attribute
// colours are the PC's by number): the program's own buffer, so the
// console's own colours stay as they are. False where the console refuses.
bool UseVgaColours(HANDLE buffer);

// The console's cursor for a BIOS shape: its size in percent of the cell,
// or hidden (start bit 5, or a start below the end).
CONSOLE_CURSOR_INFO CursorOf(std::uint16_t shape);

class Screen {
 public:
  explicit Screen(HANDLE buffer) : buffer_(buffer) {}

  // The buffer takes the window's size (from the buffer's own window); true
  // when the size changed, and then the next frame is painted in full.
  bool FitToWindow();
  // The window's size as the last fit found it.
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  bool Fits(const Page& page) const { return rows_ >= page.rows && cols_ >= page.cols; }
  // Where the page's top-left cell is in the buffer.
  COORD Origin(const Page& page) const;

  void Frame(const Page& page);
  void Invalidate() {
    shown_.clear();
    cursorKnown_ = false;
  }

 private:
  void Clear();
  void Notice(const Page& page);

  HANDLE buffer_;
  int rows_ = 0, cols_ = 0;
  std::vector<CHAR_INFO> shown_;  // the page's cells as the buffer holds them; empty: unknown
  std::string noticeShown_;
  bool cursorKnown_ = false;  // the console's cursor is cursor_ at cursorAt_
  CONSOLE_CURSOR_INFO cursor_{};
  COORD cursorAt_{};
};

}  // namespace host::console
