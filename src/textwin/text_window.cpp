#include "textwin/text_window.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/bios_video.h"
#include "pc/heap.h"
#include "pc/memory.h"

namespace textwin {
namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Window {
  int handle;
  int upperRow, leftCol, lowerRow, rightCol;  // outer rectangle
  int top, left, bottom, right;               // interior on the screen
  std::uint8_t attr;
  int curRow = 0, curCol = 0;  // window cursor, interior coordinates
  std::uint8_t* saved;         // the covered cells, row after row
};

std::vector<Window> windows;
int lastHandle = 0;

// The colour text buffer, or the monochrome one when that is what the
// display shows, so the windows are seen on either adapter.
pc::Segment& Screen() { return pc::Memory(pc::CurrentDisplay().segment); }

std::uint16_t Offset(int row, int col) { return static_cast<std::uint16_t>((row * kCols + col) * 2); }

void Put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  pc::Segment& screen = Screen();
  screen[Offset(row, col)] = ch;
  screen[Offset(row, col) + 1] = attr;
}

void MoveScreenCursor(const Window& w) {
  bios::SetCursorPos(0, static_cast<std::uint8_t>(w.top + w.curRow),
                     static_cast<std::uint8_t>(w.left + w.curCol));
}

void DrawSingleBorder(const Window& w, std::uint8_t attr) {
  for (int col = w.leftCol + 1; col < w.rightCol; ++col) {
    Put(w.upperRow, col, 0xC4, attr);
    Put(w.lowerRow, col, 0xC4, attr);
  }
  for (int row = w.upperRow + 1; row < w.lowerRow; ++row) {
    Put(row, w.leftCol, 0xB3, attr);
    Put(row, w.rightCol, 0xB3, attr);
  }
  Put(w.upperRow, w.leftCol, 0xDA, attr);
  Put(w.upperRow, w.rightCol, 0xBF, attr);
  Put(w.lowerRow, w.leftCol, 0xC0, attr);
  Put(w.lowerRow, w.rightCol, 0xD9, attr);
}

void BlankRow(const Window& w, int row) {
  for (int col = w.left; col <= w.right; ++col) Put(row, col, ' ', w.attr);
}

// The interior moves up one row; the last row becomes blank.
void ScrollUp(const Window& w) {
  pc::Segment& screen = Screen();
  for (int row = w.top; row < w.bottom; ++row) {
    for (int col = w.left; col <= w.right; ++col) {
      screen.SetWord(Offset(row, col), screen.Word(Offset(row + 1, col)));
    }
  }
  BlankRow(w, w.bottom);
}

void NextRow(Window& w) {
  w.curCol = 0;
  if (w.top + w.curRow < w.bottom) {
    ++w.curRow;
  } else {
    ScrollUp(w);
  }
}

}  // namespace

int Open(int upperRow, int leftCol, int lowerRow, int rightCol, int border, int borderAttr,
         int windowAttr) {
  if (border != kSingleBorder && border != kNoBorder) return 0;
  if (upperRow < 0 || leftCol < 0 || lowerRow >= kRows || rightCol >= kCols) return 0;
  const int frame = border == kNoBorder ? 0 : 1;
  Window w{};
  w.upperRow = upperRow;
  w.leftCol = leftCol;
  w.lowerRow = lowerRow;
  w.rightCol = rightCol;
  w.top = upperRow + frame;
  w.left = leftCol + frame;
  w.bottom = lowerRow - frame;
  w.right = rightCol - frame;
  if (w.top > w.bottom || w.left > w.right) return 0;
  w.attr = static_cast<std::uint8_t>(windowAttr);

  const int width = rightCol - leftCol + 1;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
  w.saved = static_cast<std::uint8_t*>(pc::Allocate(rowBytes * (lowerRow - upperRow + 1)));
  if (w.saved == nullptr) return 0;
  pc::Segment& screen = Screen();
  for (int row = upperRow; row <= lowerRow; ++row) {
    std::memcpy(w.saved + (row - upperRow) * rowBytes, &screen[Offset(row, leftCol)], rowBytes);
  }

  if (frame) DrawSingleBorder(w, static_cast<std::uint8_t>(borderAttr));
  for (int row = w.top; row <= w.bottom; ++row) BlankRow(w, row);
  w.handle = ++lastHandle;
  windows.push_back(w);
  MoveScreenCursor(w);
  return w.handle;
}

void Write(const char* text) {
  if (windows.empty()) return;
  Window& w = windows.back();
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '\n') {
      NextRow(w);
      continue;
    }
    if (w.left + w.curCol > w.right) NextRow(w);
    Put(w.top + w.curRow, w.left + w.curCol, static_cast<std::uint8_t>(*p), w.attr);
    ++w.curCol;
  }
  MoveScreenCursor(w);
}

void WriteAt(int row, int col, int attr, const char* text) {
  if (windows.empty()) return;
  const Window& w = windows.back();
  if (row < 0 || col < 0 || w.top + row > w.bottom || w.left + col > w.right) return;
  for (int x = w.left + col; *text != 0 && x <= w.right; ++text, ++x) {
    Put(w.top + row, x, static_cast<std::uint8_t>(*text), static_cast<std::uint8_t>(attr));
  }
}

void CloseAll() {
  pc::Segment& screen = Screen();
  while (!windows.empty()) {
    const Window& w = windows.back();
    const std::size_t rowBytes = static_cast<std::size_t>(w.rightCol - w.leftCol + 1) * 2;
    for (int row = w.upperRow; row <= w.lowerRow; ++row) {
      std::memcpy(&screen[Offset(row, w.leftCol)], w.saved + (row - w.upperRow) * rowBytes,
                  rowBytes);
    }
    pc::Free(w.saved);
    windows.pop_back();
  }
}

int OpenCount() { return static_cast<int>(windows.size()); }

void Reset() {
  for (const Window& w : windows) pc::Free(w.saved);
  windows.clear();
  lastHandle = 0;
}

}  // namespace textwin
