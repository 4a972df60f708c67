/*
 * Puts character and attribute pairs straight into the video text buffer and keeps the
 * configuration those writes depend on. A typical writer opens a PointerHidden bracket, calls
 * Video(), which runs the detection while VC_Segment is 0, and then asks CalcOffset or
 * CalcVideoPage for a byte offset. That order matters, since the offsets come from VC_Cols and
 * VC_Page, which the detection fills. Cells then go out through Store, which either writes
 * directly or waits in Retrace, depending on VC_Retrace.
 */
#include "toolkit/console/video.h"

#include "pc/bios_video.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "pc/ports.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

VideoData VC_Record{};
std::int16_t MSE_MouseFl = 0;
void (*VC_BufferTouchHook)() = nullptr;

namespace {

constexpr std::uint16_t kStatusPort = 0x3DA;
constexpr std::uint8_t kBlank = 0x20;

// The character sits in the low byte and so comes first in memory: attribute 0x1F with 'A' (0x41)
// gives 0x1F41. Masking both parts keeps a sign-extended character from spilling into the
// attribute.
std::uint16_t CellWord(int attr, int ch) {
  return static_cast<std::uint16_t>((attr & 0xFF) << 8 | (ch & 0xFF));
}

// Stores one cell at the offset, through the retrace wait when it is on;
// returns the offset of the next cell.
std::uint16_t Store(pc::Segment& buffer, std::uint16_t offset, std::uint16_t cell,
                    bool synchronised = VC_Retrace == 1) {
  if (synchronised) return Retrace(cell, offset);
  buffer.SetWord(offset, cell);
  return static_cast<std::uint16_t>(offset + 2);
}

std::uint16_t StoreRun(pc::Segment& buffer, std::uint16_t offset, std::uint16_t cell, int count) {
  for (int i = 0; i < count; ++i) offset = Store(buffer, offset, cell);
  return offset;
}

bool HasCells(int upperRow, int leftCol, int lowerRow, int rightCol) {
  return lowerRow >= upperRow && rightCol >= leftCol;
}

}  // namespace

// The pointer is hidden before the hook runs, so the hook sees the buffer as the writer will.
// MSE_MouseFl must not change during the object's life, or the hide and the show would no longer
// pair up.
PointerHidden::PointerHidden() {
  HideMouse();
  if (VC_BufferTouchHook != nullptr) VC_BufferTouchHook();
}

PointerHidden::~PointerHidden() { ShowMouse(); }

// Starts from colour text with 25 lines, then lets the BIOS mode and the adapter tests override
// that. VC_Retrace is only ever cleared here; otherwise it keeps the value it had.
VideoData* VideoConfig() {
  VC_Segment = pc::kColourSegment;
  VC_Monitor = 2;
  VC_Lines = 25;
  const bios::VideoState state = bios::GetVideoState();
  VC_Cols = state.columns;
  VC_Page = state.page;
  VC_Mode = state.mode;
  // A monochrome mode moves the buffer to the mono segment. The adapter tests below may still
  // replace VC_Monitor, but they leave the segment alone.
  if (VC_Mode == 7 || VC_Mode == 15) {
    VC_Segment = pc::kMonoSegment;
    VC_Monitor = 1;
    VC_Retrace = 0;
  }
  // The EGA test only runs when the VGA test failed.
  if (IsVGA() || IsEGA()) VC_Lines = static_cast<std::int16_t>(pc::bda::Byte(pc::bda::kRowsMinusOne) + 1);
  return &VC_Record;
}

std::uint16_t Video() {
  if (VC_Segment == 0) VideoConfig();
  return VC_Segment;
}

// The BIOS answers 0x1A in AL only when it supports the display combination call; BL then holds
// the display code that becomes VC_Monitor.
int IsVGA() {
  const bios::DisplayCombination dcc = bios::GetDisplayCombination();
  if (dcc.al != 0x1A) return 0;
  VC_Monitor = dcc.bl;
  VC_Retrace = 0;
  return 1;
}

// BL still at 0x10 means that no EGA BIOS answered. This must not run after a successful IsVGA,
// whose display code in VC_Monitor it could overwrite with 4 or 5.
int IsEGA() {
  const bios::EgaInfo ega = bios::GetEgaInfo();
  if (ega.bl == 0x10) return 0;
  if (ega.bh == 0) VC_Monitor = 4;
  if (ega.bh == 1) VC_Monitor = 5;
  VC_Retrace = 0;
  return 1;
}

// With 80 columns on page 1, row 2, column 5 gives 4096 + 2 * 160 + 5 * 2 = 4426. A column count
// other than 80 is laid out as 40 columns, with a stride of 80 bytes.
CellOffset CalcOffset(int row, int col) {
  const std::uint16_t stride = VC_Cols == 80 ? 160 : 80;
  return {static_cast<std::uint16_t>(CalcVideoPage() + row * stride + col * 2), stride};
}

std::uint16_t CalcVideoPage() {
  const int pageSize = VC_Cols == 80 ? 4096 : 2048;
  return static_cast<std::uint16_t>(VC_Page * pageSize);
}

std::uint16_t Retrace(std::uint16_t cell, std::uint16_t offset) {
  // The PC model has no interrupts to hold off; the two waits put the store
  // at the start of a retrace interval.
  while ((ports::In(kStatusPort) & 1) != 0) {
  }
  // Waiting only for a set bit could catch an interval that is about to end. Having seen the bit
  // clear first, this loop leaves just as a new interval begins.
  while ((ports::In(kStatusPort) & 1) == 0) {
  }
  pc::Memory(Video()).SetWord(offset, cell);
  return static_cast<std::uint16_t>(offset + 2);
}

