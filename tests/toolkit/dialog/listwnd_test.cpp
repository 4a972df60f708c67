/*
 * Drives the list window through its one request function, ListWindow, and checks the answer, the
 * fields of the data record and the cells on a headless screen. A test places a window over a
 * string list, paints it so that the items are counted and the columns laid out, then sends a
 * request or queues keys and mouse reports for a run. The main fixture owns the strings, pointers
 * and tags the window refers to, and three smaller ones repeat the basics on forty-column,
 * fifty-row and monochrome screens. Input is scripted, so it has to be queued before the run that
 * reads it.
 */
#include "toolkit/dialog/listwnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lists_fixture.h"
#include "pc/keycodes.h"
#include "support/param_name.h"
#include "toolkit/console/box.h"
#include "toolkit/dialog/fields2.h"

namespace {

// The window refers to the list and the tags by plain pointers, so items, array and tags are
// members and live as long as w. Fields such as ColumnWidth and WindowCols are worked out by a
// paint, which is why Make paints unless told otherwise; a test that changes the record first
// passes false and paints by itself.
class ListWindowTest : public ListsTest {
 protected:
  // A window over `items` with its frame at the given corners, painted.
  ListWindowData& Make(std::vector<std::string> texts, int upper, int left, int lower, int right,
                       bool paint = true) {
    // The strings settle in the member before pointers to them are taken. Calling Make again in
    // one test replaces both vectors and places w over the new list.
    items = std::move(texts);
    array = Pointers(items);
    PlaceWindow(w, ListWindow, array.data(), upper, left, lower, right);
    if (paint) {
      // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
      // compile in a function that returns a reference.
      EXPECT_EQ(ListWindow(FLD_PAINT, &w), 0);
    }
    return w;
  }
  // 10 inner lines from row 1.
  ListWindowData& Make10(int count, int right = 79) { return Make(Numbered(count), 0, 0, 11, right); }

  // Call it after Make, since the size comes from items. The extra element keeps the vector from
  // being empty when the list is, and the zeros mean that no item starts out tagged.
  void Tags() {
    tags.assign(items.size() + 1, 0);
    w.TagArray = tags.data();
  }

  // Queues a single key before the run, so the returned event is the window's answer to that key.
  int Run(std::uint16_t key) {
    session.Key(key);
    return ListWindow(FLD_RUN, &w);
  }

  std::vector<std::string> items;
  std::vector<const char*> array;
  std::vector<std::uint8_t> tags;
  ListWindowData w{};
};

TEST_F(ListWindowTest, DefaultFillsTheWholeScreen) {
  // A non-zero pattern in every byte makes a field that the default request failed to set show up
  // as garbage instead of passing as zero.
  std::memset(&w, 0x5A, sizeof w);
  EXPECT_EQ(ListWindow(FLD_DEFAULT, &w), 0);
  EXPECT_EQ(w.NColor, D_NColor);
  EXPECT_EQ(w.TitleColor, D_NColor);
  EXPECT_EQ(w.RColor, D_RColor);
  EXPECT_EQ(w.BarColor, D_RColor);
  EXPECT_EQ(w.TagColor, D_RColor);
  EXPECT_EQ(w.UpperRow, 0);
  EXPECT_EQ(w.LeftCol, 0);
  EXPECT_EQ(w.LowerRow, 24);
  EXPECT_EQ(w.RightCol, 79);
  EXPECT_EQ(w.FrameType, 1);
  EXPECT_EQ(w.ScrollBar, 1);
  EXPECT_EQ(w.ExitKeys, lw_exit_keys);
  EXPECT_EQ(w.OldHBlock, -1);
  EXPECT_EQ(w.Array, nullptr);
  EXPECT_EQ(w.TagArray, nullptr);
  EXPECT_EQ(w.Title, nullptr);
  EXPECT_EQ(w.Position, 0);
  EXPECT_EQ(w.EventInfo, 0);
  // The copy takes six words so that the closing zero, which ends the key list, is checked as
  // well.
  const std::vector<std::uint16_t> keys(lw_exit_keys, lw_exit_keys + 6);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x0F00, 0x0F09, 0xE00D, 0x1C0D, 0x011B, 0}));
}

TEST_F(ListWindowTest, OpenRewindsAndFillsInTheExitKeys) {
  Make10(50);
  // Moves away from the start first; otherwise the checks for a zero Position and FirstItem would
  // pass even if opening left them alone.
  EXPECT_EQ(ListWindow(LW_GOTO, &w, 33), EV_MOVED);
  w.EventInfo = 0x1234;
  w.ExitKeys = nullptr;
  w.OldHBlock = 20;
  EXPECT_EQ(ListWindow(FLD_OPEN, &w), 0);
  EXPECT_EQ(w.Position, 0);
  EXPECT_EQ(w.FirstItem, 0);
  EXPECT_EQ(w.EventInfo, 0);
  EXPECT_EQ(w.OldHBlock, -1);
  EXPECT_EQ(w.ExitKeys, lw_exit_keys);
}

// One row of the column layout table: the right frame column and the longest text go in, the width
// and number of columns come out.
struct WidthCase {
  int right;   // LeftCol 0
  int longest;
  unsigned width;
  int cols;
};

class ColumnWidth : public ListWindowTest, public ::testing::WithParamInterface<WidthCase> {};

// The width starts at the longest text plus one blank, cut to the inner width. It then grows a
// cell at a time as long as the remainder of inner width divided by column width does not rise, so
// spare cells at the right are shared out among the columns without losing one needlessly.
TEST_P(ColumnWidth, GrowsWhileNoMoreCellsAreSpare) {
  const WidthCase c = GetParam();
  // The one-letter text means that a case with longest 0 still has a longest item of one
  // character.
  std::vector<std::string> texts = {std::string(c.longest, 'a'), "b", ""};
  Make(texts, 0, 0, 10, c.right);
  EXPECT_EQ(w.ColumnWidth, c.width);
  EXPECT_EQ(w.WindowCols, c.cols);
  // The frame takes rows 0 and 10, which leaves 9 lines for each column.
  EXPECT_EQ(w.TotalWindowItems, 9 * c.cols);
}

