/*
 * Writes fixed-width text by turning row and column into a byte offset for WriteOffLen.
 */
#include "toolkit/console/writesln.h"

#include "toolkit/console/video.h"

TORVA_TOOLKIT_BEGIN

int PageOffset(int row, int col) { return (row * VC_Cols + col) * 2; }

void WriteScreenLen(int attr, int row, int col, int length, const char* text) {
  // PageOffset needs VC_Cols; before detection it is 0 and every row would land on row 0.
  Video();
  WriteOffLen(attr, PageOffset(row, col), length, text);
}

TORVA_TOOLKIT_END
