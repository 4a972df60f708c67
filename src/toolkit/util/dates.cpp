/*
 * Converts between calendar dates and 16-bit day numbers through a table of year starts built at
 * compile time. Date2Num adds whole months and the day to the year's entry; Num2Date searches the
 * table and then takes off month after month, both relying on DaysPerMonth. GetDate stands apart
 * and copies the DOS date into one shared record.
 */
#include "toolkit/util/dates.h"

#include <array>

#include "pc/dos.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2077;

constexpr int IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days before 1 January of each year, counted from 1 January 1900.
constexpr std::array<std::uint16_t, kLastYear - kFirstYear + 1> kYearStart = [] {
  std::array<std::uint16_t, kLastYear - kFirstYear + 1> starts{};
  unsigned days = 0;
  for (int y = kFirstYear; y <= kLastYear; ++y) {
    starts[y - kFirstYear] = static_cast<std::uint16_t>(days);
    days += 365 + IsLeap(y);
  }
  return starts;
}();
static_assert(kYearStart[1] == 365 && kYearStart[5] == 1826 && kYearStart[176] == 64283 &&
              kYearStart[177] == 64649);

DateData today;

}  // namespace

int LeapYear(int Year) { return IsLeap(Year); }

int DaysPerMonth(int Year, int Month) {
  switch (Month) {
    case 2:
      return 28 + LeapYear(Year);
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

std::uint16_t Date2Num(int Month, int Day, int Year) {
  // The month is checked before DaysPerMonth is asked, since that answers 31 for an unknown month.
  if (Year < kFirstYear || Year > kLastYear || Month < 1 || Month > 12 || Day < 1 ||
      Day > DaysPerMonth(Year, Month))
    return 0;
  unsigned number = kYearStart[Year - kFirstYear];
  // 1 March 1904 gives 1460 + 31 + 29 + 1 = 1521.
  for (int m = 1; m < Month; ++m) number += DaysPerMonth(Year, m);
  return static_cast<std::uint16_t>(number + Day);
}

void Num2Date(std::uint16_t Number, int* Month, int* Day, int* Year, int* WeekDay) {
  *WeekDay = Number % 7;
  // The strict comparison below keeps a year's last day in that year: 365 is 31 December 1900,
  // while 366 moves to index 1 and leaves day 1 of 1901.
  int index = 0;
  while (index + 1 < static_cast<int>(kYearStart.size()) && kYearStart[index + 1] < Number) ++index;
  const int year = kFirstYear + index;
  int n = Number - kYearStart[index];
  int month = 1;
  while (n > DaysPerMonth(year, month)) n -= DaysPerMonth(year, month++);
  *Month = month;
  *Day = n;
  *Year = year;
}

DateData* GetDate() {
  const dos::Date d = dos::GetDate();
  today.WeekDay = d.weekday;
  today.MonthDay = d.day;
  today.Month = d.month;
  today.Year = d.year;
  return &today;
}

void toolkit::internal::ResetDates() { today = DateData{}; }

TORVA_TOOLKIT_END