// With RightCol 79 the inner width is 78. Length 11 starts at 12, which leaves 6 cells; 13 leaves
// none and 14 would leave 8, so the width is 13 with 6 columns. Length 8 starts at 9, also leaving
// 6, but 10 would leave 8, so it stays at 9. A one-character item starts at 2 and grows to 3,
// because both leave nothing over.
INSTANTIATE_TEST_SUITE_P(Widths, ColumnWidth,
                         ::testing::Values(WidthCase{79, 11, 13, 6}, WidthCase{79, 8, 9, 8}, WidthCase{79, 10, 11, 7},
                                           WidthCase{79, 0, 3, 26}, WidthCase{39, 8, 9, 4},
                                           // longer than the inner width: one column, cut
                                           WidthCase{39, 60, 38, 1}, WidthCase{39, 38, 38, 1}));

TEST_F(ListWindowTest, StaticWidthKeepsTheCallersColumnWidth) {
  Make(Numbered(40), 0, 0, 11, 79, false);
  w.StaticWidth = 1;
  // 78 inner cells hold three columns of 20. The 18 left over are not shared out, because a static
  // width is taken as given.
  w.ColumnWidth = 20;
  ListWindow(FLD_PAINT, &w);
  EXPECT_EQ(w.ColumnWidth, 20u);
  EXPECT_EQ(w.WindowCols, 3);
  w.ColumnWidth = 200;  // wider than the window: cut to it
  ListWindow(FLD_PAINT, &w);
  EXPECT_EQ(w.ColumnWidth, 78u);
  EXPECT_EQ(w.WindowCols, 1);
  // With the flag off the next paint measures the items again: two digits and a blank make 3, and
  // a width of 4 would leave 2 cells over where 3 leaves none.
  w.StaticWidth = 0;
  ListWindow(FLD_PAINT, &w);
  EXPECT_EQ(w.ColumnWidth, 3u);
}

TEST_F(ListWindowTest, NewspaperColumnsAndBlankSlots) {
  // A screen full of marks tells blanks the window wrote apart from cells it never touched.
  FillScreen('#', 0x4F);
  Make(Numbered(25), 2, 5, 13, 45);  // 10 lines, inner width 39
  ASSERT_EQ(w.ColumnWidth, 3u);
  EXPECT_EQ(w.Items, 25u);
  EXPECT_EQ(w.WindowLines, 10);
  // 25 items on 10 lines need three columns, though the window has room for 13.
  EXPECT_EQ(w.TotalCols, 3);
  EXPECT_EQ(w.WindowCols, 13);
  // Item 0 current, at the first slot; item 13 in column 1, line 3.
  EXPECT_EQ(Chars(3, 6, 3), "0  ");
  EXPECT_EQ(Attr(3, 6), 0x70);
  EXPECT_EQ(Attr(3, 8), 0x70);
  // Items run down a column before the next one starts: 13 / 10 gives column 1, at screen column 6
  // + 3 = 9, and the remainder 3 gives row 3 + 3 = 6.
  EXPECT_EQ(Chars(6, 9, 3), "13 ");
  EXPECT_EQ(Attr(6, 9), 0x07);
  EXPECT_EQ(Chars(7, 12, 3), "24 ");
  // Slots after the last item are blanks; every visible column is written.
  EXPECT_EQ(Chars(8, 12, 3), "   ");
  // Column 12 is the last visible one and starts at 6 + 12 x 3 = 42.
  EXPECT_EQ(Chars(3, 42, 3), "   ");
  // The spare cells right of the last column belong to no column: cleared by
  // the paint's clear, not by a slot.
  EXPECT_EQ(Chars(3, 45, 1), "\xB3");
  EXPECT_EQ(Chars(1, 5, 1), "#");  // outside the frame untouched
}

TEST_F(ListWindowTest, NoBarWhenTheColumnsFit) {
  Make(Numbered(25, 20), 0, 0, 11, 70);  // ColumnWidth 23, 3 columns
  ASSERT_EQ(w.WindowCols, 3);
  ASSERT_EQ(w.TotalCols, 3);
  // -1 stands for no thumb on the screen. The bar is left out as soon as the needed columns equal
  // the visible ones, so the bottom line stays plain frame.
  EXPECT_EQ(w.OldHBlock, -1);
  EXPECT_EQ(Chars(11, 1, 69), std::string(69, '\xC4'));
}

TEST_F(ListWindowTest, BarArrowsTrackAndThumb) {
  Make10(100, 40);  // ColumnWidth 3, 13 columns of 10 lines: 130 items fit... need more
  // Takes the place of the list above. 400 items on 10 lines need 40 columns, far more than an
  // inner width of 39 can show, so this time a bar is drawn.
  Make10(400, 40);  // 40 columns needed, 13 fit
  ASSERT_LT(w.WindowCols, w.TotalCols);
  // The bar lies on the bottom frame line: arrows at columns 1 and 39, and between them a track of
  // 37 cells, columns 2 to 38, one of which holds the thumb.
  EXPECT_EQ(Chars(11, 1, 1), "\x1B");
  EXPECT_EQ(Chars(11, 39, 1), "\x1A");
  EXPECT_EQ(Attr(11, 1), 0x1F);
  EXPECT_EQ(Chars(11, 2, 1), "\xDB");  // thumb at the start
  EXPECT_EQ(Chars(11, 3, 36), std::string(36, '\xB0'));
  EXPECT_EQ(w.OldHBlock, 2);
}

