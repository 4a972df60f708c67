// Turns a page of character/attribute cells and its cursor into the bytes
// that bring a real terminal from what it shows now to that picture: only
// the changed cells, the fewest cursor moves and colour changes, all in one
// string, and only sequences the terminal's capabilities declare.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/terminal/capabilities.h"
#include "host/terminal/glyphs.h"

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
  Capabilities terminal;
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options);

  // The terminal's size in cells. The picture is clipped to it; what lies
  // around the page stays blank in the terminal's default colours.
  void Resize(int rows, int cols);
  // Forget what the terminal shows: the next Frame paints every cell
  // (after a resize, a resume, a child program).
  void Invalidate();

  // The bytes that show the page where `at` puts it. Empty when neither the
  // page, its cursor nor its place changed since the last frame.
  std::string Frame(const PageView& page, const PagePlacement& at = {});

  // Lines of ASCII text alone on the cleared terminal, each centred, the
  // block of them centred too, in the default pen with the cursor hidden.
  // What the terminal showed is forgotten: the next Frame paints in full.
  std::string Notice(const std::vector<std::string>& lines);

 private:
  // A terminal cell as the renderer writes it: glyph and pen.
  struct Cell {
    std::uint8_t glyph = ' ';  // code page 437 byte; every blank as ' '
    std::uint8_t fg = 0xFF;    // the colour as setaf takes it (see Colours); 0xFF the terminal's default
    std::uint8_t bg = 0xFF;    // likewise for setab
    std::uint8_t style = 0;    // kBlink | kUnderline | kBold | kReverse
    bool operator==(const Cell& o) const { return std::bit_cast<std::uint32_t>(*this) == std::bit_cast<std::uint32_t>(o); }
  };
  // The pen of an attribute: a cell's colours and style, and whether it
  // hides the character.
  struct Pen {
    bool hide;
    std::uint8_t fg, bg, style;
  };
  // How colours are written: none (attributes only), eight with bright
  // foregrounds as bold, sixteen ANSI indexes, the nearest of the 256-colour
  // cube, the exact VGA palette in 24-bit.
  enum class Colours : std::uint8_t { None, Eight, Sixteen, Cube, Direct };

  // A parametrized capability, expanded once per distinct parameter.
  class Expansion {
   public:
    Expansion() = default;
    explicit Expansion(std::string cap) : cap_(std::move(cap)) {}
    bool Present() const { return !cap_.empty(); }
    const std::string& operator()(int p1, int p2 = 0);

   private:
    std::string cap_;
    std::unordered_map<std::uint64_t, std::string> byValue_;
  };

  Pen PenOf(int attr, bool monoPage) const;
  std::string Prologue();

  void Picture(const PageView& page, const PagePlacement& at);  // want_
  void PaintCells();
  void PlaceCursor(int row, int col, CursorShape shape);
  // forWrite: the next bytes write a glyph there, so a pending wrap at the
  // end of the row above already is that place.
  void MoveTo(int row, int col, bool forWrite);
  bool Horizontal(int row, int from, int to, std::string& bytes);
  bool WriteThrough(int row, int from, int to, std::string& bytes) const;
  void SetPen(const Cell& pen);
  void Put(int index);
  int Repeat(int index);  // a run of one cell through rep where that is shorter: its length, or 0
  void Charset(bool lineDrawing);
  bool Down(int count, bool afterReturn, std::string& bytes);
  bool Up(int count, std::string& bytes);
  const std::string& ForegroundString(std::uint8_t colour);
  const std::string& BackgroundString(std::uint8_t colour);
  void MarkShown(int from, int to);  // want_ into shown_ for [from, to)

  Capabilities caps_;
  Colours colours_;
  std::array<Pen, 256> colourPens_, monoPens_;
  GlyphTable glyphs_;
  bool lineDrawing_;     // some glyph goes through the alternate character set
  bool sgr0LeavesIt_;    // sgr0 also switches the alternate character set off
  bool wrapPending_;     // am and xenl: writing the last column leaves a pending wrap
  bool rmulOnly_;        // rmul ends underline alone (SGR 24), so a pen change may use it
  Expansion cup_, hpa_, vpa_, cuf_, cub_, cuu_, cud_, ech_, rep_, setaf_, setab_, setafBright_, ss_, csr_;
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
  int lineDrawingOn_ = -1;  // -1 unknown
};

}  // namespace host
