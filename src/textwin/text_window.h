// A small stack of text windows written straight into the 80-column text
// screen (page 0). Each window saves the cells it covers; closing puts them
// back. Windows have a single-line border or none.
#pragma once

namespace textwin {

inline constexpr int kSingleBorder = 0;
inline constexpr int kNoBorder = 5;

// Opens a window on the outer rectangle (inclusive) and makes it the active
// one: saves the cells it covers, draws the border in borderAttr, fills the
// interior with blanks in windowAttr and puts the window cursor and the
// screen cursor at interior (0, 0). Returns a handle, or 0 when nothing was
// opened (unknown border, no interior, off the screen, no memory).
int Open(int upperRow, int leftCol, int lowerRow, int rightCol, int border, int borderAttr,
         int windowAttr);

// Writes the text at the active window's cursor in the window's attribute:
// a line feed goes to the start of the next interior row, the right edge
// wraps, and below the last row the interior scrolls up. The screen cursor
// follows the window cursor. Nothing happens without a window.
void Write(const char* text);

// Writes the text from an interior position of the active window in attr,
// cut at the interior's right edge; outside the interior nothing is written.
// The cursors stay where they are.
void WriteAt(int row, int col, int attr, const char* text);

// Closes every window, newest first, putting back the cells each saved. The
// screen cursor stays where it is.
void CloseAll();

// Windows open now.
int OpenCount();

// The layer as a program finds it: every window forgotten (its saved cells
// freed, the screen left as it is) and the handles counted afresh.
void Reset();

}  // namespace textwin
