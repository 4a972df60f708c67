// Turns a page of character/attribute cells and its cursor into the bytes
// that bring a real terminal from what it shows now to that picture: only
// the changed cells, the fewest cursor moves and colour changes, all in one
// string, and only sequences the terminal's capabilities declare. The pens
// come from fronts/terminal/render/pen, the pen changes from fronts/terminal/render/sgr, the
// moves from fronts/terminal/render/cursor_motion; here is the diff over the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fronts/terminal/caps/capabilities.h"
#include "fronts/terminal/render/cursor_motion.h"
#include "fronts/terminal/render/expansion.h"
#include "fronts/terminal/render/glyphs.h"
#include "fronts/terminal/render/page.h"
#include "fronts/terminal/render/pen.h"
#include "fronts/terminal/render/sgr.h"

namespace host {

struct RenderOptions {
  Capabilities terminal;
};

class Renderer : private Rewriter {
 public:
  explicit Renderer(RenderOptions options);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  // Another record's renderer in this one's place (the terminal said more
  // of itself than its entry).
  Renderer& operator=(Renderer&&) = default;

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
  // What a frame shows besides the cells: a frame that finds it and the
  // cells unchanged has nothing to do.
  struct FrameKey {
    int rows = 0, cols = 0;
    bool mono = false;
    PageCursor cursor;
    PagePlacement at;
    bool operator==(const FrameKey&) const = default;
  };

  // A rectangle of terminal cells.
  struct Area {
    int top = 0, left = 0, rows = 0, cols = 0;
    int Bottom() const { return top + rows; }
    int Right() const { return left + cols; }
    bool Empty() const { return rows <= 0 || cols <= 0; }
    bool Contains(const Area& other) const;
    Area With(const Area& other) const;  // the smallest that holds both
    bool operator==(const Area&) const = default;
  };

  std::string Prologue();  // Modes and the clear in the default pen
  std::string Modes();
  std::string Clear();
  void ClearWithPage();
  ShownCell CommonestBlank() const;
  void KeepLastCell();
  // After the prologue: the terminal is clear, its pen the default, and the
  // cells kept are those of `window`.
  void Restart(const Area& window);
  // The cells kept take in `window` too: where that would keep too many,
  // the terminal is painted afresh.
  void Keep(const Area& window);

  // The window's cells: terminal cells outside it are the default blank,
  // in the picture and on the terminal.
  bool Inside(int row, int col) const;
  int Index(int row, int col) const;  // in the window, of a cell inside it
  ShownCell WantAt(int row, int col) const;
  ShownCell ShownAt(int row, int col) const;
  // Where the run of `cell` that starts at (row, col) ends, and where the
  // run of the row's last cell before the right edge begins.
  int RunEnd(int row, int col, const ShownCell& cell) const;
  int RunStart(int row, const ShownCell& last) const;

  // want_, in full or (changedRowsOnly) in the rows whose cells differ from
  // raw_'s; the window cells [paintFrom_, paintTo_) take in those it changed.
  void Picture(const PageView& page, const PagePlacement& at, bool changedRowsOnly);
  // What differs between want_ and shown_, all of it within
  // [paintFrom_, paintTo_): after a frame the two are the same.
  void PaintCells();
  // Per window row, where its closing run of erasable blanks starts; and
  // whether every row below is all that same blank (then erase below ends
  // the frame).
  void FindTrails();
  bool Erasable(const ShownCell& cell) const;
  // These take and move the index of a window cell.
  bool EraseBelow(int index);
  bool EraseRun(int& index);
  void Write(int& index);
  void PlaceCursor(int row, int col, CursorShape shape);
  GlyphOut Chosen(int index) const;  // the form the cell's glyph goes out in
  void Put(int index);
  int Repeat(int index);  // a run of one cell through rep where that is shorter: the window cells it covers, or 0
  void Charset(bool lineDrawing);
  void MarkShown(int from, int to);  // want_ into shown_ for window cells [from, to)
  bool Rewrite(int row, int from, int to, std::string& bytes) const override;

  Capabilities caps_;
  Colours colours_;
  PenTable pens_;
  SgrWriter sgr_;
  CursorMotion motion_;
  GlyphTable glyphs_;
  bool lineDrawing_;     // some glyph goes through the alternate character set
  bool wrapPending_;     // am and xenl: writing the last column leaves a pending wrap
  Expansion cup_, ech_, rep_, repPrevious_, cuf_, ss_, csr_;
  int rows_ = 25, cols_ = 80;
  bool valid_ = false;  // shown_ is what the terminal shows
  bool clearDue_ = false;  // after Restart's modes, the clear (ClearWithPage)
  // The terminal cells the renderer keeps: those the page has covered since
  // the terminal was last cleared. So memory follows the page, never the
  // terminal's size.
  Area window_;
  std::vector<ShownCell> shown_;   // window_.rows x window_.cols
  std::vector<ShownCell> want_;    // likewise, this frame's picture
  std::vector<int> trail_;         // per row, see FindTrails
  std::vector<char> sameBelow_;
  std::vector<std::uint8_t> raw_;  // the last frame's cells; want_ is their picture
  int paintFrom_ = 0, paintTo_ = 0;
  FrameKey key_;
  int remaining_ = 0;  // cells of this frame still to change
  std::string out_;
  int cursorVisible_ = -1;  // -1 unknown
  int cursorShape_ = -1;    // -1 unknown, else a CursorShape
  int lineDrawingOn_ = -1;  // -1 unknown
};

}  // namespace host