TEST_F(ListWindowTest, ThumbProductIsTakenWithoutLoss) {
  Make(Numbered(1000), 0, 0, 24, 79);  // 23 lines, track 76 cells
  // Ends on item 999, which gives the largest product of position and track length this list can
  // produce.
  ASSERT_EQ(ListWindow(LW_END, &w), EV_MOVED);
  // 999 x 76 = 75924 does not fit 16 bits: 2 + 75924 / 1000 = 77.
  EXPECT_EQ(w.OldHBlock, 77);
  EXPECT_EQ(Chars(24, 77, 1), "\xDB");
  EXPECT_EQ(Chars(24, 2, 1), "\xB0");  // the old place restored
  ASSERT_EQ(ListWindow(LW_GOTO, &w, 500), EV_MOVED);
  // The place is 2, the first track cell, plus 38. Multiplying before dividing matters: 500 / 1000
  // in whole numbers would be 0.
  EXPECT_EQ(w.OldHBlock, 2 + 500 * 76 / 1000);
  EXPECT_EQ(Chars(24, 77, 1), "\xB0");
}

TEST_F(ListWindowTest, TitleCentredOnTheTopLine) {
  // Not painted yet, because the title has to be set before the paint that draws the frame.
  Make(Numbered(5), 0, 10, 5, 30, false);
  w.Title = "Files";
  w.TitleColor = 0x1E;
  ListWindow(FLD_PAINT, &w);
  // 11 + (19 - 5) / 2 = 18
  EXPECT_EQ(Chars(0, 18, 5), "Files");
  EXPECT_EQ(Attr(0, 18), 0x1E);
  // The cell just left of the title is still frame, so the title overwrites only its own length.
  EXPECT_EQ(Chars(0, 17, 1), "\xC4");
}

TEST_F(ListWindowTest, NegativeFrameTypeDrawsNoFrame) {
  FillScreen('#', 0x4F);
  Make(Numbered(5), 0, 0, 5, 20, false);
  w.FrameType = -1;
  ListWindow(FLD_PAINT, &w);
  EXPECT_EQ(Chars(0, 0, 3), "###");
  // The items stay one cell inside the corners even without a frame.
  EXPECT_EQ(Chars(1, 1, 2), "0 ");
}

struct MoveCase {
  const char* name;
  int items;
  // 0 means that the key acts on the freshly painted window, with no LW_GOTO before it.
  int start;  // LW_GOTO before the key (from the top)
  std::uint16_t key;
  int result;
  unsigned position, first;
};

// Runs one key from a known place and compares both the current item and the first visible one,
// since a key can move the first without scrolling the second.
class Movement : public ListWindowTest, public ::testing::WithParamInterface<MoveCase> {};

// 10 lines, inner width 8 with items of one to two digits: ColumnWidth 4, 2
// columns, 20 items visible.
TEST_P(Movement, KeyGivesResultAndPlace) {
  const MoveCase c = GetParam();
  Make(Numbered(c.items), 0, 0, 11, 9);
  ASSERT_EQ(w.TotalWindowItems, 20);
  if (c.start > 0) ListWindow(LW_GOTO, &w, c.start);
  EXPECT_EQ(Run(c.key), c.result);
  EXPECT_EQ(w.Position, c.position);
  EXPECT_EQ(w.FirstItem, c.first);
  // The current item has to stay visible: FirstItem <= Position < FirstItem + 20. A key that moved
  // one without the other would break this even if its own numbers looked plausible.
  EXPECT_LE(w.FirstItem, w.Position);
  if (w.Items > 0) {
    EXPECT_LT(w.Position, w.FirstItem + 20u);
    EXPECT_LT(w.Position, w.Items);
  }
}

// Scrolling goes by whole columns of 10, so from 0 a jump to 27 leaves FirstItem at 10. The page
// keys count from FirstItem and not from Position: at 45 with FirstItem 30, PgUp lands on 30 - 20
// = 10. End steps by windows of 20 until the last item shows, 0, 20, 40, 60, 80 for 100 items, but
// leaves FirstItem alone if that item is already visible.
INSTANTIATE_TEST_SUITE_P(
    Table, Movement,
    ::testing::Values(
        MoveCase{"RightToLastWhenShort", 30, 27, key::kRight, EV_MOVED, 29, 10},
        MoveCase{"RightOnLast", 30, 29, key::kRight, EV_ATEND, 29, 10},
        MoveCase{"RightScrollsOneColumn", 30, 17, key::kRight, EV_MOVED, 27, 10},
        MoveCase{"RightGrey", 30, 0, key::Grey(key::kRight), EV_MOVED, 10, 0},
        MoveCase{"LeftToFirst", 30, 3, key::kLeft, EV_MOVED, 0, 0},
        MoveCase{"LeftScrollsBack", 30, 27, key::Grey(key::kLeft), EV_MOVED, 17, 10},
        MoveCase{"LeftOnFirst", 30, 0, key::kLeft, EV_ATSTART, 0, 0},
        MoveCase{"DownScrollsOneColumn", 30, 19, key::kDown, EV_MOVED, 20, 10},
        MoveCase{"DownOnLast", 30, 29, key::kDown, EV_ATEND, 29, 10},
        MoveCase{"UpInside", 30, 29, key::kUp, EV_MOVED, 28, 10},
        MoveCase{"UpOnFirst", 30, 0, key::Grey(key::kUp), EV_ATSTART, 0, 0},
        MoveCase{"PgDnWindow", 100, 0, key::kPgDn, EV_MOVED, 20, 10},
        MoveCase{"PgDnPastLastGoesToEnd", 30, 25, key::kPgDn, EV_MOVED, 29, 10},
        MoveCase{"PgDnOnLast", 30, 29, key::kPgDn, EV_ATEND, 29, 10},
        MoveCase{"PgUpWindow", 100, 45, key::kPgUp, EV_MOVED, 10, 10},
        MoveCase{"PgUpBelowZeroGoesHome", 100, 25, key::Grey(key::kPgUp), EV_MOVED, 0, 0},
        MoveCase{"PgUpOnFirst", 30, 0, key::kPgUp, EV_ATSTART, 0, 0},
        MoveCase{"Home", 100, 77, key::kHome, EV_MOVED, 0, 0},
        MoveCase{"CtrlHome", 100, 77, key::kCtrlHome, EV_MOVED, 0, 0},
        MoveCase{"HomeOnFirst", 100, 0, key::Grey(key::kHome), EV_ATSTART, 0, 0},
        MoveCase{"EndByWholeWindows", 100, 0, key::kEnd, EV_MOVED, 99, 80},
        MoveCase{"CtrlEnd", 45, 0, key::kCtrlEnd, EV_MOVED, 44, 40},
        MoveCase{"EndOnLast", 45, 44, key::Grey(key::kEnd), EV_ATEND, 44, 30}),
    ParamName());

