// Calendar: one month in a framed box, a chosen day moved by keys and mouse.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

inline constexpr int CAL_SHADOWON = 20;
inline constexpr int CAL_SHADOWOFF = 21;

// The control's record; every field 16 bits wide.
struct CalendarData {
  std::int16_t NColor;      // box, texts, days
  std::int16_t RColor;      // the chosen day
  std::int16_t Row, Col;    // top left corner of the 12 x 32 box
  std::int16_t FrameType;   // for Box and DrawBoxLine
  const std::uint16_t* ExitKeys;  // 0-ended key codes that end a run
  std::int16_t Lang;        // 0 English, 1 Spanish, other: the program's names
  std::int16_t Month;       // 1-12
  std::int16_t Day;
  std::int16_t Year;        // 1900-2077
  std::uint16_t EventInfo;  // key that ended the last run
};

extern const std::uint16_t cal_exit_keys[];
extern int cal_shadow;  // 1: a shadow under every calendar box

// The 42 day cells of the month on show, and the key they were built for.
struct CalendarCell {
  std::int16_t Row, Col, Day;  // Day 0: outside the month
};
struct CalendarGrid {
  CalendarCell Cells[42];
  const CalendarData* Record;
  std::int16_t Month, Year;
};
extern CalendarGrid cal_grid;

// names: the twelve month names, January first, then the weekday line. They
// serve every calendar whose Lang is neither 0 nor 1; record's Lang becomes 3.
void C_SetUserLang(CalendarData* record, const char* const names[13]);

int Calendar(int request, CalendarData* record);

TORVA_TOOLKIT_END
