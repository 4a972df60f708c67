/*
 * Drives the calendar field through the messages a dialog would send it and checks the record, the
 * screen and the shared grid. FLD_DEFAULT and FLD_OPEN put today's date into the record, so a test
 * sets its own date after them. FLD_PAINT draws the month and fills cal_grid, and FLD_RUN then
 * handles one queued key or mouse press and returns an event code. The clock is simulated, which
 * fixes what today means.
 */
#include "toolkit/dialog/calendar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lists_fixture.h"
#include "pc/keycodes.h"
#include "support/param_name.h"
#include "toolkit/console/box.h"
#include "toolkit/dialog/fields2.h"

namespace {

class CalendarTest : public ListsTest {
 protected:
  // The clock is set before FLD_DEFAULT, which reads today from it. The colours come after,
  // because FLD_DEFAULT overwrites them. The shadow goes off so that nothing is drawn outside the
  // box.
  CalendarTest() {
    session.Clock().Set(pc::LocalTime{.year = 1995, .month = 6, .day = 14, .weekday = 3});
    Calendar(CAL_SHADOWOFF, nullptr);
    Calendar(FLD_DEFAULT, &c);
    c.NColor = 0x1F;
    c.RColor = 0x70;
  }
  void Date(int month, int day, int year) {
    c.Month = static_cast<std::int16_t>(month);
    c.Day = static_cast<std::int16_t>(day);
    c.Year = static_cast<std::int16_t>(year);
  }
  // Queues the key before the call, so FLD_RUN finds it waiting.
  int Run(std::uint16_t key) {
    session.Key(key);
    return Calendar(FLD_RUN, &c);
  }
  // The two characters of grid cell i (its row and column from the record).
  std::string Cell(int i) const { return Chars(c.Row + 5 + i / 7, c.Col + 3 + 4 * (i % 7), 2); }

  CalendarData c{};
};

// The box is 32 columns wide, so on 80 columns it starts at (80 - 32) / 2 = 24.
TEST_F(CalendarTest, DefaultCentresTheBoxAndTakesToday) {
  EXPECT_EQ(c.Row, 5);
  EXPECT_EQ(c.Col, 24);
  EXPECT_EQ(c.FrameType, 0);
  EXPECT_EQ(c.Lang, 0);
  EXPECT_EQ(c.Month, 6);
  EXPECT_EQ(c.Day, 14);
  EXPECT_EQ(c.Year, 1995);
  EXPECT_EQ(c.ExitKeys, cal_exit_keys);
  EXPECT_EQ(c.EventInfo, 0);
  CalendarData d;
  // Filled with a pattern first, so a colour that FLD_DEFAULT failed to set would not pass by
  // being zero.
  std::memset(&d, 0x33, sizeof d);
  Calendar(FLD_DEFAULT, &d);
  EXPECT_EQ(d.NColor, D_NColor);
  EXPECT_EQ(d.RColor, D_RColor);
  // The sixth entry is the 0 that ends the list.
  const std::vector<std::uint16_t> keys(cal_exit_keys, cal_exit_keys + 6);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x1C0D, 0xE00D, 0x011B, 0x0F09, 0x0F00, 0}));
}

// Opening replaces the date set by the program and turns a null ExitKeys into the standard list,
// but leaves EventInfo alone.
TEST_F(CalendarTest, OpenTakesTodayAndKeepsEventInfo) {
  Date(1, 1, 2000);
  c.EventInfo = 0x1C0D;
  c.ExitKeys = nullptr;
  session.Clock().Set(pc::LocalTime{.year = 2024, .month = 2, .day = 29});
  EXPECT_EQ(Calendar(FLD_OPEN, &c), 0);
  EXPECT_EQ(c.Month, 2);
  EXPECT_EQ(c.Day, 29);
  EXPECT_EQ(c.Year, 2024);
  EXPECT_EQ(c.EventInfo, 0x1C0D);
  EXPECT_EQ(c.ExitKeys, cal_exit_keys);
}

