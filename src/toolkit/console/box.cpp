/*
 * Draws frames, dividers and character runs by looking their characters up in two tables, both
 * indexed by frame type: one holds corners and edges, the other the ends of dividers. Box and
 * DrawBoxLine check the type first, then put the characters on the screen through WriteChar. A
 * divider mixes the tables, taking its ends from the junctions and its run from the frame it
 * belongs to. The last type can be redefined while the program runs, and ResetBox puts tables and
 * dialog colours back to their starting values.
 */
#include "toolkit/console/box.h"

#include <array>

#include "toolkit/build.h"
#include "toolkit/console/video.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

namespace {

constexpr std::int16_t kStartNColor = 0x07, kStartRColor = 0x70, kStartHColor = 0x0F;

}  // namespace

std::int16_t D_NColor = kStartNColor;
std::int16_t D_RColor = kStartRColor;
std::int16_t D_HColor = kStartHColor;

namespace {

// Column order of the junction table. Each row of four in kStartJunctions follows it, and
// SetUserBoxLine writes by these names.
enum JunctionPart { kLeftEnd, kRightEnd, kTopEnd, kBottomEnd };

using FrameTable = std::array<std::array<std::uint16_t, 8>, kFrameTypes>;
using JunctionTable = std::array<std::array<std::uint16_t, 4>, kFrameTypes>;

// The user frame (type 12) changes; the tables start as these.
constexpr FrameTable kStartFrames = {{
    {0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xCD, 0xBA, 0xBA},  // double lines
    {0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xC4, 0xB3, 0xB3},  // single lines
    {0xD6, 0xB7, 0xBD, 0xD3, 0xC4, 0xC4, 0xBA, 0xBA},  // single across, double down
    {0xD5, 0xB8, 0xBE, 0xD4, 0xCD, 0xCD, 0xB3, 0xB3},  // double across, single down
    {0xD5, 0xB8, 0xD9, 0xC0, 0xCD, 0xC4, 0xB3, 0xB3},  // double top edge
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // blanks
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDB, 0xDB},  // blocks, half blocks across
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},  // light shade
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},  // medium shade
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},  // dark shade
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},  // full blocks
    {0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A},  // asterisks
    {0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2D, 0x7C, 0x7C},  // user frame
}};

// Rows stand in the order of kStartFrames, several to a line here. Type 4 has a double top edge
// and single lines elsewhere, so only its top end (0xD1) joins a double line.
constexpr JunctionTable kStartJunctions = {{
    {0xCC, 0xB9, 0xCB, 0xCA}, {0xC3, 0xB4, 0xC2, 0xC1}, {0xC7, 0xB6, 0xD2, 0xD0},
    {0xC6, 0xB5, 0xD1, 0xCF}, {0xC3, 0xB4, 0xD1, 0xC1}, {0x20, 0x20, 0x20, 0x20},
    {0xDB, 0xDB, 0xDB, 0xDB}, {0xB0, 0xB0, 0xB0, 0xB0}, {0xB1, 0xB1, 0xB1, 0xB1},
    {0xB2, 0xB2, 0xB2, 0xB2}, {0xDB, 0xDB, 0xDB, 0xDB}, {0x2A, 0x2A, 0x2A, 0x2A},
    {0x2B, 0x2B, 0x2B, 0x2B},
}};

FrameTable frames = kStartFrames;
JunctionTable junctions = kStartJunctions;

// Guards the table lookups: type 12 passes, while 13 and -1 are refused before they can index
// outside the arrays.
bool KnownType(int type) { return type >= 0 && type < kFrameTypes; }

// Expects a rectangle already checked by Box. On a one-row box the upper and lower parts share
// cells, and the later writes win: the lower corners and the bottom edge are what remains.
void DrawFrame(int attr, const std::uint16_t* f, int upperRow, int leftCol, int lowerRow, int rightCol) {
  WriteChar(attr, upperRow, leftCol, 1, f[kUpperLeft]);
  WriteChar(attr, lowerRow, leftCol, 1, f[kLowerLeft]);
  WriteChar(attr, upperRow, rightCol, 1, f[kUpperRight]);
  WriteChar(attr, lowerRow, rightCol, 1, f[kLowerRight]);
  for (int row = upperRow + 1; row < lowerRow; ++row) {
    WriteChar(attr, row, leftCol, 1, f[kLeftSide]);
    WriteChar(attr, row, rightCol, 1, f[kRightSide]);
  }
  // Cells between the corners: columns 10 and 15 leave 4, columns 10 and 11 leave 0, and then
  // there is no edge to write.
  const int inner = rightCol - leftCol - 1;
  if (inner != 0) {
    WriteChar(attr, upperRow, leftCol + 1, inner, f[kTopEdge]);
    WriteChar(attr, lowerRow, leftCol + 1, inner, f[kBottomEdge]);
  }
}

}  // namespace

