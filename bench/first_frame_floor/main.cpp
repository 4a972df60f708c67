// The launcher's first frame beside a floor estimated for the terminal's
// capabilities: what any writer of the same cells must send at least, as
// this system's own pieces price it.
//
//   first_frame_floor [TERM ...]
//
// The floor, for cells written row by row onto a cleared screen:
// - the clear, in the page's commonest erasable blank where the terminal
//   has bce (the pen for it included), else in the default pen;
// - every cell that is not that blank once: its glyph's bytes (UTF-8, or
//   one byte of the line-drawing set, with one switch into the set and out
//   again a frame), a run of one cell as the glyph and rep where rep is shorter, a
//   run of blanks as ech and a move past it, or el to the row's end, where
//   that is shorter;
// - each pen change in that order at the bytes of the pen writer's change
//   (host::SgrWriter, which picks the shortest of its forms);
// - each gap the cheaper of a move (cuf, or cup to another row, or CR LF
//   and cuf) and nothing at all for gaps of blanks written over (a blank
//   in the wrong pen costs a byte, so a gap costs min(its cells, the
//   move));
// - the cursor's end: civis where the page hides it, else a cup.
// Not counted: the prologue's modes (the same in both columns, shown
// apart), and pen changes a gap's blanks would need. The order of the cells is fixed (row by row) and the pen
// writer's forms are taken as given: an estimate, not a proof.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fronts/terminal/render/expansion.h"
#include "fronts/terminal/render/glyphs.h"
#include "fronts/terminal/render/pen.h"
#include "fronts/terminal/render/renderer.h"
#include "fronts/terminal/render/sgr.h"
#include "menu_scr.h"
#include "support/terminal_entry.h"

namespace {

constexpr int kRows = 25, kCols = 80;

using Cells = std::vector<host::ShownCell>;

// The page's cells as the terminal must show them (every blank as ' ').
Cells Picture(const host::Capabilities& caps, const std::uint8_t* page) {
  const host::PenTable pens(caps, host::ColoursOf(caps));
  Cells cells;
  for (int k = 0; k < kRows * kCols; ++k) {
    const std::uint8_t ch = page[2 * k];
    const host::Pen& pen = pens.Of(page[2 * k + 1], false);
    const bool blank = pen.hide || ch == 0x00 || ch == 0xFF || ch == ' ';
    const auto blankStyle = static_cast<std::uint8_t>(caps.blankIntensity ? pen.style : pen.style & ~host::kBold);
    cells.push_back(blank ? host::ShownCell{' ', pen.fg, pen.bg, blankStyle}
                          : host::ShownCell{ch, pen.fg, pen.bg, pen.style});
  }
  return cells;
}

bool Erasable(const host::Capabilities& caps, const host::ShownCell& c) {
  return c.glyph == ' ' && !(c.style & (host::kUnderline | host::kReverse)) &&
         (caps.bce || (c.fg == host::kDefaultColour && c.bg == host::kDefaultColour));
}

host::ShownCell ClearBlank(const host::Capabilities& caps, const Cells& cells) {
  if (!caps.bce) return {};
  std::map<std::tuple<int, int, int>, int> counts;
  host::ShownCell best{};
  int most = 0;
  for (const host::ShownCell& c : cells) {
    if (!Erasable(caps, c) || (caps.blankIntensity && (c.style & host::kBold))) continue;
    if (const int n = ++counts[{c.fg, c.bg, c.style}]; n > most) {
      most = n;
      best = c;
    }
  }
  return best;
}

struct Floor {
  const host::Capabilities& caps;
  host::GlyphTable glyphs = host::ChooseGlyphs(caps);
  host::SgrWriter sgr{caps, host::ColoursOf(caps)};
  host::Expansion cup{caps.cup}, cuf{caps.cuf}, rep{caps.rep}, ech{caps.ech};
  std::size_t bytes = 0;

