// The cursor-motion planner: the shortest bytes from where the cursor is to
// where it must go, under xterm's entry, with the cells on the way written
// again where that is shorter.
#include "fronts/terminal/render/cursor_motion.h"

#include <gtest/gtest.h>

#include "support/terminal_entry.h"

namespace {

// Every cell of the row shows 'x' in the pen the terminal has, save the
// columns from `refused` on.
class Cells : public host::Rewriter {
 public:
  explicit Cells(int refused = 1000) : refused_(refused) {}
  bool Rewrite(int, int from, int to, std::string& bytes) const override {
    if (to > refused_) return false;
    bytes.append(static_cast<std::size_t>(to - from), 'x');
    return true;
  }

 private:
  int refused_;
};

struct MoveCase {
  int fromRow, fromCol;  // -1 unknown; fromCol 80 the pending wrap
  int row, col;
  bool forWrite;
  int refused;  // first column that cannot be written again
  const char* bytes;
};

TEST(CursorMotion, TakesTheShortestWay) {
  const MoveCase cases[] = {
      {-1, -1, 5, 5, false, 1000, "\x1b[6;6H"},    // unknown: absolute
      {-1, -1, 0, 0, false, 1000, "\x1b[H"},       // home
      {5, 10, 5, 10, false, 1000, ""},             // there already
      {5, 10, 5, 12, false, 1000, "xx"},           // two cells written again
      {5, 10, 5, 12, false, 0, "\x1b[2C"},         // or stepped over
      {5, 10, 5, 30, false, 1000, "\x1b[31G"},     // past eight cells: a move, the first of equals
      {5, 10, 5, 9, false, 1000, "\b"},            // one back
      {5, 10, 6, 0, false, 1000, "\r\n"},          // next line
      {5, 10, 6, 10, false, 1000, "\x1b[1B"},      // straight down: no line feed
      {5, 10, 3, 10, false, 1000, "\x1b[2A"},      // up
      {5, 10, 5, 0, false, 1000, "\r"},            // start of the row
      {5, 80, 6, 0, true, 1000, ""},               // a pending wrap lands there
      {5, 80, 6, 0, false, 1000, "\r\n"},          // but only for a glyph
      {5, 80, 6, 3, false, 1000, "xxx"},           // through the wrap
      {5, 80, 5, 79, false, 1000, "\r\x1b[80G"},   // from a pending wrap, no steps back
      {5, 10, 20, 40, false, 1000, "\x1b[21;41H"}, // far: absolute
  };
  for (const MoveCase& c : cases) {
    host::CursorMotion motion(terminal_entry::Load("xterm"));
    motion.Place(c.fromRow, c.fromCol);
    std::string out;
    motion.MoveTo(c.row, c.col, c.forWrite, Cells(c.refused), out);
    EXPECT_EQ(out, c.bytes) << "from " << c.fromRow << "," << c.fromCol << " to " << c.row << "," << c.col;
    EXPECT_EQ(motion.Row(), c.row);
    EXPECT_EQ(motion.Col(), c.col);
  }
}

TEST(CursorMotion, TheLastColumnLeavesAPendingWrapOnlyWithXenl) {
  host::Capabilities caps = terminal_entry::Load("xterm");
  for (const bool xenl : {true, false}) {
    caps.xenl = xenl;
    host::CursorMotion motion(caps);
    motion.Place(3, 78);
    motion.Advance(2);
    EXPECT_EQ(motion.Col(), xenl ? 80 : -1);
  }
}

}  // namespace