TEST_F(ListWindowTest, EndInThreeColumnsShowsTheLastTenInTheFirstColumn) {
  Make(Numbered(100), 0, 0, 11, 13);  // ColumnWidth 4, 3 columns
  ASSERT_EQ(w.WindowCols, 3);
  // A window holds 30 items, so FirstItem steps 0, 30, 60, 90, and the ten items that remain fill
  // one column.
  EXPECT_EQ(ListWindow(LW_END, &w), EV_MOVED);
  EXPECT_EQ(w.FirstItem, 90u);
  EXPECT_EQ(w.Position, 99u);
  EXPECT_EQ(Chars(1, 1, 4), "90  ");
  EXPECT_EQ(Chars(10, 1, 4), "99  ");
  EXPECT_EQ(Attr(10, 1), 0x70);
  // The other two columns have no items left and must be blank, without remains of the items
  // painted there before.
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(Chars(row, 5, 8), std::string(8, ' ')) << row;
}

TEST_F(ListWindowTest, GoToCases) {
  Make(Numbered(100), 0, 0, 11, 9);  // 20 visible
  // Valid numbers run from 0 to 99. One outside that range is answered with 7 and leaves the
  // current item where it was.
  EXPECT_EQ(ListWindow(LW_GOTO, &w, 100), 7);
  EXPECT_EQ(ListWindow(LW_GOTO, &w, -1), 7);
  EXPECT_EQ(w.Position, 0u);
  // FirstItem goes up by 10 until 55 falls inside the window: 40 is the first start whose 20
  // items, 40 to 59, include it.
  EXPECT_EQ(ListWindow(LW_GOTO, &w, 55), EV_MOVED);  // forward by columns until visible
  EXPECT_EQ(w.FirstItem, 40u);
  EXPECT_EQ(ListWindow(LW_GOTO, &w, 41), EV_MOVED);  // inside: single move
  EXPECT_EQ(w.FirstItem, 40u);
  // From 40 the start goes back over 30 and 20 to 10, the first one not above 12.
  EXPECT_EQ(ListWindow(LW_GOTO, &w, 12), EV_MOVED);  // back by columns until FirstItem <= n
  EXPECT_EQ(w.FirstItem, 10u);
  EXPECT_EQ(w.Position, 12u);
  EXPECT_EQ(ListWindow(LW_GOTO, &w, 99), EV_MOVED);
  EXPECT_EQ(w.FirstItem, 80u);
  EXPECT_EQ(ListWindow(LW_GOTO, &w, 1000), 7);
  EXPECT_EQ(w.Position, 99u);
}

TEST_F(ListWindowTest, UpAtTheTopOfTheWindowScrollsBackOneColumn) {
  Make(Numbered(100), 0, 0, 11, 9);
  ListWindow(LW_GOTO, &w, 35);
  ASSERT_EQ(w.FirstItem, 20u);
  // Item 20 is already visible, so only the current item moves and FirstItem stays at 20. That
  // puts the current item in the very first slot, where Up has to scroll.
  ListWindow(LW_GOTO, &w, 20);
  EXPECT_EQ(Run(key::kUp), EV_MOVED);
  EXPECT_EQ(w.Position, 19u);
  EXPECT_EQ(w.FirstItem, 10u);
  // Item 19 is the last line of the column that scrolled in, hence row 10.
  EXPECT_EQ(Chars(10, 1, 4), "19  ");
  EXPECT_EQ(Attr(10, 1), 0x70);
}

// Three items, so that both ends are reached in a few steps; a request at an end answers
// EV_ATSTART or EV_ATEND and moves nothing.
TEST_F(ListWindowTest, MovementRequests) {
  Make(Numbered(3), 0, 0, 11, 9);
  EXPECT_EQ(ListWindow(LW_UP, &w), EV_ATSTART);
  EXPECT_EQ(ListWindow(LW_HOME, &w), EV_ATSTART);
  EXPECT_EQ(ListWindow(LW_DOWN, &w), EV_MOVED);
  EXPECT_EQ(ListWindow(LW_DOWN, &w), EV_MOVED);
  EXPECT_EQ(ListWindow(LW_DOWN, &w), EV_ATEND);
  EXPECT_EQ(ListWindow(LW_END, &w), EV_ATEND);
  EXPECT_EQ(ListWindow(LW_UP, &w), EV_MOVED);
  EXPECT_EQ(w.Position, 1u);
  EXPECT_EQ(ListWindow(LW_HOME, &w), EV_MOVED);
  EXPECT_EQ(ListWindow(LW_END, &w), EV_MOVED);
  EXPECT_EQ(w.Position, 2u);
  // An unknown request number is answered with 0.
  EXPECT_EQ(ListWindow(999, &w), 0);
}

