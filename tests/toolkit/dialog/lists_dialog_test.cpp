// The five controls inside a dialog of the dialog manager: colours, focus
// moves, event details and the mouse search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/dialog/calendar.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/listwnd.h"
#include "toolkit/dialog/scrwnd.h"
#include "toolkit/dialog/select.h"
#include "toolkit/dialog/tagitem.h"
#include "lists_fixture.h"
#include "pc/keycodes.h"

namespace {

// Each test starts with five filled records and a table that points at them, so it only has to
// send Fields2 requests, queue input and read the results back from the records and event. The
// members own the strings and arrays the records point to, which keeps those pointers valid for
// the whole test.
class ListsDialogTest : public ListsTest {
 protected:
  ListsDialogTest() {
    // Set before the calendar's defaults are requested: the dates the tests expect count from 14
    // June 1995.
    session.Clock().Set(pc::LocalTime{.year = 1995, .month = 6, .day = 14});
    ListWindow(FLD_DEFAULT, &list);
    list.Array = list_array.data();
    // With the frame on row 1, item 0 is on row 2, so a click on row 4 picks item 2.
    list.UpperRow = 1;
    list.LowerRow = 8;
    list.RightCol = 30;
    // Differs from 0x17 and 0x4E, so the colour test can tell that this field was left alone.
    list.TagColor = 0x0E;
    ScrollWindow(FLD_DEFAULT, &text);
    text.Array = text_array.data();
    text.UpperRow = 10;
    text.LowerRow = 20;
    text.RightCol = 30;
    Select(FLD_DEFAULT, options, &choice);
    TagItem(FLD_DEFAULT, &tag);
    tag.Row = 3;
    tag.Col = 40;
    tag.String = "Tag";
    Calendar(FLD_DEFAULT, &calendar);
    calendar.Row = 8;
    calendar.Col = 44;
    Fields2(FLDS_INIT, table, &event);
  }

  std::vector<std::string> items = Numbered(40);
  // Holds pointers into items, so it must be declared after items, which must not change
  // afterwards.
  std::vector<const char*> list_array = Pointers(items);
  std::vector<std::string> lines = Numbered(30, 3);
  std::vector<const char*> text_array = Pointers(lines);
  ListWindowData list{};
  ScrollWindowData text{};
  ItemList options[3] = {{1, 40, "One"}, {1, 50, "Two"}, {0, 0, nullptr}};
  SelectData choice{};
  TagItemData tag{};
  CalendarData calendar{};
  // A row's index is the number seen in ActiveField: 0 for the list, 4 for the calendar. The row
  // of type 0 ends the table, so six rows give five fields.
  FieldItem table[6] = {{FT_LISTWINDOW, &list, nullptr, nullptr},
                        {FT_SCROLLWINDOW, &text, nullptr, nullptr},
                        {FT_SELECT, options, &choice, nullptr},
                        {FT_TAGITEM, &tag, nullptr, nullptr},
                        {FT_CALENDAR, &calendar, nullptr, nullptr},
                        {0, nullptr, nullptr, nullptr}};
  FieldsEvent event{};
};

TEST_F(ListsDialogTest, ColoursReachEveryRecord) {
  Fields2(FLDS_COLORS, table, &event, 0x17, 0x4E);
  EXPECT_EQ(list.NColor, 0x17);
  EXPECT_EQ(list.RColor, 0x4E);
  EXPECT_EQ(list.BarColor, 0x4E);
  EXPECT_EQ(list.TitleColor, 0x4E);
  EXPECT_EQ(list.TagColor, 0x0E);  // not a colour of the dialog's
  EXPECT_EQ(text.NColor, 0x17);
  EXPECT_EQ(text.RColor, 0x4E);
  EXPECT_EQ(text.BarColor, 0x4E);
  EXPECT_EQ(text.TitleColor, 0x4E);
  EXPECT_EQ(choice.Color, 0x17);
  EXPECT_EQ(tag.Color, 0x17);
  EXPECT_EQ(calendar.NColor, 0x17);
  EXPECT_EQ(calendar.RColor, 0x4E);
}

TEST_F(ListsDialogTest, KeysWorkEachControlAndMoveTheFocus) {
  Fields2(FLDS_OPEN, table, &event);
  EXPECT_EQ(event.FieldsNumber, 5);
  // The whole script is queued before the run. Two Downs reach item 2, End reaches the last of 30
  // lines, 29, and PgDn with Right turns 14 June into 15 July.
  session.Keys({key::kDown, key::kDown, key::kTab,                 // list
                key::kEnd, key::kTab,                               // scroll window
                key::kRight, key::kTab,                             // selector
                0x3920, key::kTab,                                  // tag item
                key::kPgDn, key::kRight, key::kEsc});               // calendar
  Fields2(FLDS_RUN, table, &event);
  EXPECT_EQ(event.ActiveField, 4);
  EXPECT_EQ(event.Message, EV_EXITKEY);
  EXPECT_EQ(event.EventInfo, key::kEsc);
  EXPECT_EQ(list.Position, 2u);
  EXPECT_EQ(text.Position, 29u);
  EXPECT_EQ(choice.Position, 1);
  EXPECT_EQ(tag.TagFl, 1);
  EXPECT_EQ(calendar.Month, 7);
  EXPECT_EQ(calendar.Day, 15);
}

TEST_F(ListsDialogTest, OtherKeysMoveTheFocusLikeTab) {
  Fields2(FLDS_OPEN, table, &event);
  // Space leaves the list as another key; the defaults keep the focus.
  session.Keys({0x3920, key::kF1, key::kShiftTab, key::kEsc});
  Fields2(FLDS_RUN, table, &event);
  // Had Space or F1 moved the focus to field 1, Shift-Tab would have ended at 0.
  EXPECT_EQ(event.ActiveField, 4);  // Shift-Tab from the first control to the last
}

TEST_F(ListsDialogTest, APressElsewhereMovesTheFocusAndActs) {
  Fields2(FLDS_OPEN, table, &event);
  // With the 1st in cell 4, day d is in cell d + 3, which puts the 17th in cell 20.
  ASSERT_EQ(cal_grid.Cells[4].Day, 1);  // June 1995: the 1st in cell 4
  const int dayRow = cal_grid.Cells[20].Row, dayCol = cal_grid.Cells[20].Col;  // the 17th
  session.Mouse(mouse::kMove, dayCol, dayRow).Mouse(mouse::kLeftPress, dayCol, dayRow);
  session.Mouse(mouse::kLeftRelease, dayCol, dayRow);
  session.Mouse(mouse::kMove, 2, 4).Mouse(mouse::kLeftPress, 2, 4).Mouse(mouse::kLeftRelease, 2, 4);
  session.Key(key::kEsc);
  Fields2(FLDS_RUN, table, &event);
  EXPECT_EQ(calendar.Day, 17);
  EXPECT_EQ(list.Position, 2u);  // back in the list: item 2 on row 4
  EXPECT_EQ(event.ActiveField, 0);
}

}  // namespace