// Weeks start on Sunday, so a month that begins on a Thursday has its first day in cell 4 and day
// d in cell d + 3. The 30th is then in cell 33: row 33 / 7 = 4 and column 33 % 7 = 5 of the grid.
TEST_F(CalendarTest, June1995StartsOnAThursday) {
  Date(6, 14, 1995);
  EXPECT_EQ(Calendar(FLD_PAINT, &c), 0);
  EXPECT_EQ(Chars(c.Row + 5, c.Col + 19, 2), " 1");  // a Thursday: cell 4
  EXPECT_EQ(Cell(4), " 1");
  EXPECT_EQ(Cell(33), "30");
  EXPECT_EQ(Chars(c.Row + 9, c.Col + 23, 2), "30");
  for (int i : {0, 1, 2, 3, 34, 35, 40, 41}) EXPECT_EQ(Chars(c.Row + 5 + i / 7, c.Col + 3 + 4 * (i % 7), 3), "   ") << i;
  EXPECT_EQ(Cell(16), "13");
  EXPECT_EQ(Cell(17), "14");
  EXPECT_EQ(Attr(c.Row + 7, c.Col + 15), 0x70);  // the chosen day
  EXPECT_EQ(Attr(c.Row + 7, c.Col + 11), 0x1F);
  // The grid has six weeks of seven cells whatever the month, and Day 0 marks a blank one.
  for (int i = 0; i < 42; ++i) {
    EXPECT_EQ(cal_grid.Cells[i].Row, c.Row + 5 + i / 7);
    EXPECT_EQ(cal_grid.Cells[i].Col, c.Col + 3 + 4 * (i % 7));
    EXPECT_EQ(cal_grid.Cells[i].Day, 4 <= i && i < 34 ? i - 3 : 0) << i;
  }
  EXPECT_EQ(cal_grid.Record, &c);
  EXPECT_EQ(cal_grid.Month, 6);
  EXPECT_EQ(cal_grid.Year, 1995);
}

// The month is padded to 20 cells and the year to 7, so a short name wipes out a longer one
// painted before it. An up arrow stands above each of the two and a down arrow below.
TEST_F(CalendarTest, BoxLayout) {
  Date(6, 14, 1995);
  Calendar(FLD_PAINT, &c);
  const int r = c.Row, k = c.Col;
  EXPECT_EQ(Chars(r, k, 1), "\xC9");
  EXPECT_EQ(Chars(r + 11, k + 31, 1), "\xBC");
  EXPECT_EQ(Chars(r, k + 4, 1), "\x1E");
  EXPECT_EQ(Chars(r, k + 24, 1), "\x1E");
  EXPECT_EQ(Chars(r + 2, k + 4, 1), "\x1F");
  EXPECT_EQ(Chars(r + 2, k + 24, 1), "\x1F");
  EXPECT_EQ(Chars(r + 2, k, 1), "\xCC");  // the divider joins the frame
  EXPECT_EQ(Chars(r + 2, k + 31, 1), "\xB9");
  EXPECT_EQ(Chars(r + 1, k + 4, 20), "JUNE                ");
  EXPECT_EQ(Chars(r + 1, k + 24, 7), "1995   ");
  EXPECT_EQ(Chars(r + 3, k + 1, 30), "  Sun Mon Tue Wed Thu Fri Sat ");
  EXPECT_EQ(Chars(r + 4, k + 1, 30), std::string(30, ' '));
  EXPECT_EQ(Attr(r + 3, k + 1), 0x1F);
}

TEST_F(CalendarTest, SpanishAndProgramNames) {
  Date(1, 10, 1996);
  c.Lang = 1;
  Calendar(FLD_PAINT, &c);
  EXPECT_EQ(Chars(c.Row + 1, c.Col + 4, 20), "ENERO               ");
  EXPECT_EQ(Chars(c.Row + 3, c.Col + 1, 30), "  Dom Lun Mar Mie Jue Vie Sab ");
  c.Month = 9;
  Calendar(FLD_PAINT, &c);
  EXPECT_EQ(Chars(c.Row + 1, c.Col + 4, 20), "SEPTIEMBRE          ");

  // Twelve months, then the weekday line, which has to bring its own spacing for the 30 cells
  // inside the frame.
  const char* names[13] = {"Tammikuu", "Helmikuu", "Maaliskuu", "Huhtikuu", "Toukokuu", "Kesakuu",
                           "Heinakuu", "Elokuu",   "Syyskuu",   "Lokakuu",  "Marraskuu",
                           "A month name well over twenty cells",
                           "   Su  Ma  Ti  Ke  To  Pe  La "};
  CalendarData other{};
  Calendar(FLD_DEFAULT, &other);
  other.Lang = 2;
  // The names are shared by all calendars. The call gives c a Lang of 3, yet the other record,
  // which has 2, shows them as well. A name is cut at 20 cells.
  C_SetUserLang(&c, names);
  EXPECT_EQ(c.Lang, 3);
  other.Month = 12;
  Calendar(FLD_PAINT, &other);  // every calendar whose Lang is not 0 or 1
  EXPECT_EQ(Chars(other.Row + 1, other.Col + 4, 20), "A month name well ov");
  EXPECT_EQ(Chars(other.Row + 3, other.Col + 1, 30), "   Su  Ma  Ti  Ke  To  Pe  La ");
  Calendar(FLD_PAINT, &c);
  EXPECT_EQ(Chars(c.Row + 1, c.Col + 4, 20), "Syyskuu             ");
  c.Lang = 0;
  Calendar(FLD_PAINT, &c);
  EXPECT_EQ(Chars(c.Row + 1, c.Col + 4, 20), "SEPTEMBER           ");
}

