// The drop shadow beside a box.
#pragma once

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Shades the column right of and the row below the box's rectangle: blanks in
// attr when attr is not 0, else the cells keep their characters and get the
// shadow colour, or their own colours complemented when that is 0.
void Shadow(int attr, int upperRow, int leftCol, int lowerRow, int rightCol);
// 0 (the start value): complement the colours under the shadow.
void SetShadowColor(int colour);

TORVA_TOOLKIT_END
