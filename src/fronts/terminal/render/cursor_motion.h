// Where the terminal's cursor is as the bytes so far leave it, and the
// shortest bytes that take it elsewhere: an absolute place, relative steps,
// a carriage return first, or the cells on the way written again.
#pragma once

#include <string>

#include "fronts/terminal/caps/capabilities.h"
#include "fronts/terminal/render/expansion.h"

namespace host {

// The bytes that write a row's cells [from, to) again as the terminal
// shows them, in the pen and character set it has now; false where that
// cannot be done.
class Rewriter {
 public:
  virtual bool Rewrite(int row, int from, int to, std::string& bytes) const = 0;

 protected:
  ~Rewriter() = default;
};

class CursorMotion {
 public:
  explicit CursorMotion(const Capabilities& caps);

  // The terminal's width: a column of cols is the pending wrap after the
  // last column was written.
  void Resize(int cols) { cols_ = cols; }
  void Place(int row, int col) {
    row_ = row;
    col_ = col;
  }
  void Forget() { Place(-1, -1); }
  int Row() const { return row_; }
  int Col() const { return col_; }
  // count glyphs were written at the cursor.
  void Advance(int count);

  // Appends the bytes that move the cursor to (row, col). forWrite: the
  // next bytes write a glyph there, so a pending wrap at the end of the
  // row above already is that place.
  void MoveTo(int row, int col, bool forWrite, const Rewriter& cells, std::string& out);

 private:
  // The shortest of the candidates given; the first of equal ones.
  struct Shortest {
    std::string bytes;
    bool found = false;
    void Consider(const std::string& candidate);
  };
  bool Horizontal(int row, int from, int to, const Rewriter& cells, std::string& bytes);
  bool Vertical(int count, bool afterReturn, std::string& bytes);
  bool Down(int count, bool afterReturn, std::string& bytes);
  bool Up(int count, std::string& bytes);
  void Relative(int row, int col, const Rewriter& cells, Shortest& best);

  Expansion cup_, hpa_, vpa_, cuf_, cub_, cuu_, cud_;
  std::string home_, cuf1_, cub1_, cuu1_, cud1_, cr_;
  bool wrapPending_;  // am and xenl: writing the last column leaves a pending wrap
  int cols_ = 80;
  int row_ = -1, col_ = -1;  // -1 unknown
};

}  // namespace host
