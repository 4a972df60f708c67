// List window: a list of strings in newspaper columns inside a framed
// window, scrolling sideways one column at a time, with optional tagging.
#pragma once

#include <cstdint>

#include "toolkit/build.h"
#include "toolkit/dialog/fields2.h"

TORVA_TOOLKIT_BEGIN

// Requests beyond the dialog protocol's FLD_ codes.
inline constexpr int LW_PAINTITEMS = 2;
inline constexpr int LW_FRAME = 5;
inline constexpr int LW_HOME = 6;
inline constexpr int LW_END = 7;
inline constexpr int LW_UP = 8;
inline constexpr int LW_DOWN = 9;
inline constexpr int LW_GOTO = 10;
inline constexpr int LW_CLEAR = 11;
inline constexpr int LW_BARCHARS = 104;

// The control's record. Every field is 16 bits wide; the unsigned ones are
// compared and divided as unsigned values.
struct ListWindowData {
  std::int16_t NColor;        // frame, inner area, ordinary items
  std::int16_t RColor;        // current item
  std::int16_t UpperRow, LeftCol, LowerRow, RightCol;  // the frame's corners
  std::int16_t FrameType;     // Box style; negative: no frame drawn
  std::int16_t ScrollBar;     // nonzero: horizontal bar when the columns overflow
  std::int16_t BarColor;
  const char* const* Array;   // the items, ended by a null pointer
  std::uint8_t* TagArray;     // one byte per item, 1 = tagged; null: no tagging
  std::int16_t TagColor;
  const char* Title;          // on the top frame line; null: none
  std::int16_t TitleColor;
  const std::uint16_t* ExitKeys;  // 0-ended key codes that end a run
  std::int16_t StaticWidth;   // nonzero with a nonzero ColumnWidth: keep it
  std::uint16_t Items;        // set by the layout
  std::uint16_t ColumnWidth;  // set by the layout unless kept
  std::uint16_t FirstItem;    // item at the top of the first visible column
  std::uint16_t Position;     // the current item
  std::int16_t WindowLines;   // items per column (inner height)
  std::int16_t WindowCols;    // columns that fit the inner width
  std::int16_t TotalCols;     // columns all items need
  std::int16_t TotalWindowItems;  // WindowLines x WindowCols
  std::int16_t OldHBlock;     // column of the thumb last drawn; -1 none
  std::uint16_t EventInfo;    // key that ended the last run
};

// Shared by every list window.
extern const std::uint16_t lw_exit_keys[];
extern int lw_bar_char;    // track of the scroll bar, 0xB0 at start
extern int lw_thumb_char;  // thumb, 0xDB at start

// first and second are read by LW_GOTO (first: the index) and LW_BARCHARS
// (track and thumb characters) only.
int ListWindow(int request, ListWindowData* record, int first = 0, int second = 0);

TORVA_TOOLKIT_END
