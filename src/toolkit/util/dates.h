// Day numbers from 1 January 1900 (day 1) to 31 December 2077 (day 65014),
// Gregorian month lengths, and today's date from DOS.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

struct DateData {
  int WeekDay;   // 0 Sunday ... 6 Saturday
  int MonthDay;  // 1-31
  int Month;     // 1-12
  int Year;      // four digits
};

// 0 for a date outside 1900-2077 or an invalid month or day.
std::uint16_t Date2Num(int Month, int Day, int Year);
// Number must be a valid day number (1 to 65014).
void Num2Date(std::uint16_t Number, int* Month, int* Day, int* Year, int* WeekDay);
int DaysPerMonth(int Year, int Month);
int LeapYear(int Year);
// The module's one record, overwritten by every call.
DateData* GetDate();

TORVA_TOOLKIT_END