// The cell places are worked out again only when the record, month or year differs from the last
// paint. After the move to row 2 the first week stays at row 10 and the 30th at row 14; the next
// month puts the first week at 2 + 5 = 7.
TEST_F(CalendarTest, GridIsCachedForRecordMonthAndYear) {
  Date(6, 14, 1995);
  Calendar(FLD_PAINT, &c);
  c.Row = 2;  // moved: the days keep their old place until the month changes
  Calendar(FLD_PAINT, &c);
  EXPECT_EQ(cal_grid.Cells[0].Row, 10);
  EXPECT_EQ(Chars(14, c.Col + 23, 2), "30");
  EXPECT_EQ(Run(key::kPgDn), EV_MOVED);
  EXPECT_EQ(cal_grid.Cells[0].Row, 7);
  EXPECT_EQ(cal_grid.Month, 7);
  // The copy has the same date, so only its address can cause the rebuild.
  CalendarData other = c;
  Calendar(FLD_PAINT, &other);  // another record rebuilds
  EXPECT_EQ(cal_grid.Record, &other);
}

struct Roll {
  const char* name;
  int month, day, year;
  std::uint16_t key;
  int wantMonth, wantDay, wantYear;
};

class Rolls : public CalendarTest, public ::testing::WithParamInterface<Roll> {};

// The month is painted first, so that the key acts on a calendar already shown and FLD_RUN has to
// repaint it by itself.
TEST_P(Rolls, KeyChangesAndNormalises) {
  const Roll r = GetParam();
  Date(r.month, r.day, r.year);
  Calendar(FLD_PAINT, &c);
  EXPECT_EQ(Run(r.key), EV_MOVED);
  EXPECT_EQ(c.Month, r.wantMonth);
  EXPECT_EQ(c.Day, r.wantDay);
  EXPECT_EQ(c.Year, r.wantYear);
  // Painted with the cursor on the chosen day.
  EXPECT_EQ(cal_grid.Month, r.wantMonth);
  // Without this flag the test would pass when the wanted day is missing from the grid, since the
  // loop would then check nothing.
  bool shown = false;
  for (const CalendarCell& cell : cal_grid.Cells) {
    if (cell.Day != r.wantDay) continue;
    shown = true;
    EXPECT_EQ(Attr(cell.Row, cell.Col), 0x70);
  }
  EXPECT_TRUE(shown);
}

// The arrow keys stay inside the month: a day below 1 becomes the last and one past the end
// becomes 1, so April 28 + 7 = 35 gives April 1. Changing month or year keeps the day if it exists
// there and otherwise takes 1, as for January 31 to February. December goes on to January of the
// same year, and the year stops at 1900 and 2077.
INSTANTIATE_TEST_SUITE_P(
    Table, Rolls,
    ::testing::Values(Roll{"Jan31PgDn", 1, 31, 1995, key::kPgDn, 2, 1, 1995},
                      Roll{"Mar1Left", 3, 1, 1995, key::kLeft, 3, 31, 1995},
                      Roll{"Mar3Up", 3, 3, 1995, key::kUp, 3, 31, 1995},
                      Roll{"Apr28Down", 4, 28, 1995, key::kDown, 4, 1, 1995},
                      Roll{"DecPgDn", 12, 10, 1995, key::Grey(key::kPgDn), 1, 10, 1995},
                      Roll{"JanPgUp", 1, 10, 1995, key::kPgUp, 12, 10, 1995},
                      Roll{"Feb29Plus", 2, 29, 2000, 0x0D2B, 2, 1, 2001},
                      Roll{"PadPlus", 5, 5, 2000, 0x4E2B, 5, 5, 2001},
                      Roll{"Minus", 5, 5, 2000, 0x0C2D, 5, 5, 1999},
                      Roll{"PadMinus", 5, 5, 2000, 0x4A2D, 5, 5, 1999},
                      Roll{"PlusAt2077", 7, 1, 2077, 0x0D2B, 7, 1, 2077},
                      Roll{"MinusAt1900", 7, 1, 1900, 0x0C2D, 7, 1, 1900},
                      Roll{"Right", 6, 14, 1995, key::Grey(key::kRight), 6, 15, 1995},
                      Roll{"Jun30Right", 6, 30, 1995, key::kRight, 6, 1, 1995},
                      Roll{"UpGrey", 6, 14, 1995, key::Grey(key::kUp), 6, 7, 1995},
                      Roll{"DownGrey", 6, 14, 1995, key::Grey(key::kDown), 6, 21, 1995},
                      Roll{"LeftGrey", 6, 14, 1995, key::Grey(key::kLeft), 6, 13, 1995},
                      Roll{"PgUpGrey", 3, 31, 1995, key::Grey(key::kPgUp), 2, 1, 1995}),
    ParamName());

