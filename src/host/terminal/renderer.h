// Turns a page of character/attribute cells and its cursor into the bytes
// that bring a real terminal from what it shows now to that picture: only
// the changed cells, the fewest cursor moves and colour changes, all in one
// string.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

enum class CursorShape : std::uint8_t { Hidden, Underline, Block };

struct PageCursor {
  int row = 0, col = 0;
  CursorShape shape = CursorShape::Hidden;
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

struct RenderOptions {
  bool truecolor = false;  // exact VGA palette in 24-bit colour (COLORTERM truecolor/24bit)
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options = {});

  // The terminal's size in cells. The picture is clipped to it; what lies
  // around the page stays blank in the terminal's default colours.
  void Resize(int rows, int cols);
  // Forget what the terminal shows: the next Frame paints every cell
  // (after a resize, a resume, a child program).
  void Invalidate();

  // The bytes that show the page where `at` puts it. Empty when neither the
  // page, its cursor nor its place changed since the last frame.
  std::string Frame(const PageView& page, const PagePlacement& at = {});

 private:
  // A terminal cell as the renderer writes it: glyph and pen.
  struct Cell {
    std::uint8_t glyph = ' ';  // code page 437 byte; every blank as ' '
    std::uint8_t fg = 0xFF;    // ANSI index 0-15; 0xFF the terminal's default
    std::uint8_t bg = 0xFF;    // ANSI index 0-7; 0xFF the terminal's default
    std::uint8_t style = 0;    // kBlink | kUnderline
    bool operator==(const Cell& o) const { return std::bit_cast<std::uint32_t>(*this) == std::bit_cast<std::uint32_t>(o); }
  };

  void Picture(const PageView& page, const PagePlacement& at);  // want_
  void PaintCells();
  void PlaceCursor(int row, int col, CursorShape shape);
  // forWrite: the next bytes write a glyph there, so a pending wrap at the
  // end of the row above already is that place.
  void MoveTo(int row, int col, bool forWrite);
  std::string Horizontal(int row, int from, int to) const;
  bool WriteThrough(int row, int from, int to, std::string& bytes) const;
  void SetPen(const Cell& pen);
  void Put(int index);
  void MarkShown(int from, int to);  // want_ into shown_ for [from, to)

  RenderOptions options_;
  int rows_ = 25, cols_ = 80;
  bool valid_ = false;       // shown_ is what the terminal shows
  std::vector<Cell> shown_;  // rows_ x cols_
  std::vector<Cell> want_;   // rows_ x cols_, this frame's picture
  // The cells and what else the last frame showed (size, attribute
  // meanings, cursor): a frame that finds them unchanged has nothing to do.
  std::vector<std::uint8_t> raw_;
  std::array<int, 9> key_{};
  int remaining_ = 0;        // cells of this frame still to change
  std::string out_;
  // The terminal's cursor and pen as the bytes so far leave them. A column
  // of cols_ is the pending wrap after the last column was written.
  int cursorRow_ = -1, cursorCol_ = -1;  // -1 unknown
  int cursorVisible_ = -1;               // -1 unknown
  int cursorShape_ = -1;                 // -1 unknown, else a CursorShape
  Cell pen_;
  bool penKnown_ = false;
};

}  // namespace host
