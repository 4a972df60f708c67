#include "fronts/windows/console_screen.h"

#include <algorithm>
#include <cstring>

#include "pc/cp437.h"
#include "pc/vga_palette.h"

namespace host::console {
namespace {

bool SameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

constexpr WORD kBlankAttribute = 0x07;

}  // namespace

std::vector<CHAR_INFO> RowCells(std::span<const std::uint8_t> cells, int row, int cols) {
  std::vector<CHAR_INFO> out(static_cast<std::size_t>(cols));
  for (int col = 0; col < cols; ++col) {
    const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col)) * 2;
    out[static_cast<std::size_t>(col)].Char.UnicodeChar = static_cast<WCHAR>(cp437::kGlyph[cells[at]]);
    out[static_cast<std::size_t>(col)].Attributes = cells[at + 1];
  }
  return out;
}

bool UseVgaColours(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (!GetConsoleScreenBufferInfoEx(buffer, &info)) return false;
  for (std::size_t i = 0; i < vga::kPalette.size(); ++i) info.ColorTable[i] = ColourOf(vga::kPalette[i]);
  // The call reads the window's right and bottom as one past it: as read,
  // the window would shrink by a cell.
  ++info.srWindow.Right;
  ++info.srWindow.Bottom;
  return SetConsoleScreenBufferInfoEx(buffer, &info) != 0;
}

CONSOLE_CURSOR_INFO CursorOf(std::uint16_t shape) {
  const int start = shape >> 8, end = shape & 0xFF;
  const int top = start & 0x1F, bottom = end & 0x1F;
  if ((start & 0x20) || top > bottom) return {1, FALSE};
  // The shape counts scan lines of an 8-line cell (what the BIOS sets in
  // the colour modes) or of the adapter's taller ones.
  const int lines = bottom < 8 ? 8 : bottom < 14 ? 14 : 16;
  return {static_cast<DWORD>(std::clamp((bottom - top + 1) * 100 / lines, 1, 100)), TRUE};
}

bool Screen::FitToWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return false;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1, cols = info.srWindow.Right - info.srWindow.Left + 1;
  // The window at the buffer's start, and the buffer no larger than it: no
  // scroll bars, and the page where the window shows it.
  // Each change sends a size event of its own: only what differs is set.
  const SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
  if (info.srWindow.Left != 0 || info.srWindow.Top != 0) SetConsoleWindowInfo(buffer_, TRUE, &window);
  if (info.dwSize.X != cols || info.dwSize.Y != rows)
    SetConsoleScreenBufferSize(buffer_, COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)});
  const bool changed = rows != rows_ || cols != cols_;
  rows_ = rows;
  cols_ = cols;
  if (changed) Invalidate();
  return changed;
}

COORD Screen::Origin(const Page& page) const {
  return COORD{static_cast<SHORT>((cols_ - page.cols) / 2), static_cast<SHORT>((rows_ - page.rows) / 2)};
}

void Screen::Clear() {
  const DWORD count = static_cast<DWORD>(rows_) * static_cast<DWORD>(cols_);
  DWORD written = 0;
  FillConsoleOutputCharacterW(buffer_, L' ', count, COORD{0, 0}, &written);
  FillConsoleOutputAttribute(buffer_, kBlankAttribute, count, COORD{0, 0}, &written);
}

// What the window shows while the page does not fit, as the terminal front
// says it; the program waits meanwhile.
void Screen::Notice(const Page& page) {
  const std::string text = "needs " + std::to_string(page.cols) + " x " + std::to_string(page.rows) +
                           ", this console is " + std::to_string(cols_) + " x " + std::to_string(rows_);
  if (text == noticeShown_) return;
  Clear();
  std::vector<CHAR_INFO> cells;
  for (const char c : text) cells.push_back(CHAR_INFO{{static_cast<WCHAR>(c)}, kBlankAttribute});
  for (int row = 0; row * cols_ < static_cast<int>(cells.size()) && row < rows_; ++row) {
    const int n = std::min(cols_, static_cast<int>(cells.size()) - row * cols_);
    SMALL_RECT at{0, static_cast<SHORT>(row), static_cast<SHORT>(n - 1), static_cast<SHORT>(row)};
    WriteConsoleOutputW(buffer_, cells.data() + row * cols_, COORD{static_cast<SHORT>(n), 1}, COORD{0, 0}, &at);
  }
  CONSOLE_CURSOR_INFO hidden{1, FALSE};
  SetConsoleCursorInfo(buffer_, &hidden);
  cursorKnown_ = false;
  noticeShown_ = text;
  shown_.clear();
}

void Screen::Frame(const Page& page) {
  if (!Fits(page)) return Notice(page);
  const std::size_t width = static_cast<std::size_t>(page.cols);
  if (shown_.size() != width * static_cast<std::size_t>(page.rows)) {
    Clear();
    shown_.assign(width * static_cast<std::size_t>(page.rows), CHAR_INFO{{0}, 0});
  }
  noticeShown_.clear();
  const COORD origin = Origin(page);
  // Each run of changed rows in one write.
  for (int row = 0; row < page.rows;) {
    std::vector<CHAR_INFO> run;
    int first = row;
    for (; row < page.rows; ++row) {
      std::vector<CHAR_INFO> cells = RowCells(page.cells, row, page.cols);
      CHAR_INFO* shown = shown_.data() + static_cast<std::size_t>(row) * width;
      if (std::equal(cells.begin(), cells.end(), shown, SameCell)) break;
      std::copy(cells.begin(), cells.end(), shown);
      run.insert(run.end(), cells.begin(), cells.end());
    }
    if (!run.empty()) {
      SMALL_RECT at{origin.X, static_cast<SHORT>(origin.Y + first), static_cast<SHORT>(origin.X + page.cols - 1),
                    static_cast<SHORT>(origin.Y + row - 1)};
      WriteConsoleOutputW(buffer_, run.data(), COORD{static_cast<SHORT>(page.cols), static_cast<SHORT>(row - first)},
                          COORD{0, 0}, &at);
    } else {
      ++row;
    }
  }
  CONSOLE_CURSOR_INFO cursor = CursorOf(page.cursorShape);
  const bool onPage = page.cursorRow >= 0 && page.cursorRow < page.rows && page.cursorCol >= 0 && page.cursorCol < page.cols;
  if (!onPage) cursor.bVisible = FALSE;
  const COORD at{static_cast<SHORT>(origin.X + page.cursorCol), static_cast<SHORT>(origin.Y + page.cursorRow)};
  // Each call is a round trip to the console: only a change is sent.
  if (cursorKnown_ && cursor.bVisible == cursor_.bVisible && cursor.dwSize == cursor_.dwSize &&
      (!onPage || (at.X == cursorAt_.X && at.Y == cursorAt_.Y)))
    return;
  SetConsoleCursorInfo(buffer_, &cursor);
  if (onPage) SetConsoleCursorPosition(buffer_, at);
  cursor_ = cursor;
  cursorAt_ = at;
  cursorKnown_ = true;
}

}  // namespace host::console
