// Strings in fixed fields on the active page: the left-aligned write of
// exactly n cells. The right-aligned and centred ones: console/aligned.h.
#pragma once

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Byte offset of (row, col) within the active page.
int PageOffset(int row, int col);

// Exactly `length` cells from (row, col): the text, then blanks.
void WriteScreenLen(int attr, int row, int col, int length, const char* text);

TORVA_TOOLKIT_END
