// Video configuration and direct cell writes into the text buffer of the
// active display page. Detection is lazy: the first write (or `Video`) runs
// it. Every routine that touches the text buffer hides the mouse pointer
// around the touch.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// The video configuration record: seven 16-bit fields in this order.
struct VideoData {
  std::int16_t Monitor;    // 1 mono, 2 CGA, 4 EGA colour, 5 EGA mono, else the VGA display code
  std::int16_t Mode;       // BIOS video mode
  std::int16_t Page;       // active display page; all writes go there
  std::int16_t Lines;      // text rows
  std::int16_t Cols;       // text columns (80 or 40)
  std::uint16_t Segment;   // 0xB800 colour, 0xB000 mono; 0 until detected
  std::int16_t Retrace;    // 1: every cell store waits for the retrace
};

static_assert(sizeof(VideoData) == 14, "seven 16-bit fields, no padding");

// The one record; the VC_ names are its fields, so a store to VC_Mode is seen
// through the address `VideoConfig` returns.
extern VideoData VC_Record;
inline std::int16_t& VC_Monitor = VC_Record.Monitor;
inline std::int16_t& VC_Mode = VC_Record.Mode;
inline std::int16_t& VC_Page = VC_Record.Page;
inline std::int16_t& VC_Lines = VC_Record.Lines;
inline std::int16_t& VC_Cols = VC_Record.Cols;
inline std::uint16_t& VC_Segment = VC_Record.Segment;
inline std::int16_t& VC_Retrace = VC_Record.Retrace;

// 1 once `CheckMouse` found a mouse driver; never set back to 0.
extern std::int16_t MSE_MouseFl;

// Test hook: called inside the pointer hiding of every routine here, right
// before it touches the text buffer (nullptr: nothing is called).
extern void (*VC_BufferTouchHook)();

// The bracket of every touch of the text buffer: hides the pointer for its
// lifetime (and runs the test hook).
struct PointerHidden {
  PointerHidden();
  ~PointerHidden();
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;
};

// A cell's byte offset in the segment and the row stride of the layout.
struct CellOffset {
  std::uint16_t offset;
  std::uint16_t stride;
};

// Runs the detection afresh and fills the record.
VideoData* VideoConfig();
// The text buffer segment, detecting first when VC_Segment is 0.
std::uint16_t Video();

// Attributes and characters use their low byte. Rectangles are inclusive:
// upper row, left column, lower row, right column. Nothing is clipped; a
// rectangle without cells and counts or lengths below 1 store nothing.
void Cls(int attr, int upperRow, int leftCol, int lowerRow, int rightCol);
// A line feed moves to the starting column of the next row.
void WriteScreen(int attr, int row, int col, const char* text);
void WriteChar(int attr, int row, int col, int count, int ch);
// One cell at a byte offset within the active page.
void WriteOffset(int attr, int offset, int ch);
// Exactly `length` cells from the byte offset within the active page: the
// text, then blanks.
void WriteOffLen(int attr, int offset, int length, const char* text);
// Saves the rectangle into `cells` (two bytes a cell, row after row) or puts
// it back, as `state` says: 0 save and clear -> 1; 1 restore -> 0;
// 0xFE save only -> 0xFF; 0xFF restore -> 0xFE.
void Window(int attr, int upperRow, int leftCol, int lowerRow, int rightCol, std::uint8_t* state,
            std::uint8_t* cells);

CellOffset CalcOffset(int row, int col);
// VC_Page times the page size.
std::uint16_t CalcVideoPage();
// Stores the cell word (character low) at the offset inside a retrace
// interval; returns offset + 2.
std::uint16_t Retrace(std::uint16_t cell, std::uint16_t offset);

// The adapter tests of the detection: 1 found (and the record updated), 0 not.
int IsVGA();
int IsEGA();

// Looks for a mouse driver behind interrupt 33h; returns MSE_MouseFl.
int CheckMouse();
// Show or hide the pointer when a driver was found; the driver counts hides.
void ShowMouse();
void HideMouse();

TORVA_TOOLKIT_END
