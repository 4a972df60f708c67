// Strings aligned against a column on the active page: right-aligned and
// centred, alone or in a field whose other cells are blanked. Only the builds
// with build::kAlignedWrites have them: they are declared in both, so code
// can name them under `if constexpr (build::kAlignedWrites)`, and defined in
// those builds only, so a call anywhere else in another build fails to link.
#pragma once

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// The text's last character at (row, col).
void WriteScreenRight(int attr, int row, int col, const char* text);
// The field of `length` cells ending at (row, col): blanks, then the text.
void WriteScreenRightLen(int attr, int row, int col, int length, const char* text);
// The text centred on the column.
void WriteScreenCenter(int attr, int row, int col, const char* text);
// The field of `length` cells centred on the column, the text centred in it.
void WriteScreenCenterLen(int attr, int row, int col, int length, const char* text);

TORVA_TOOLKIT_END