TEST_F(ListWindowTest, SingleMoveRewritesTwoSlotsAndTheThumb) {
  Make(Numbered(1000), 0, 0, 24, 79);  // 23 lines, ColumnWidth 4, track 76
  ASSERT_EQ(w.ColumnWidth, 4u);
  // Item 52 is visible from the start: 23 lines times 19 columns show 437 items. The move to 53
  // therefore does not scroll, yet it does shift the thumb, which is the case wanted here.
  ListWindow(LW_GOTO, &w, 52);  // thumb 2 + 52 x 76 / 1000 = 5; 53 gives 6
  // Mark every inner cell: what the move writes loses the mark.
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= 78; ++col) pc::Memory(VC_Segment)[static_cast<std::uint16_t>((row * 80 + col) * 2)] = '#';
  const headless::Image before = headless::ScreenImage();
  ASSERT_EQ(w.OldHBlock, 5);
  ASSERT_EQ(Run(key::kDown), EV_MOVED);
  ASSERT_EQ(w.OldHBlock, 6);
  std::vector<std::pair<int, int>> expected;
  for (int item : {52, 53})
    for (int col = 0; col < 4; ++col) expected.emplace_back(1 + item % 23, 1 + item / 23 * 4 + col);
  // The cell the thumb leaves and the cell it enters are the only ones outside the two slots that
  // may change.
  expected.emplace_back(24, 5);
  expected.emplace_back(24, 6);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Changed(before, headless::ScreenImage()), expected);
  EXPECT_EQ(Chars(7, 9, 4), "52  ");
  EXPECT_EQ(Attr(7, 9), 0x07);
  EXPECT_EQ(Chars(8, 9, 4), "53  ");
  EXPECT_EQ(Attr(8, 9), 0x70);
  EXPECT_EQ(Chars(24, 5, 2), "\xB0\xDB");
}

TEST_F(ListWindowTest, SpaceTagsAndTaggedItemsKeepTheirColour) {
  Make10(30, 9);
  Tags();
  // Space flips the tag of the current item and is still reported as another key, so the caller
  // sees it too.
  EXPECT_EQ(Run(0x3920), EV_OTHERKEY);
  EXPECT_EQ(w.EventInfo, 0x3920);
  EXPECT_EQ(tags[0], 1);
  EXPECT_EQ(Attr(1, 1), 0x0E);  // the tagged current item shows TagColor
  EXPECT_EQ(Run(key::kDown), EV_MOVED);
  EXPECT_EQ(Attr(1, 1), 0x0E);
  EXPECT_EQ(Attr(2, 1), 0x70);
  // Tags item 1 as well, so that the step back leaves one tagged item and enters another.
  EXPECT_EQ(Run(0x3920), EV_OTHERKEY);
  EXPECT_EQ(Run(key::kUp), EV_MOVED);  // the single move does not highlight a tagged item
  EXPECT_EQ(Attr(1, 1), 0x0E);
  EXPECT_EQ(Attr(2, 1), 0x0E);
  // Flipping again clears the tag, and only then does the current item get the highlight colour.
  EXPECT_EQ(Run(0x3920), EV_OTHERKEY);
  EXPECT_EQ(tags[0], 0);
  EXPECT_EQ(Attr(1, 1), 0x70);
  tags[5] = 2;  // only 1 counts as tagged
  // Tags written from outside show up after a repaint of the items.
  ListWindow(LW_PAINTITEMS, &w);
  EXPECT_EQ(Attr(6, 1), 0x07);
}

TEST_F(ListWindowTest, SpaceWithoutTagsAndOtherKeys) {
  Make10(30, 9);
  // Without a tag array Space has nothing to flip and is passed on like other keys.
  EXPECT_EQ(Run(0x3920), EV_OTHERKEY);
  EXPECT_EQ(w.EventInfo, 0x3920);
  EXPECT_EQ(Run(key::kF1), EV_OTHERKEY);
  EXPECT_EQ(w.EventInfo, key::kF1);
  EXPECT_EQ(Run(0x3900), EV_OTHERKEY);  // not Space: only 0x3920 tags
}

TEST_F(ListWindowTest, ExitKeysWinOverMovements) {
  Make10(30, 9);
  // The list is compared before the movement keys, so Down ends the run here instead of moving.
  // The zero ends the list.
  const std::uint16_t keys[] = {key::kDown, key::kEsc, 0};
  w.ExitKeys = keys;
  EXPECT_EQ(Run(key::kDown), EV_EXITKEY);
  EXPECT_EQ(w.EventInfo, key::kDown);
  EXPECT_EQ(w.Position, 0u);
  // Tab is on the default list but not on this one, so replacing the list drops it.
  EXPECT_EQ(Run(key::kTab), EV_OTHERKEY);
  w.ExitKeys = lw_exit_keys;
  for (std::uint16_t k : {key::kShiftTab, key::kTab, key::kPadEnter, key::kEnter, key::kEsc}) {
    EXPECT_EQ(Run(k), EV_EXITKEY);
    EXPECT_EQ(w.EventInfo, k);
  }
}

TEST_F(ListWindowTest, NullArrayDrawsNothing) {
  ListWindow(FLD_DEFAULT, &w);
  const headless::Image before = headless::ScreenImage();
  // A thumb place left from an earlier paint must be dropped even though the paint itself is
  // refused with -2.
  w.OldHBlock = 5;
  EXPECT_EQ(ListWindow(FLD_PAINT, &w), -2);
  EXPECT_EQ(w.OldHBlock, -1);
  EXPECT_EQ(ListWindow(LW_FRAME, &w), -2);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), -2);
  EXPECT_EQ(ListWindow(LW_PAINTITEMS, &w), -2);
  EXPECT_EQ(ListWindow(LW_DOWN, &w), -2);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
  EXPECT_EQ(ListWindow(LW_CLEAR, &w), 0);  // needs no Array
}

