#include "toolkit/dialog/calendar.h"

#include <algorithm>
#include <cstdio>

#include "toolkit/console/box.h"
#include "toolkit/console/cursor.h"
#include "toolkit/console/shadow.h"
#include "toolkit/console/video.h"
#include "toolkit/console/writesln.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/listcore.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/misr.h"
#include "toolkit/input/runinput.h"
#include "pc/keycodes.h"
#include "toolkit/util/dates.h"
#include "toolkit/util/waittime.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

const std::uint16_t cal_exit_keys[] = {key::kEnter, key::kPadEnter, key::kEsc, key::kTab, key::kShiftTab, 0};
int cal_shadow = 0;
CalendarGrid cal_grid = {};

namespace {

using Rec = CalendarData;

constexpr int kFirstYear = 1900, kLastYear = 2077;
constexpr std::uint16_t kArrowPause = 25;  // hundredths

// Per month: English, Spanish, the program's.
const char* month_names[12][3] = {
    {"JANUARY   ", "ENERO     ", ""}, {"FEBRUARY  ", "FEBRERO   ", ""}, {"MARCH     ", "MARZO     ", ""},
    {"APRIL     ", "ABRIL     ", ""}, {"MAY       ", "MAYO      ", ""}, {"JUNE      ", "JUNIO     ", ""},
    {"JULY      ", "JULIO     ", ""}, {"AUGUST    ", "AGOSTO    ", ""}, {"SEPTEMBER ", "SEPTIEMBRE", ""},
    {"OCTOBER   ", "OCTUBRE   ", ""}, {"NOVEMBER  ", "NOVIEMBRE ", ""}, {"DECEMBER  ", "DICIEMBRE ", ""},
};
const char* weekday_lines[3] = {"  Sun Mon Tue Wed Thu Fri Sat ", "  Dom Lun Mar Mie Jue Vie Sab ", nullptr};

int Language(const Rec& c) { return c.Lang == 0 || c.Lang == 1 ? c.Lang : 2; }

void Open(Rec& c) {
  const DateData* today = GetDate();
  c.Month = static_cast<std::int16_t>(today->Month);
  c.Day = static_cast<std::int16_t>(today->MonthDay);
  c.Year = static_cast<std::int16_t>(today->Year);
  if (!c.ExitKeys) c.ExitKeys = cal_exit_keys;
}

// An invalid month or year is replaced by today's date; a today the
// calendar cannot show (outside 1900-2077) by its nearest month that it can.
std::uint16_t FirstOfMonth(Rec& c) {
  std::uint16_t n = Date2Num(c.Month, 1, c.Year);
  if (n != 0) return n;
  Open(c);
  n = Date2Num(c.Month, 1, c.Year);
  if (n != 0) return n;
  c.Year = static_cast<std::int16_t>(std::clamp<int>(c.Year, kFirstYear, kLastYear));
  c.Month = static_cast<std::int16_t>(std::clamp<int>(c.Month, 1, 12));
  c.Day = static_cast<std::int16_t>(std::clamp<int>(c.Day, 1, DaysPerMonth(c.Year, c.Month)));
  return Date2Num(c.Month, 1, c.Year);
}

void BuildGrid(Rec& c) {
  if (cal_grid.Record == &c && cal_grid.Month == c.Month && cal_grid.Year == c.Year) return;
  int month = 0, day = 0, year = 0, weekday = 0;
  Num2Date(FirstOfMonth(c), &month, &day, &year, &weekday);
  const int days = DaysPerMonth(c.Year, c.Month);
  for (int i = 0; i < 42; ++i) {
    CalendarCell& cell = cal_grid.Cells[i];
    cell.Row = static_cast<std::int16_t>(c.Row + 5 + i / 7);
    cell.Col = static_cast<std::int16_t>(c.Col + 3 + 4 * (i % 7));
    cell.Day = static_cast<std::int16_t>(weekday <= i && i < weekday + days ? i - weekday + 1 : 0);
  }
  cal_grid.Record = &c;
  cal_grid.Month = c.Month;
  cal_grid.Year = c.Year;
}

// The month line and the days. The grid comes first: it replaces a month or
// year the names cannot show.
void PartialPaint(Rec& c, bool cursor) {
  BuildGrid(c);
  WriteScreenLen(c.NColor, c.Row + 1, c.Col + 4, 20, month_names[c.Month - 1][Language(c)]);
  char year[8];
  std::snprintf(year, sizeof year, "%d", c.Year);
  WriteScreenLen(c.NColor, c.Row + 1, c.Col + 24, 7, year);
  for (const CalendarCell& cell : cal_grid.Cells) {
    if (cell.Day == 0) {
      Cls(c.NColor, cell.Row, cell.Col, cell.Row, cell.Col + 2);
      continue;
    }
    char text[3] = {static_cast<char>(cell.Day < 10 ? ' ' : '0' + cell.Day / 10),
                    static_cast<char>('0' + cell.Day % 10), 0};
    WriteScreen(cell.Day == c.Day ? c.RColor : c.NColor, cell.Row, cell.Col, text);
    if (cursor && cell.Day == c.Day) SetCurPos(cell.Row, cell.Col);
  }
}

void FullPaint(Rec& c) {
  Box(c.NColor, c.FrameType, c.Row, c.Col, c.Row + 11, c.Col + 31);
  Cls(c.NColor, c.Row + 1, c.Col + 1, c.Row + 10, c.Col + 30);
  if (cal_shadow == 1) Shadow(0, c.Row, c.Col, c.Row + 11, c.Col + 31);
  DrawBoxLine(c.NColor, c.FrameType, c.Row + 2, c.Col, c.Row + 2, c.Col + 31);
  if (const char* line = weekday_lines[Language(c)]) WriteScreen(c.NColor, c.Row + 3, c.Col + 1, line);
  WriteChar(c.NColor, c.Row, c.Col + 4, 1, 0x1E);
  WriteChar(c.NColor, c.Row, c.Col + 24, 1, 0x1E);
  WriteChar(c.NColor, c.Row + 2, c.Col + 4, 1, 0x1F);
  WriteChar(c.NColor, c.Row + 2, c.Col + 24, 1, 0x1F);
  PartialPaint(c, false);
}

bool InBox(const Rec& c, int x, int y) { return c.Row <= y && y <= c.Row + 11 && c.Col <= x && x <= c.Col + 31; }

int MouseHit(const Rec& c) { return MSE_LPress == 1 && InBox(c, MSE_LpX, MSE_LpY) ? EV_MOUSEHIT : EV_MOUSEOUT; }

// Month first, then the day within the month, then the year.
int AfterChange(Rec& c) {
  if (c.Month > 12) c.Month = 1;
  if (c.Month < 1) c.Month = 12;
  const int days = DaysPerMonth(c.Year, c.Month);
  if (c.Day < 1) c.Day = static_cast<std::int16_t>(days);
  if (c.Day > days) c.Day = 1;
  c.Year = static_cast<std::int16_t>(std::clamp<int>(c.Year, kFirstYear, kLastYear));
  PartialPaint(c, true);
  return EV_MOVED;
}

int Change(Rec& c, std::int16_t& field, int by) {
  field = static_cast<std::int16_t>(field + by);
  return AfterChange(c);
}

int Key(Rec& c, std::uint16_t k) {
  if (IsExitKey(c.ExitKeys, k)) {
    c.EventInfo = k;
    return EV_EXITKEY;
  }
  switch (key::Plain(k)) {
    case key::kMinus: case key::kPadMinus: return Change(c, c.Year, -1);
    case key::kPlus: case key::kPadPlus: return Change(c, c.Year, 1);
    case key::kLeft: return Change(c, c.Day, -1);
    case key::kRight: return Change(c, c.Day, 1);
    case key::kUp: return Change(c, c.Day, -7);
    case key::kDown: return Change(c, c.Day, 7);
    case key::kPgUp: return Change(c, c.Month, -1);
    case key::kPgDn: return Change(c, c.Month, 1);
    default:
      c.EventInfo = k;
      return EV_OTHERKEY;
  }
}

// The arrows leave the press recorded, so that a held button repeats.
int Press(Rec& c) {
  const int x = MSE_LpX, y = MSE_LpY;
  if (!InBox(c, x, y)) return EV_MOUSEOUT;
  for (const CalendarCell& cell : cal_grid.Cells) {
    if (cell.Day > 0 && y == cell.Row && cell.Col <= x && x <= cell.Col + 3) {
      c.Day = cell.Day;
      MSE_LPress = 0;
      return AfterChange(c);
    }
  }
  const bool upper = y == c.Row, lower = y == c.Row + 2;
  const bool monthArrow = x == c.Col + 4, yearArrow = x == c.Col + 24;
  if ((upper || lower) && (monthArrow || yearArrow)) {
    WaitTime(kArrowPause);
    return Change(c, monthArrow ? c.Month : c.Year, upper ? -1 : 1);
  }
  return EV_MOUSEHIT;
}

int Run(Rec& c) {
  PartialPaint(c, true);
  for (;;) {
    const RunInput in = NextRunInput();
    if (in.keyed) return Key(c, in.key);
    if (in.pressed) return Press(c);
  }
}

void Default(Rec& c) {
  c = Rec{};
  c.NColor = D_NColor;
  c.RColor = D_RColor;
  if (VC_Segment == 0) VideoConfig();
  c.Row = 5;
  c.Col = static_cast<std::int16_t>(std::max(0, (VC_Cols - 32) / 2));
  Open(c);
}

}  // namespace

void C_SetUserLang(CalendarData* record, const char* const names[13]) {
  for (int m = 0; m < 12; ++m) month_names[m][2] = names[m];
  weekday_lines[2] = names[12];
  record->Lang = 3;
}

int Calendar(int request, CalendarData* record) {
  // The shadow switch is module-wide: the record is not used.
  if (request == CAL_SHADOWON || request == CAL_SHADOWOFF) {
    cal_shadow = request == CAL_SHADOWON;
    return 0;
  }
  Rec& c = *record;
  switch (request) {
    case FLD_DEFAULT: Default(c); return 0;
    case FLD_PAINT: FullPaint(c); return 0;
    case FLD_RUN: return Run(c);
    case FLD_MOUSEHIT: return MouseHit(c);
    case FLD_OPEN: Open(c); return 0;
    default: return 0;
  }
}

void toolkit::internal::ResetCalendar() {
  cal_shadow = 0;
  cal_grid = {};
  for (auto& names : month_names) names[2] = "";
  weekday_lines[2] = nullptr;
}

TORVA_TOOLKIT_END
