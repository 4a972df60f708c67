// MOUSEBT: the push button, a prompt at a fixed place, optionally framed, with
// a rectangle the mouse can hit. Control type 3 of the dialog manager.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

struct MouseButtonData {
  int NColor;                     // inactive attribute (low byte)
  int RColor;                     // active (focused) attribute
  int UpperRow;                   // the area: frame and mouse rectangle, inclusive
  int LeftCol;
  int LowerRow;
  int RightCol;
  int PRow;                       // the prompt's place
  int PCol;
  const char* Prompt;             // may be empty
  int BoxFlag;                    // non-zero: frame the area
  int ActiveFlag;                 // non-zero while drawn active
  const std::uint16_t* ExitKeys;  // 0-ended; null: mb_exit_keys
  std::uint16_t EventInfo;        // the last key a run read
};

// The default exit keys: ESC, keypad Enter, Enter, Tab, Shift-Tab, then 0.
extern const std::uint16_t mb_exit_keys[6];

// Answers the control requests FLD_DEFAULT, FLD_PAINT, FLD_RUN, FLD_MOUSEHIT
// and FLD_OPEN; 0 to any other.
int MouseButton(int request, MouseButtonData* record);

TORVA_TOOLKIT_END
