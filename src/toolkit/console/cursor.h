// The text cursor of the active page: position, shape, and a stack that
// saves both.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Shape words: start scan line high, end line low.
inline constexpr std::uint16_t kCursorHidden = 0x2000;

// The shape read by the last GetCurSize.
extern std::uint16_t GCS_CursorSize;

void SetCurPos(int row, int col);
int GetCurLine();
int GetCurCol();
std::uint16_t GetCurSize();
void SetCurSize(std::uint16_t shape);
void CursorOn();
void BigCursor();
void CursorOff();

// 0 saved; -1 stack full (10 entries, 64 in the launcher's build).
int PushCursor();
// 0 restored; -1 stack empty.
int PopCursor();

// The cursor saved for a scope: pushed now, popped when the scope ends, also
// when an exception leaves it (as the calls themselves do, whatever the
// push answered).
class SavedCursor {
 public:
  SavedCursor() { PushCursor(); }
  ~SavedCursor() { PopCursor(); }
  SavedCursor(const SavedCursor&) = delete;
  SavedCursor& operator=(const SavedCursor&) = delete;
};

TORVA_TOOLKIT_END
