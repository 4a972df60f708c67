/*
 * Moves and shapes the text cursor through the BIOS on the page held in VC_Page, and saves
 * position and shape together on a fixed stack. The position calls detect the video setup first if
 * no segment is known yet.
 */
#include "toolkit/console/cursor.h"

#include "toolkit/build.h"
#include "toolkit/console/video.h"
#include "pc/bios_video.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

std::uint16_t GCS_CursorSize = 0;

namespace {

struct CursorEntry {
  std::int16_t row;
  std::int16_t col;
  std::uint16_t shape;
};

CursorEntry cursorStack[build::kCursorStackDepth];
std::uint8_t cursorDepth = 0;  // the next free entry

void Detect() {
  if (VC_Segment == 0) VideoConfig();
}

std::uint8_t ActivePage() { return static_cast<std::uint8_t>(VC_Page); }

}  // namespace

void SetCurPos(int row, int col) {
  Detect();
  bios::SetCursorPos(ActivePage(), static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col));
}

int GetCurLine() {
  Detect();
  return bios::GetCursor(ActivePage()).row;
}

int GetCurCol() {
  Detect();
  return bios::GetCursor(ActivePage()).col;
}

std::uint16_t GetCurSize() {
  GCS_CursorSize = bios::GetCursor(ActivePage()).shape;
  return GCS_CursorSize;
}

void SetCurSize(std::uint16_t shape) { bios::SetCursorShape(shape); }

void CursorOn() { SetCurSize(Video() == 0xB000 ? 0x0B0C : 0x0607); }

void BigCursor() { SetCurSize(Video() == 0xB800 ? 0x0107 : 0x010C); }

void CursorOff() { SetCurSize(kCursorHidden); }

int PushCursor() {
  if (cursorDepth >= build::kCursorStackDepth) return -1;
  CursorEntry& entry = cursorStack[cursorDepth];
  // Reading the row first also runs Detect, which GetCurSize does not do itself. The depth grows
  // only once the entry is complete.
  entry.row = static_cast<std::int16_t>(GetCurLine());
  entry.col = static_cast<std::int16_t>(GetCurCol());
  entry.shape = GetCurSize();
  ++cursorDepth;
  return 0;
}

int PopCursor() {
  if (cursorDepth == 0) return -1;
  // cursorDepth names the next free entry, so it drops before the read.
  const CursorEntry& entry = cursorStack[--cursorDepth];
  SetCurSize(entry.shape);
  SetCurPos(entry.row, entry.col);
  return 0;
}

void toolkit::internal::ResetCursor() {
  GCS_CursorSize = 0;
  cursorDepth = 0;
}

TORVA_TOOLKIT_END