TEST_F(ListWindowTest, EmptyList) {
  Make({}, 0, 0, 11, 9);
  // A lone marker value: with no items there is no tag to flip, so Space must leave this byte as
  // it is.
  tags = {0x55};
  w.TagArray = tags.data();
  EXPECT_EQ(w.Items, 0u);
  EXPECT_EQ(w.OldHBlock, -1);
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(Chars(row, 1, 8), std::string(8, ' '));
  // With nothing to move to, the keys towards the start and those towards the end each give the
  // answer they give at that end of a filled list.
  for (std::uint16_t k : {key::kUp, key::kLeft, key::kHome, key::kPgUp}) EXPECT_EQ(Run(k), EV_ATSTART) << k;
  for (std::uint16_t k : {key::kDown, key::kRight, key::kEnd, key::kPgDn}) EXPECT_EQ(Run(k), EV_ATEND) << k;
  EXPECT_EQ(Run(0x3920), EV_OTHERKEY);
  EXPECT_EQ(tags[0], 0x55);
  Click(3, 4);
  // The press hits an empty slot and there is no last item to go to, so Position stays 0.
  EXPECT_EQ(ListWindow(FLD_RUN, &w), 7);
  EXPECT_EQ(w.Position, 0u);
}

TEST_F(ListWindowTest, ChangedArrayIsRecountedAtThePaint) {
  Make10(50, 9);
  // Item 40 does not exist in the shorter list that follows, so keeping the old position would
  // point past its end.
  ListWindow(LW_GOTO, &w, 40);
  std::vector<std::string> shorter = Numbered(20);
  std::vector<const char*> p = Pointers(shorter);
  w.Array = p.data();
  // The paint counts the new array first and, finding the old position out of range, goes back to
  // the start before it draws.
  ListWindow(FLD_PAINT, &w);
  EXPECT_EQ(w.Items, 20u);
  EXPECT_EQ(w.Position, 0u);
  EXPECT_EQ(w.FirstItem, 0u);
}

TEST_F(ListWindowTest, NarrowWindowDrawsNoBar) {
  FillScreen('#', 0x4F);
  // Three lines by two inner cells cannot show 30 items, so a bar would be due if there were room
  // for its arrows and track.
  Make(Numbered(30), 5, 10, 9, 13);  // RightCol - LeftCol 3: too narrow for the bar
  EXPECT_EQ(w.OldHBlock, -1);
  EXPECT_EQ(Chars(9, 10, 4), "\xC0\xC4\xC4\xD9");
  EXPECT_EQ(Chars(9, 14, 1), "#");
  // The inner width is 0 here. A key still has to move the current item, and the rows above and
  // below the frame show that nothing is drawn outside it.
  Make(Numbered(30), 5, 10, 9, 11);  // no inner column at all
  EXPECT_EQ(Run(key::kDown), EV_MOVED);
  EXPECT_EQ(Chars(4, 10, 3), "###");
  EXPECT_EQ(Chars(10, 10, 3), "###");
}

TEST_F(ListWindowTest, BarCharsActForEveryWindow) {
  Make10(400, 40);
  // No window is passed, because the two characters are globals shared by all list windows. A
  // window shows them from its next paint on.
  EXPECT_EQ(ListWindow(LW_BARCHARS, nullptr, 0xB1, 0xFE), 0);
  EXPECT_EQ(lw_bar_char, 0xB1);
  EXPECT_EQ(lw_thumb_char, 0xFE);
  ListWindowData other{};
  ListWindow(FLD_DEFAULT, &other);
  other.Array = array.data();
  other.UpperRow = 12;
  other.LowerRow = 23;
  other.RightCol = 40;
  ListWindow(FLD_PAINT, &other);
  EXPECT_EQ(Chars(23, 2, 2), "\xFE\xB1");
  ListWindow(FLD_PAINT, &w);
  EXPECT_EQ(Chars(11, 2, 2), "\xFE\xB1");
  // Puts the usual pair back, since the globals outlive the two windows of this test.
  ListWindow(LW_BARCHARS, nullptr, 0xB0, 0xDB);
  ListWindow(FLD_PAINT, &w);
  EXPECT_EQ(Chars(11, 2, 2), "\xDB\xB0");
}

class ListWindowForty : public ListsTest {
 protected:
  // Mode 1 is a colour text mode of 40 columns, set up before the test body runs.
  ListWindowForty() : ListsTest(pc::Settings{.mode = 1}) {}
};

// Forty columns: a screen line counts 80 bytes.
TEST_F(ListWindowForty, SlotsAndSingleMoveUseFortyColumnLines) {
  ASSERT_EQ(VC_Cols, 40);
  std::vector<std::string> items = Numbered(30);
  std::vector<const char*> array = Pointers(items);
  ListWindowData w{};
  ListWindow(FLD_DEFAULT, &w);
  EXPECT_EQ(w.RightCol, 39);
  w.Array = array.data();
  w.LowerRow = 11;
  ListWindow(FLD_PAINT, &w);
  const auto cell = [](int row, int col) { return pc::Memory(VC_Segment)[static_cast<std::uint16_t>((row * 40 + col) * 2)]; };
  const auto attr = [](int row, int col) {
    return pc::Memory(VC_Segment)[static_cast<std::uint16_t>((row * 40 + col) * 2 + 1)];
  };
  EXPECT_EQ(cell(2, 1), '1');
  // Item 10 opens the second column on the first line. An offset computed with 80 columns per row
  // would miss these cells.
  EXPECT_EQ(cell(1, 1 + w.ColumnWidth), '1');
  EXPECT_EQ(cell(1, 2 + w.ColumnWidth), '0');
  EXPECT_EQ(ListWindow(LW_DOWN, &w), EV_MOVED);
  // The single move works out its cells separately from the full paint, so the row length is
  // checked for it too.
  EXPECT_EQ(attr(2, 1), D_RColor);
  EXPECT_EQ(attr(1, 1), D_NColor);
}

class ListWindowFifty : public ListsTest {
 protected:
  ListWindowFifty() : ListsTest(pc::Settings{.adapter = pc::Adapter::VGAColour, .rows = 50}) {}
};

