// Strings aligned in fixed fields on the active page.
#pragma once

#include "build.h"

// Exactly `length` cells from (row, col): the text, then blanks.
void WriteScreenLen(int attr, int row, int col, int length, const char* text);

#if TORVA_LAUNCHER_BUILD
// The text's last character at (row, col).
void WriteScreenRight(int attr, int row, int col, const char* text);
// The field of `length` cells ending at (row, col): blanks, then the text.
void WriteScreenRightLen(int attr, int row, int col, int length, const char* text);
// The text centred on the column.
void WriteScreenCenter(int attr, int row, int col, const char* text);
// The field of `length` cells centred on the column, the text centred in it.
void WriteScreenCenterLen(int attr, int row, int col, int length, const char* text);
#endif