void Cls(int attr, int upperRow, int leftCol, int lowerRow, int rightCol) {
  if (!HasCells(upperRow, leftCol, lowerRow, rightCol)) return;
  PointerHidden hidden;
  pc::Segment& buffer = pc::Memory(Video());
  CellOffset start = CalcOffset(upperRow, leftCol);
  const std::uint16_t blank = CellWord(attr, kBlank);
  // The start offset advances by the stride, not by the width written, so each row begins in the
  // same column.
  for (int row = upperRow; row <= lowerRow; ++row) {
    StoreRun(buffer, start.offset, blank, rightCol - leftCol + 1);
    start.offset = static_cast<std::uint16_t>(start.offset + start.stride);
  }
}

void WriteScreen(int attr, int row, int col, const char* text) {
  PointerHidden hidden;
  pc::Segment& buffer = pc::Memory(Video());
  const CellOffset start = CalcOffset(row, col);
  std::uint16_t lineStart = start.offset;
  std::uint16_t offset = lineStart;
  // Text that passes the right edge runs on into the next row, because nothing is clipped; a line
  // feed counts from the start of the current line, not from where the text has got to.
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '\n') {
      lineStart = static_cast<std::uint16_t>(lineStart + start.stride);
      offset = lineStart;
    } else {
      offset = Store(buffer, offset, CellWord(attr, static_cast<unsigned char>(*p)));
    }
  }
}

void WriteChar(int attr, int row, int col, int count, int ch) {
  if (count < 1) return;
  PointerHidden hidden;
  pc::Segment& buffer = pc::Memory(Video());
  StoreRun(buffer, CalcOffset(row, col).offset, CellWord(attr, ch), count);
}

void WriteOffset(int attr, int offset, int ch) {
  PointerHidden hidden;
  pc::Segment& buffer = pc::Memory(Video());
  Store(buffer, static_cast<std::uint16_t>(CalcVideoPage() + offset), CellWord(attr, ch));
}

void WriteOffLen(int attr, int offset, int length, const char* text) {
  if (length < 1) return;
  PointerHidden hidden;
  pc::Segment& buffer = pc::Memory(Video());
  std::uint16_t at = static_cast<std::uint16_t>(CalcVideoPage() + offset);
  const char* p = text;
  for (int i = 0; i < length; ++i) {
    // The string position stays on its end mark: blanks from there on.
    const unsigned char ch = *p != 0 ? static_cast<unsigned char>(*p++) : kBlank;
    at = Store(buffer, at, CellWord(attr, ch));
  }
}

// The caller's cells buffer needs width * height * 2 bytes, so 10 columns by 4 rows take 80. An
// empty rectangle returns early and leaves the state unchanged.
void Window(int attr, int upperRow, int leftCol, int lowerRow, int rightCol, std::uint8_t* state,
            std::uint8_t* cells) {
  if (!HasCells(upperRow, leftCol, lowerRow, rightCol)) return;
  // Read before Video(), whose detection may clear VC_Retrace, so that the whole restore uses one
  // setting.
  const bool synchronised = VC_Retrace == 1;
  PointerHidden hidden;
  pc::Segment& buffer = pc::Memory(Video());
  const int width = rightCol - leftCol + 1;
  CellOffset row = CalcOffset(upperRow, leftCol);
  std::uint8_t* cell = cells;
  // 1 and 0xFF mean that saved cells are waiting to be put back; every other value takes the save
  // path.
  const bool open = *state == 1 || *state == 0xFF;
  for (int r = upperRow; r <= lowerRow; ++r) {
    std::uint16_t at = row.offset;
    for (int c = 0; c < width; ++c, cell += 2) {
      if (open) {
        at = Store(buffer, at, static_cast<std::uint16_t>(cell[0] | cell[1] << 8), synchronised);
      } else {
        // Saving reads directly, never waiting for the retrace.
        cell[0] = buffer[at];
        cell[1] = buffer[static_cast<std::uint16_t>(at + 1)];
        at = static_cast<std::uint16_t>(at + 2);
      }
    }
    row.offset = static_cast<std::uint16_t>(row.offset + row.stride);
  }
  if (open) {
    --*state;
  } else {
    ++*state;
    // The state has already been stepped, so 0 is now 1 and the area is cleared, while 0xFE is now
    // 0xFF and the screen stays as it was. Clearing has to follow the loop, or blanks would be
    // saved.
    if (*state != 0xFF) Cls(attr, upperRow, leftCol, lowerRow, rightCol);
  }
}

// The flag is only ever raised here, so a later call that finds no driver still returns 1 after an
// earlier success.
int CheckMouse() {
  const dos::Vector vector = dos::GetInterruptVector(0x33);
  const bool null = vector.segment == 0 && vector.offset == 0;
  // A vector at a bare IRET (0xCF) is no driver either.
  if (!null && vector.firstByte != 0xCF) MSE_MouseFl = 1;
  return MSE_MouseFl;
}

void ShowMouse() {
  if (MSE_MouseFl == 1) mouse::ShowPointer();
}

void HideMouse() {
  if (MSE_MouseFl == 1) mouse::HidePointer();
}

// The record is assigned in place, which keeps the VC_ references and any pointer from VideoConfig
// valid. Its zero segment makes the next Video() detect again.
void toolkit::internal::ResetVideo() {
  VC_Record = VideoData{};
  MSE_MouseFl = 0;
  VC_BufferTouchHook = nullptr;
}

TORVA_TOOLKIT_END