TEST_F(ListWindowFifty, DefaultTakesEveryRow) {
  ListWindowData w{};
  ListWindow(FLD_DEFAULT, &w);
  EXPECT_EQ(w.LowerRow, 49);
  std::vector<std::string> items = Numbered(100);
  std::vector<const char*> array = Pointers(items);
  w.Array = array.data();
  ListWindow(FLD_PAINT, &w);
  // Rows 1 to 48 lie inside the frame, so item 47 is on row 48, beyond the 25 rows of an ordinary
  // screen.
  EXPECT_EQ(w.WindowLines, 48);
  EXPECT_EQ(pc::Memory(VC_Segment)[static_cast<std::uint16_t>((48 * 80 + 1) * 2)], '4');  // item 47
  EXPECT_EQ(pc::Memory(VC_Segment)[static_cast<std::uint16_t>((48 * 80 + 2) * 2)], '7');
}

class ListWindowMono : public ListsTest {
 protected:
  ListWindowMono() : ListsTest(pc::Settings{.adapter = pc::Adapter::MDA}) {}
};

TEST_F(ListWindowMono, PaintsIntoTheMonochromeBuffer) {
  // The monochrome adapter keeps its text at segment 0xB000 and not at 0xB800, so a fixed colour
  // address would write to the wrong place.
  ASSERT_EQ(VC_Segment, 0xB000);
  ListWindowData w{};
  ListWindow(FLD_DEFAULT, &w);
  std::vector<std::string> items = {"one", "two"};
  std::vector<const char*> array = Pointers(items);
  w.Array = array.data();
  w.LowerRow = 5;
  w.RightCol = 20;
  ListWindow(FLD_PAINT, &w);
  EXPECT_EQ(Chars(2, 1, 3), "two");
  EXPECT_EQ(ListWindow(LW_DOWN, &w), EV_MOVED);
  EXPECT_EQ(Attr(2, 1), D_RColor);
}

// Mouse --------------------------------------------------------------------

TEST_F(ListWindowTest, MouseHitIncludesTheFrame) {
  Make10(30, 9);
  struct {
    // Columns 0 to 9 and rows 0 to 11 count as inside, corners included. The last case lies inside
    // but has no button down, so it is no hit.
    int press, x, y, want;
  } cases[] = {{1, 0, 0, EV_MOUSEHIT}, {1, 9, 11, EV_MOUSEHIT}, {1, 10, 5, EV_MOUSEOUT},
               {1, 5, 12, EV_MOUSEOUT}, {0, 5, 5, EV_MOUSEOUT}};
  for (auto c : cases) {
    MSE_LPress = static_cast<std::int16_t>(c.press);
    MSE_LpX = static_cast<std::int16_t>(c.x);
    MSE_LpY = static_cast<std::int16_t>(c.y);
    EXPECT_EQ(ListWindow(FLD_MOUSEHIT, &w), c.want) << c.x << "," << c.y;
  }
}

TEST_F(ListWindowTest, PressChoosesTheItemUnderIt) {
  Make(Numbered(60), 0, 0, 11, 11);  // ColumnWidth 3, 3 columns, a spare cell at column 10
  ASSERT_EQ(w.ColumnWidth, 3u);
  ASSERT_EQ(w.WindowCols, 3);
  Click(2, 5);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 4u);
  // A press the window has acted on is used up, so that the next run does not act on it again.
  EXPECT_EQ(MSE_LPress, 0);
  Click(9, 3);  // the last cell of column 2
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 22u);
  // (10 - 1) / 3 gives column 3, one past the visible ones: 3 x 10 + 2 = 32. FirstItem moves on by
  // one column to show it.
  Click(10, 3);  // the spare cell: the same line of the next column, scrolled to
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 32u);
  EXPECT_EQ(w.FirstItem, 10u);
  // Counted from the new start: 10 + 3 x 10 + 6 = 46, which scrolls by one column again.
  Click(11, 7);  // the right frame column
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 46u);
  EXPECT_EQ(w.FirstItem, 20u);
}

TEST_F(ListWindowTest, PressOnAnEmptySlotGoesToTheLastItem) {
  Make(Numbered(13), 0, 0, 11, 9);
  Click(6, 8);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), 7);
  EXPECT_EQ(w.Position, 12u);
}

TEST_F(ListWindowTest, PressOutsideAndOnTheTopLine) {
  Make10(30, 9);
  // The run ends at once with EV_MOUSEOUT, because a press outside belongs to some other field.
  session.Mouse(mouse::kLeftPress, 20, 5);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEOUT);
  EXPECT_EQ(MSE_LPress, 1);  // left for the dialog's search
  MSE_LPress = 0;            // which uses it up
  session.Mouse(mouse::kLeftRelease, 20, 5).Mouse(mouse::kLeftPress, 4, 0).Mouse(mouse::kLeftRelease, 4, 0);
  session.Mouse(mouse::kLeftPress, 0, 4).Mouse(mouse::kLeftRelease, 0, 4).Key(key::kF1);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_OTHERKEY);  // the top line and the left column are ignored
  EXPECT_EQ(w.Position, 0u);
}

TEST_F(ListWindowTest, DoubleClickChoosesWithoutTags) {
  Make10(30, 9);
  Click(2, 4);
  // The second press on the same item is what makes the double click; its release is not needed.
  session.Mouse(mouse::kLeftPress, 2, 4);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_CLICKED);
  EXPECT_EQ(w.Position, 3u);
}

TEST_F(ListWindowTest, DoubleClickTagsWithTags) {
  Make10(30, 9);
  Tags();
  Click(2, 4);
  session.Mouse(mouse::kLeftPress, 2, 4).Mouse(mouse::kLeftRelease, 2, 4);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(tags[3], 0);
  // With a tag array the second press flips the tag and answers as a move, where without one it
  // would answer EV_CLICKED.
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(tags[3], 1);
  EXPECT_EQ(Attr(4, 1), 0x0E);
}

