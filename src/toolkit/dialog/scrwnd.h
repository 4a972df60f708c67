// Scroll window: text lines in a framed window, one per row, with a current
// line, sideways shifting, vertical and horizontal scroll bars and tagging.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Requests beyond the dialog protocol's FLD_ codes.
inline constexpr int SW_PAINTLINES = 2;
inline constexpr int SW_FRAME = 5;
inline constexpr int SW_HOME = 6;
inline constexpr int SW_END = 7;
inline constexpr int SW_UP = 8;
inline constexpr int SW_DOWN = 9;
inline constexpr int SW_GOTO = 10;
inline constexpr int SW_CLEAR = 11;
inline constexpr int SW_RECOUNT = 16;
inline constexpr int SW_PAGEUP = 101;
inline constexpr int SW_PAGEDOWN = 102;
inline constexpr int SW_BARCHARS = 104;

// The control's record; its first fifteen fields are the list window's.
// Every field is 16 bits wide; the unsigned ones are compared and divided as
// unsigned values.
struct ScrollWindowData {
  std::int16_t NColor;        // frame, inner area, ordinary lines
  std::int16_t RColor;        // current line
  std::int16_t UpperRow, LeftCol, LowerRow, RightCol;  // the frame's corners
  std::int16_t FrameType;     // Box style; negative: no frame drawn
  std::int16_t ScrollBar;     // nonzero: bars when the text overflows
  std::int16_t BarColor;
  const char* const* Array;   // the lines, ended by a null pointer
  std::uint8_t* TagArray;     // one byte per line, 1 = tagged; null: no tagging
  std::int16_t TagColor;
  const char* Title;          // on the top frame line; null: none
  std::int16_t TitleColor;
  const std::uint16_t* ExitKeys;  // 0-ended key codes that end a run
  std::uint16_t Lines;        // set by the layout
  std::uint16_t Length;       // longest line, set by the layout
  std::uint16_t TopLine;      // line on the first inner row
  std::uint16_t Position;     // the current line
  std::uint16_t FirstCol;     // leading characters hidden on every line
  std::int16_t OldVBlock;     // row of the vertical thumb last drawn; -1 none
  std::int16_t OldHBlock;     // column of the horizontal thumb last drawn; -1 none
  std::int16_t WindowLines;   // inner height
  std::int16_t WindowCols;    // inner width
  std::int16_t VScroll;       // 1 once the vertical bar was drawn
  std::int16_t HScroll;       // 1 once the horizontal bar was drawn
  std::uint16_t EventInfo;    // key that ended the last run
};

// Shared by every scroll window (apart from the list window's).
extern const std::uint16_t sw_exit_keys[];
extern int sw_bar_char;    // track of both bars, 0xB0 at start
extern int sw_thumb_char;  // thumb of both bars, 0xDB at start

// first and second are read by SW_GOTO (first: the line) and SW_BARCHARS
// (track and thumb characters) only.
int ScrollWindow(int request, ScrollWindowData* record, int first = 0, int second = 0);

TORVA_TOOLKIT_END
