// GetDate and GetTime read the DOS clock: the headless front's virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "fronts/headless/headless.h"
#include "toolkit/toolkit_fixture.h"
#include "toolkit/util/dates.h"
#include "toolkit/util/gettime.h"

namespace {

using Clock = ToolkitTest;

TEST_F(Clock, GetDateFillsTheModuleRecordFromDos) {
  headless::Session s;
  s.Clock().Set(pc::LocalTime{2024, 2, 29, 4, 12, 0, 0, 0});
  DateData* d = GetDate();
  EXPECT_EQ(d->Year, 2024);
  EXPECT_EQ(d->Month, 2);
  EXPECT_EQ(d->MonthDay, 29);
  EXPECT_EQ(d->WeekDay, 4);
  s.Clock().Set(pc::LocalTime{1999, 12, 31, 5, 23, 0, 0, 0});
  EXPECT_EQ(GetDate(), d);  // one record, overwritten
  EXPECT_EQ(d->Year, 1999);
  EXPECT_EQ(d->Month, 12);
  EXPECT_EQ(d->MonthDay, 31);
  EXPECT_EQ(d->WeekDay, 5);
}

TEST_F(Clock, GetTimeTextAndGlobals) {
  struct {
    int h, m, sec, hs;
    const char* text;
  } cases[] = {{0, 0, 0, 0, "00:00"}, {9, 5, 30, 12, "09:05"}, {23, 59, 58, 50, "23:59"},
               {10, 10, 1, 1, "10:10"}, {12, 0, 59, 0, "12:00"}};
  for (const auto& c : cases) {
    headless::Session s;  // a first reading: it does not wait for the next tick
    s.Clock().Set(pc::LocalTime{2001, 3, 4, 0, c.h, c.m, c.sec, c.hs});
    const char* text = GetTime();
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(GT_Hours, c.h);
    EXPECT_EQ(GT_Minutes, c.m);
    EXPECT_EQ(GT_Seconds, c.sec);
    // The virtual clock moves on by a fraction of a hundredth as it is read.
    EXPECT_GE(GT_Hundreths, c.hs);
    EXPECT_LE(GT_Hundreths, c.hs + 1);
  }
}

}  // namespace
