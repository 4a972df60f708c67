/*
 * Checks the conversion between dates and day numbers, where January 1, 1900 is 1 and December 31,
 * 2077 is 65014. Fixed cases pin down leap years, month lengths and single days. The last test
 * then walks the whole range in both directions, with DaysPerMonth setting the length of each
 * month.
 */
#include "toolkit/util/dates.h"

#include <gtest/gtest.h>

namespace {

TEST(LeapYear, FollowsTheGregorianRule) {
  EXPECT_EQ(LeapYear(1900), 0);
  EXPECT_EQ(LeapYear(2000), 1);
  EXPECT_EQ(LeapYear(1996), 1);
  EXPECT_EQ(LeapYear(1999), 0);
  EXPECT_EQ(LeapYear(2076), 1);
}

TEST(DaysPerMonth, MonthLengths) {
  EXPECT_EQ(DaysPerMonth(1900, 2), 28);
  EXPECT_EQ(DaysPerMonth(2000, 2), 29);
  EXPECT_EQ(DaysPerMonth(1995, 4), 30);
  EXPECT_EQ(DaysPerMonth(1995, 12), 31);
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(DaysPerMonth(1995, m), lengths[m - 1]) << m;
}

// 0 means a refused date, which is why the count starts at 1. For 1/1/2000 it is 100 * 365 days,
// 24 leap days (1900 has none) and 1, so 36525.
TEST(Date2Num, KnownDaysAndRefusals) {
  EXPECT_EQ(Date2Num(1, 1, 1900), 1);
  EXPECT_EQ(Date2Num(12, 31, 1900), 365);
  EXPECT_EQ(Date2Num(1, 1, 1901), 366);
  EXPECT_EQ(Date2Num(1, 1, 2000), 36525);
  EXPECT_EQ(Date2Num(2, 29, 2000), 36584);
  EXPECT_EQ(Date2Num(12, 31, 2077), 65014);
  struct {
    int m, d, y;
  } invalid[] = {{2, 29, 1900}, {1, 1, 2078}, {1, 1, 1899}, {13, 1, 1995}, {0, 1, 1995},
                 {6, 0, 1995},  {6, -1, 1995}, {6, 31, 1995}, {2, 30, 2000}, {12, 32, 2077}};
  for (const auto& c : invalid) EXPECT_EQ(Date2Num(c.m, c.d, c.y), 0) << c.m << '/' << c.d << '/' << c.y;
}

TEST(Num2Date, GivesKnownDaysWithTheirWeekdays) {
  // The weekday is the number modulo 7 with Sunday as 0: day 1 was a Monday.
  struct {
    std::uint16_t number;
    int m, d, y, weekday;
  } cases[] = {
      {1, 1, 1, 1900, 1},     {7, 1, 7, 1900, 0},       {365, 12, 31, 1900, 1},
      {366, 1, 1, 1901, 2},   {36525, 1, 1, 2000, 6},   {36584, 2, 29, 2000, 2},
      {65014, 12, 31, 2077, 5},
  };
  for (const auto& c : cases) {
    int m = -1, d = -1, y = -1, w = -1;
    Num2Date(c.number, &m, &d, &y, &w);
    EXPECT_EQ(m, c.m) << c.number;
    EXPECT_EQ(d, c.d) << c.number;
    EXPECT_EQ(y, c.y) << c.number;
    EXPECT_EQ(w, c.weekday) << c.number;
  }
}

TEST(Dates, RoundTripOverEveryValidDate) {
  // Counts the dates visited, so a gap or a repeated number fails at the first date it affects.
  std::uint16_t expected = 0;
  for (int y = 1900; y <= 2077; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= DaysPerMonth(y, m); ++d) {
        const std::uint16_t n = Date2Num(m, d, y);
        ASSERT_EQ(n, ++expected) << m << '/' << d << '/' << y;  // consecutive days
        int mm = 0, dd = 0, yy = 0, w = -1;
        Num2Date(n, &mm, &dd, &yy, &w);
        ASSERT_EQ(mm, m);
        ASSERT_EQ(dd, d);
        ASSERT_EQ(yy, y);
        ASSERT_EQ(w, n % 7);
      }
    }
  }
  EXPECT_EQ(expected, 65014);
}

}  // namespace