TEST_F(ListWindowTest, DragFlipsTheTagsOfTheItemsLeft) {
  Make10(30, 9);
  Tags();
  // The press takes item 1 and the drag passes over items 2, 3 and 4.
  session.Mouse(mouse::kMove, 2, 2).Mouse(mouse::kLeftPress, 2, 2);
  session.Mouse(mouse::kMove, 2, 3).Mouse(mouse::kMove, 2, 4).Mouse(mouse::kMove, 2, 5);
  session.Mouse(mouse::kLeftRelease, 2, 5);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_DRAGTAGGED);
  EXPECT_EQ(w.Position, 4u);
  // An item is flipped when the pointer leaves it, so 1, 2 and 3 are tagged while item 4, where
  // the button is released, is only made current.
  EXPECT_EQ(std::vector<std::uint8_t>(tags.begin(), tags.begin() + 6), (std::vector<std::uint8_t>{0, 1, 1, 1, 0, 0}));
  EXPECT_EQ(Attr(2, 1), 0x0E);
  EXPECT_EQ(Attr(5, 1), 0x70);
}

// A held press on the bar's right arrow moves a column per pause until the
// release. The headless front hands out one script item every second idle
// peek, and the control peeks once per pause: n idle items give 2(n + 1)
// moves.
TEST_F(ListWindowTest, HeldArrowRepeatsUntilTheRelease) {
  Make(Numbered(400), 0, 0, 11, 40);
  session.Mouse(mouse::kMove, 39, 11).Mouse(mouse::kLeftPress, 39, 11);
  // Reports without an event flag only pass the time while the button stays down. Four of them
  // make 2 x (4 + 1) = 10 moves of 10 items each.
  for (int i = 0; i < 4; ++i) session.Mouse(0, 39, 11);
  session.Mouse(mouse::kLeftRelease, 39, 11);
  const std::int64_t start = pc::CurrentClock().MonotonicMicros();
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 100u);
  EXPECT_EQ(w.FirstItem, 20u);
  // Each move waited a fifth of a second.
  EXPECT_GE(pc::CurrentClock().MonotonicMicros() - start, 10 * 200000);
  EXPECT_EQ(MSE_LPress, 0);
}

TEST_F(ListWindowTest, TrackPressesPageAndRefuseAtTheEnds) {
  Make(Numbered(400), 0, 0, 11, 40);  // 9 columns of 10: 90 items a window
  // Right of the thumb: a window forward per pause, twice before the release.
  session.Mouse(mouse::kLeftPress, 30, 11).Mouse(mouse::kLeftRelease, 30, 11);
  // Each step goes to the first item after the window: 0 + 90 = 90 sets FirstItem to 10, then 10 +
  // 90 = 100 sets it to 20.
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 100u);
  EXPECT_EQ(w.FirstItem, 20u);
  ListWindow(LW_END, &w);
  session.Mouse(mouse::kLeftPress, 39, 11).Mouse(mouse::kLeftRelease, 39, 11);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_ATEND);
  ListWindow(LW_HOME, &w);
  session.Mouse(mouse::kLeftPress, 1, 11).Mouse(mouse::kLeftRelease, 1, 11);
  // The thumb is at column 2: a press at column 1 lies left of it.
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_ATSTART);
}

TEST_F(ListWindowTest, BottomLineWithoutBarPagesForward) {
  Make(Numbered(25), 0, 0, 11, 9);  // 20 visible, no bar: OldHBlock -1
  w.ScrollBar = 0;
  ListWindow(FLD_PAINT, &w);
  session.Mouse(mouse::kLeftPress, 4, 11).Mouse(mouse::kLeftRelease, 4, 11);
  // A window forward, then, still held, End.
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  // The first step goes to 0 + 20 = 20 and scrolls to 10. The next would be 10 + 20 = 30, past the
  // last item, so it ends on 24.
  EXPECT_EQ(w.Position, 24u);
  EXPECT_EQ(w.FirstItem, 10u);
}

TEST_F(ListWindowTest, ThumbDragRidesThePointer) {
  Make(Numbered(400), 0, 0, 11, 40);  // track 37 cells: step 400 / 37 = 10
  ASSERT_EQ(w.OldHBlock, 2);
  session.Mouse(mouse::kMove, 2, 11).Mouse(mouse::kLeftPress, 2, 11);
  int pointerX = -1, pointerY = -1;
  // The pointer is read from inside the script, while the button is still held; after the run it
  // could have been moved by the release.
  session.Mouse(mouse::kMove, 3, 11).Mouse(0, 3, 11).Mouse(mouse::kMove, 4, 11).Then([&] {
    pointerX = mouse::PointerX();
    pointerY = mouse::PointerY();
  });
  session.Mouse(mouse::kLeftRelease, 3, 11);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 20u);
  // 2 + 20 x 37 / 400 = 3 in whole numbers, so the thumb trails the pointer's cell 4 and the
  // pointer is brought back to it.
  EXPECT_EQ(w.OldHBlock, 3);
  EXPECT_EQ(MSE_MoveX, 3);
  EXPECT_EQ(pointerX, 3 * 8);  // moved back onto the thumb
  EXPECT_EQ(pointerY, 11 * 8);
  // Released without moving: 0.
  const int thumb = w.OldHBlock;
  session.Mouse(mouse::kMove, thumb, 11).Mouse(mouse::kLeftPress, thumb, 11).Mouse(mouse::kLeftRelease, thumb, 11);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), 0);
  // Back by a step, then Home refuses at the start.
  session.Mouse(mouse::kMove, thumb, 11).Mouse(mouse::kLeftPress, thumb, 11);
  session.Mouse(mouse::kMove, thumb - 1, 11).Mouse(mouse::kLeftRelease, thumb - 1, 11);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 10u);
  // At item 0 the thumb is at column 2, the first track cell, and a drag to the left has nowhere
  // to go.
  ListWindow(LW_HOME, &w);
  session.Mouse(mouse::kMove, 2, 11).Mouse(mouse::kLeftPress, 2, 11);
  session.Mouse(mouse::kMove, 1, 11).Mouse(mouse::kLeftRelease, 1, 11);
  EXPECT_EQ(ListWindow(FLD_RUN, &w), EV_ATSTART);
}

}  // namespace
