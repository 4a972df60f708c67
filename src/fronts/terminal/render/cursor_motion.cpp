#include "fronts/terminal/render/cursor_motion.h"

namespace host {
namespace {

// One-byte steps (a line feed, a backspace) are shorter than a
// parametrized move, four bytes at least, up to four times; the longer
// steps never are. So no more than four steps are tried.
constexpr int kMostSteps = 4;

// Writing a cell again costs a byte at least, up to three for a UTF-8
// glyph; an absolute move is at most about eight. Past eight cells a move
// is always as short.
constexpr int kMostRewrittenCells = 8;

// n times the one-step string, for short moves.
bool Repeated(const std::string& step, int n, std::string& bytes) {
  if (step.empty() || n > kMostSteps) return false;
  bytes.clear();
  for (int k = 0; k < n; ++k) bytes += step;
  return true;
}

bool Rewritten(const Rewriter& cells, int row, int from, int to, std::string& bytes) {
  return to - from <= kMostRewrittenCells && cells.Rewrite(row, from, to, bytes);
}

}  // namespace

CursorMotion::CursorMotion(const Capabilities& caps)
    : cup_(caps.cup),
      hpa_(caps.hpa),
      vpa_(caps.vpa),
      cuf_(caps.cuf),
      cub_(caps.cub),
      cuu_(caps.cuu),
      cud_(caps.cud),
      home_(caps.home),
      cuf1_(caps.cuf1),
      cub1_(caps.cub1),
      cuu1_(caps.cuu1),
      cud1_(caps.cud1),
      cr_(caps.cr),
      wrapPending_(caps.am && caps.xenl) {}

void CursorMotion::Shortest::Consider(const std::string& candidate) {
  if (!found || candidate.size() < bytes.size()) bytes = candidate;
  found = true;
}

void CursorMotion::Advance(int count) {
  col_ += count;
  if (col_ == cols_ && !wrapPending_) Forget();
}

bool CursorMotion::Horizontal(int row, int from, int to, const Rewriter& cells, std::string& bytes) {
  bytes.clear();
  if (to == from) return true;
  Shortest best;
  std::string candidate;
  if (hpa_.Present()) best.Consider(hpa_(to));
  if (to > from) {
    if (cuf_.Present()) best.Consider(cuf_(to - from));
    if (Repeated(cuf1_, to - from, candidate)) best.Consider(candidate);
    candidate.clear();
    if (Rewritten(cells, row, from, to, candidate)) best.Consider(candidate);
  } else {
    if (cub_.Present()) best.Consider(cub_(from - to));
    if (Repeated(cub1_, from - to, candidate)) best.Consider(candidate);
  }
  bytes = best.bytes;
  return best.found;
}

bool CursorMotion::Down(int count, bool afterReturn, std::string& bytes) {
  Shortest best;
  std::string candidate;
  if (cud_.Present()) best.Consider(cud_(count));
  // A line feed keeps the column only without output processing, so it
  // goes after a carriage return, where either way it lands in column 0.
  if ((afterReturn || cud1_ != "\n") && Repeated(cud1_, count, candidate)) best.Consider(candidate);
  bytes = best.bytes;
  return best.found;
}

bool CursorMotion::Up(int count, std::string& bytes) {
  Shortest best;
  std::string candidate;
  if (cuu_.Present()) best.Consider(cuu_(count));
  if (Repeated(cuu1_, count, candidate)) best.Consider(candidate);
  bytes = best.bytes;
  return best.found;
}

// The rows from the cursor's to `row`, by relative steps.
bool CursorMotion::Vertical(int count, bool afterReturn, std::string& bytes) {
  bytes.clear();
  if (count > 0) return Down(count, afterReturn, bytes);
  if (count < 0) return Up(-count, bytes);
  return true;
}

// From the cursor's place, known and not a pending wrap.
void CursorMotion::Relative(int row, int col, const Rewriter& cells, Shortest& best) {
  const int down = row - row_;
  std::string vertical, horizontal;
  if (Vertical(down, false, vertical) && Horizontal(row, col_, col, cells, horizontal))
    best.Consider(vertical + horizontal);
  if (down != 0 && vpa_.Present() && Horizontal(row, col_, col, cells, horizontal))
    best.Consider(vpa_(row) + horizontal);
}

void CursorMotion::MoveTo(int row, int col, bool forWrite, const Rewriter& cells, std::string& out) {
  if (row == row_ && col == col_) return;
  Shortest best;
  best.Consider(cup_(row, col));
  if (row == 0 && col == 0 && !home_.empty()) best.Consider(home_);
  if (row_ >= 0) {
    const bool pending = col_ == cols_;
    const int down = row - row_;
    if (!pending) Relative(row, col, cells, best);
    std::string vertical, horizontal;
    if (!cr_.empty() && Vertical(down, true, vertical) && Horizontal(row, 0, col, cells, horizontal))
      best.Consider(cr_ + vertical + horizontal);
    // After a pending wrap the next glyph lands at the start of the row
    // below: the cells before the place are written again.
    std::string through;
    if (pending && down == 1 && (col > 0 || forWrite) && Rewritten(cells, row, 0, col, through))
      best.Consider(through);
  }
  out += best.bytes;
  Place(row, col);
}

}  // namespace host
