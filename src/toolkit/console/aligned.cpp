#include "toolkit/console/aligned.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "toolkit/console/video.h"
#include "toolkit/console/writesln.h"

// The toolkit's CMakeLists.txt compiles this unit into the builds that have
// these writes only.
static_assert(build::kAlignedWrites);

TORVA_TOOLKIT_BEGIN

namespace {

// The first n characters of the text, the last of them at (row, col); a
// text longer than the row runs back into the row above.
void WriteRightAligned(int attr, int row, int col, const char* text, int n) {
  if (VC_Segment == 0) VideoConfig();
  int offset = PageOffset(row, col);
  for (int i = n - 1; i >= 0; --i, offset -= 2) WriteOffset(attr, offset, static_cast<unsigned char>(text[i]));
}

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

int CentredStart(int col, int n) { return std::max(0, col - n / 2); }

}  // namespace

void WriteScreenRight(int attr, int row, int col, const char* text) {
  WriteRightAligned(attr, row, col, text, Length(text));
}

void WriteScreenRightLen(int attr, int row, int col, int length, const char* text) {
  const int n = Length(text);
  WriteRightAligned(attr, row, col, text, std::min(n, length));
  if (n < length) Cls(attr, row, std::max(0, col - length + 1), row, col - n);
}

void WriteScreenCenter(int attr, int row, int col, const char* text) {
  WriteScreen(attr, row, CentredStart(col, Length(text)), text);
}

void WriteScreenCenterLen(int attr, int row, int col, int length, const char* text) {
  const int n = Length(text);
  if (n > length) {
    // The caller's string stays as it is: centre a copy of its head.
    const std::string head(text, static_cast<std::size_t>(std::max(0, length)));
    WriteScreenCenter(attr, row, col, head.c_str());
    return;
  }
  WriteScreenCenter(attr, row, col, text);
  if (n == length) return;
  const int start = CentredStart(col, n);
  const int field = CentredStart(col, length);
  Cls(attr, row, field, row, start - 1);
  Cls(attr, row, start + n, row, field + length - 1);
}

TORVA_TOOLKIT_END