TEST_F(CalendarTest, ExitAndOtherKeys) {
  Calendar(FLD_PAINT, &c);
  for (std::uint16_t k : {key::kEnter, key::kPadEnter, key::kEsc, key::kTab, key::kShiftTab}) {
    EXPECT_EQ(Run(k), EV_EXITKEY);
    EXPECT_EQ(c.EventInfo, k);
  }
  EXPECT_EQ(Run(key::kHome), EV_OTHERKEY);
  EXPECT_EQ(c.EventInfo, key::kHome);
  // Exit keys are looked up before the calendar's own keys. With PgDn in the list the call ends
  // and the month stays at 6, while Enter, no longer listed, is just another key.
  const std::uint16_t keys[] = {key::kPgDn, 0};
  c.ExitKeys = keys;
  EXPECT_EQ(Run(key::kPgDn), EV_EXITKEY);
  EXPECT_EQ(c.Month, 6);
  EXPECT_EQ(Run(key::kEnter), EV_OTHERKEY);
}

TEST_F(CalendarTest, MouseChoosesDaysAndWorksTheArrows) {
  Date(6, 14, 1995);
  Calendar(FLD_PAINT, &c);
  // A day owns four columns, two for the number and the two after it. Cell 33 covers columns 23 to
  // 26 of the box, and choosing a day uses up the press.
  session.Mouse(mouse::kLeftPress, c.Col + 26, c.Row + 9);  // cell 33, its fourth cell
  EXPECT_EQ(Calendar(FLD_RUN, &c), EV_MOVED);
  EXPECT_EQ(c.Day, 30);
  EXPECT_EQ(MSE_LPress, 0);
  EXPECT_EQ(Attr(c.Row + 9, c.Col + 23), 0x70);

  // Each arrow acts at once and again while the press stays recorded.
  struct {
    int dx, dy, month, year, againMonth, againYear;
  } arrows[] = {{4, 0, 5, 1995, 4, 1995},
                {24, 0, 4, 1994, 4, 1993},
                {4, 2, 5, 1993, 6, 1993},
                {24, 2, 6, 1994, 6, 1995}};
  // The rows build on each other: every one starts from the month and year its predecessor's
  // second call left. The release in front makes the following press a new one.
  for (auto a : arrows) {
    session.Mouse(mouse::kLeftRelease, 0, 0).Mouse(mouse::kLeftPress, c.Col + a.dx, c.Row + a.dy);
    const std::int64_t start = pc::CurrentClock().MonotonicMicros();
    EXPECT_EQ(Calendar(FLD_RUN, &c), EV_MOVED);
    // The first step waits at least a quarter of a second before it returns, so a held button does
    // not race through the months.
    EXPECT_GE(pc::CurrentClock().MonotonicMicros() - start, 250000);
    EXPECT_EQ(c.Month, a.month);
    EXPECT_EQ(c.Year, a.year);
    EXPECT_EQ(MSE_LPress, 1);
    EXPECT_EQ(Calendar(FLD_RUN, &c), EV_MOVED);
    EXPECT_EQ(c.Month, a.againMonth);
    EXPECT_EQ(c.Year, a.againYear);
    MSE_LPress = 0;  // as the dialog manager uses it up
  }

  // A press inside the box that hits neither a day nor an arrow is reported but stays recorded for
  // the caller.
  session.Mouse(mouse::kLeftRelease, 0, 0).Mouse(mouse::kLeftPress, c.Col + 1, c.Row + 5);  // in the box
  EXPECT_EQ(Calendar(FLD_RUN, &c), EV_MOUSEHIT);
  EXPECT_EQ(MSE_LPress, 1);
  MSE_LPress = 0;
  ASSERT_EQ(cal_grid.Cells[0].Day, 0);  // a blank cell
  session.Mouse(mouse::kLeftRelease, 0, 0).Mouse(mouse::kLeftPress, c.Col + 3, c.Row + 5);
  EXPECT_EQ(Calendar(FLD_RUN, &c), EV_MOUSEHIT);
  MSE_LPress = 0;
  // The right edge is at column 31, so 32 is just outside. Moving the recorded press to 31 below
  // turns the same question into a hit, and without a recorded press the answer is outside again.
  session.Mouse(mouse::kLeftRelease, 0, 0).Mouse(mouse::kLeftPress, c.Col + 32, c.Row);
  EXPECT_EQ(Calendar(FLD_RUN, &c), EV_MOUSEOUT);
  EXPECT_EQ(Calendar(FLD_MOUSEHIT, &c), EV_MOUSEOUT);
  MSE_LpX = c.Col + 31;
  EXPECT_EQ(Calendar(FLD_MOUSEHIT, &c), EV_MOUSEHIT);
  MSE_LPress = 0;
  EXPECT_EQ(Calendar(FLD_MOUSEHIT, &c), EV_MOUSEOUT);
}