  std::size_t Glyph(const host::ShownCell& c) const { return glyphs[c.glyph].length; }
  // A run of line-drawing glyphs as the set's bytes where that is shorter;
  // the switches into the set and out again are counted once a frame.
  std::size_t Glyphs(const host::ShownCell& c, std::size_t each, int count) {
    if (glyphs[c.glyph].lineDrawingByte == 0 || each <= static_cast<std::size_t>(count)) return each;
    usesSet = true;
    return static_cast<std::size_t>(count);
  }
  bool usesSet = false;
  std::size_t Move(int fromRow, int fromCol, int row, int col) {
    std::size_t best = cup.Present() ? cup(row, col).size() : 1000;
    const std::size_t right = col == 0 ? 0 : cuf.Present() ? cuf(col).size() : static_cast<std::size_t>(col);
    if (row > fromRow) return std::min(best, 2 * static_cast<std::size_t>(row - fromRow) + right);
    const auto gap = static_cast<std::size_t>(col - fromCol);
    return std::min({best, gap, cuf.Present() ? cuf(col - fromCol).size() : gap});
  }
  // A run of `count` cells like `c` from where the cursor is; `toEdge`: to
  // the row's end.
  void Run(const host::ShownCell& c, int count, bool toEdge) {
    std::string pen;
    if (!sgr.Known() || !sgr.Fits(c)) sgr.Set(c, pen);
    bytes += pen.size();
    const std::size_t one = Glyph(c), each = one * static_cast<std::size_t>(count);
    std::size_t run = rep.Present() && count > 1 ? std::min(each, one + rep(count - 1).size()) : each;
    run = std::min(run, Glyphs(c, each, count));
    // An erase (of a blank the terminal's erase gives) leaves the cursor
    // where it was: a move past it follows.
    if (!Erasable(caps, c)) {
      bytes += run;
      return;
    }
    if (toEdge && !caps.el.empty()) run = std::min(run, caps.el.size());
    if (ech.Present())
      run = std::min(run, ech(count).size() + (toEdge ? 0 : cuf.Present() ? cuf(count).size() : each));
    bytes += run;
  }
};

std::size_t FloorOf(const host::Capabilities& caps, const Cells& cells) {
  Floor f{caps};
  const host::ShownCell blank = ClearBlank(caps, cells);
  f.sgr.Reset();
  std::string pen;
  if (!(blank == host::ShownCell{})) f.sgr.Set(blank, pen);
  f.bytes = pen.size() + (!caps.clear.empty() ? caps.clear.size() : f.cup(0, 0).size() + caps.ed.size());
  int atRow = 0, atCol = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols;) {
      const host::ShownCell& cell = cells[static_cast<std::size_t>(r * kCols + c)];
      if (cell == blank) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < kCols && cells[static_cast<std::size_t>(r * kCols + end)] == cell) ++end;
      if (r != atRow || c != atCol) f.bytes += f.Move(atRow, atCol, r, c);
      f.Run(cell, end - c, end == kCols);
      atRow = r;
      atCol = end;
      c = end;
    }
  }
  if (f.usesSet) f.bytes += caps.smacs.size() + caps.rmacs.size();
  return f.bytes + caps.civis.size();  // the launcher hides its cursor
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> terms(argv + 1, argv + argc);
  if (terms.empty()) terms = {"xterm-256color", "xterm", "screen", "linux", "vt100"};
  std::printf("the launcher's first frame (bytes; the frame without the prologue's modes)\n");
  std::printf("%-16s %7s %7s %7s %6s\n", "TERM", "modes", "frame", "floor", "ratio");
  for (const std::string& term : terms) {
    const host::Capabilities caps = terminal_entry::Load(term.c_str());
    host::Renderer renderer({caps});
    std::vector<std::uint8_t> bytes(menu_scr, menu_scr + kRows * kCols * 2);
    const host::PageView page{bytes, kRows, kCols, false, {0, 0, host::CursorShape::Hidden}};
    const std::string frame = renderer.Frame(page);
    host::Renderer forModes({caps});
    const std::size_t clear =
        !caps.clear.empty() ? caps.clear.size() : host::Expansion(caps.cup)(0, 0).size() + caps.ed.size();
    const std::size_t modes = forModes.Notice({}).size() - caps.civis.size() - clear;
    const std::size_t floor = FloorOf(caps, Picture(caps, menu_scr));
    const std::size_t painted = frame.size() - modes;
    std::printf("%-16s %7zu %7zu %7zu %6.2f\n", term.c_str(), modes, painted, floor,
                static_cast<double>(painted) / static_cast<double>(floor));
  }
  return 0;
}