// The type is not checked here, so callers must pass 0 to 12. The table keeps 16-bit values, of
// which only the low byte is returned.
std::uint8_t FrameChar(int type, FramePart part) { return static_cast<std::uint8_t>(frames[type][part]); }

void Box(int attr, int type, int upperRow, int leftCol, int lowerRow, int rightCol) {
  // Unknown types and rectangles narrower than two columns or upside down
  // draw nothing.
  if (!KnownType(type) || rightCol < leftCol + 1 || lowerRow < upperRow) return;
  // One hide for the whole frame, so the pointer does not flicker per cell.
  if constexpr (build::kBoxHidesPointerOnce) HideMouse();
  // A refused call has returned before the pointer was hidden, so hide and show stay paired.
  DrawFrame(attr, frames[type].data(), upperRow, leftCol, lowerRow, rightCol);
  if constexpr (build::kBoxHidesPointerOnce) ShowMouse();
}

void DrawBoxLine(int attr, int type, int row1, int col1, int row2, int col2) {
  if (!KnownType(type)) return;
  const std::uint16_t* j = junctions[type].data();
  if (row1 == row2) {
    if (col2 < col1 + 1) return;
    WriteChar(attr, row1, col1, 1, j[kLeftEnd]);
    WriteChar(attr, row1, col2, 1, j[kRightEnd]);
    WriteChar(attr, row1, col1 + 1, col2 - col1 - 1, frames[type][kBottomEdge]);
  } else {
    if (row2 < row1) return;
    WriteChar(attr, row1, col1, 1, j[kTopEnd]);
    WriteChar(attr, row2, col1, 1, j[kBottomEnd]);
    // The ends occupy the first and last row, so rows 5 to 9 leave a run of 3 starting at row 6.
    // Neighbouring rows give a count of 0 and the loop in DrawLine writes nothing.
    DrawLine(attr, row1 + 1, col1, row2 - row1 - 1, 1, frames[type][kLeftSide]);
  }
}

// A run to the right is one WriteChar call with the whole count, whereas a downward run needs a
// call per row.
void DrawLine(int attr, int row, int col, int count, int direction, int ch) {
  if (direction == 0) {
    WriteChar(attr, row, col, count, ch);
    return;
  }
  for (int i = 0; i < count; ++i) WriteChar(attr, row + i, col, 1, ch);
}

void SetUserBox(int upperLeft, int upperRight, int lowerLeft, int lowerRight, int topEdge,
                int bottomEdge, int leftSide, int rightSide) {
  // Assigned by part name because the parameters come left before right, while the table keeps the
  // lower right corner and the right side first. Boxes already on the screen keep their old
  // characters.
  std::uint16_t* f = frames[kUserFrame].data();
  f[kUpperLeft] = static_cast<std::uint16_t>(upperLeft);
  f[kUpperRight] = static_cast<std::uint16_t>(upperRight);
  f[kLowerRight] = static_cast<std::uint16_t>(lowerRight);
  f[kLowerLeft] = static_cast<std::uint16_t>(lowerLeft);
  f[kTopEdge] = static_cast<std::uint16_t>(topEdge);
  f[kBottomEdge] = static_cast<std::uint16_t>(bottomEdge);
  f[kRightSide] = static_cast<std::uint16_t>(rightSide);
  f[kLeftSide] = static_cast<std::uint16_t>(leftSide);
}

// Sets only the ends. The run of a type 12 divider still comes from the bottom edge and left side
// given to SetUserBox, so a matching divider needs both calls.
void SetUserBoxLine(int leftEnd, int rightEnd, int topEnd, int bottomEnd) {
  std::uint16_t* j = junctions[kUserFrame].data();
  j[kLeftEnd] = static_cast<std::uint16_t>(leftEnd);
  j[kRightEnd] = static_cast<std::uint16_t>(rightEnd);
  j[kTopEnd] = static_cast<std::uint16_t>(topEnd);
  j[kBottomEnd] = static_cast<std::uint16_t>(bottomEnd);
}

void SetDialogColor(int normal, int reverse, int highlight) {
  D_NColor = static_cast<std::int16_t>(normal);
  D_RColor = static_cast<std::int16_t>(reverse);
  D_HColor = static_cast<std::int16_t>(highlight);
}

void toolkit::internal::ResetBox() {
  D_NColor = kStartNColor;
  D_RColor = kStartRColor;
  D_HColor = kStartHColor;
  // Copies the whole table back, which also undoes the user frame.
  frames = kStartFrames;
  junctions = kStartJunctions;
}

TORVA_TOOLKIT_END