TEST_F(CalendarTest, ShadowSwitch) {
  Date(6, 14, 1995);
  Calendar(FLD_PAINT, &c);
  // Row 12 lies just below the twelve rows of the box. Further down, column 32 is just right of it
  // and is compared with column 40, which the shadow does not reach.
  const std::uint8_t plain = Attr(c.Row + 12, c.Col + 10);
  EXPECT_EQ(Calendar(CAL_SHADOWON, nullptr), 0);
  EXPECT_EQ(cal_shadow, 1);
  Calendar(FLD_PAINT, &c);
  EXPECT_NE(Attr(c.Row + 12, c.Col + 10), plain);
  EXPECT_NE(Attr(c.Row + 5, c.Col + 32), Attr(c.Row + 5, c.Col + 40));
  EXPECT_EQ(Calendar(CAL_SHADOWOFF, nullptr), 0);
  EXPECT_EQ(cal_shadow, 0);
  // An unknown message returns 0.
  EXPECT_EQ(Calendar(77, &c), 0);
}

// One bad field replaces the whole date, so the day changes from 3 to 14 although it was valid.
TEST_F(CalendarTest, InvalidMonthOrYearIsReplacedByToday) {
  for (auto [month, year] : {std::pair{13, 1995}, std::pair{0, 1995}, std::pair{6, 1800}, std::pair{6, 2078}}) {
    Date(month, 3, year);
    Calendar(FLD_PAINT, &c);
    EXPECT_EQ(c.Month, 6);
    EXPECT_EQ(c.Day, 14);
    EXPECT_EQ(c.Year, 1995);
    EXPECT_EQ(Chars(c.Row + 1, c.Col + 4, 4), "JUNE");
  }
}

// Today outside 1900-2077 cannot be shown; the calendar shows the nearest
// year it can, and still runs.
TEST_F(CalendarTest, SystemDateOutsideTheRangeDoesNotLoop) {
  struct {
    int year, shown;
  } cases[] = {{1899, 1900}, {2080, 2077}};
  for (auto t : cases) {
    session.Clock().Set(pc::LocalTime{.year = t.year, .month = 3, .day = 31});
    Calendar(FLD_OPEN, &c);
    // FLD_OPEN takes the year as the clock gives it; the limit is applied when the calendar is
    // painted, and month and day are kept.
    EXPECT_EQ(c.Year, t.year);
    Calendar(FLD_PAINT, &c);
    EXPECT_EQ(c.Year, t.shown);
    EXPECT_EQ(c.Month, 3);
    EXPECT_EQ(c.Day, 31);
    EXPECT_EQ(Chars(c.Row + 1, c.Col + 24, 4), std::to_string(t.shown));
    EXPECT_EQ(Run(key::kRight), EV_MOVED);
    EXPECT_EQ(c.Day, 1);
    // An invalid date is replaced by today, which is out of range here too, so the year has to be
    // limited after the replacement.
    Date(13, 1, 1800);
    Calendar(FLD_PAINT, &c);
    EXPECT_EQ(c.Year, t.shown);
  }
}

class CalendarForty : public ListsTest {
 protected:
  CalendarForty() : ListsTest(pc::Settings{.mode = 1}) {}
};

// On 40 columns the same centring gives (40 - 32) / 2 = 4, and the box ends at column 35.
TEST_F(CalendarForty, DefaultKeepsTheBoxOnScreen) {
  CalendarData c{};
  Calendar(FLD_DEFAULT, &c);
  EXPECT_EQ(c.Row, 5);
  EXPECT_EQ(c.Col, 4);
}

}  // namespace
