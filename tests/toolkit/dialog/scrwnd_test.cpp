/*
 * These tests drive one ScrollWindow control through its request codes against a headless screen
 * and check three things after a call: the return code, the fields of the window data and the
 * character cells. The fixture owns the text, the pointer array and the window data; a test first
 * builds and paints a window, then queues keys or mouse items in the session, and FLD_RUN takes
 * them from there. State carries over between calls within a test, so many expected numbers depend
 * on the position, top line or thumb place left by the call before.
 */
#include "toolkit/dialog/scrwnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "lists_fixture.h"
#include "pc/keycodes.h"
#include "support/param_name.h"
#include "toolkit/console/box.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/listwnd.h"

namespace {

class ScrollWindowTest : public ListsTest {
 protected:
  // Builds the window in the shared w and returns a reference to it, so a second call in one test
  // replaces the first window. The texts are stored in a member before the pointer array is made
  // from them, because the control works through array.data() after this helper has returned. Pass
  // paint as false to change a field before the first paint.
  ScrollWindowData& Make(std::vector<std::string> texts, int upper, int left, int lower, int right,
                         bool paint = true) {
    lines = std::move(texts);
    array = Pointers(lines);
    PlaceWindow(w, ScrollWindow, array.data(), upper, left, lower, right);
    if (paint) {
      EXPECT_EQ(ScrollWindow(FLD_PAINT, &w), 0);
    }
    return w;
  }
  // 20 inner rows (1-20), inner width 60 (columns 1-60).
  ScrollWindowData& Make20(int count, int length = 0) {
    std::vector<std::string> texts = Numbered(count);
    if (length > 0) texts[0] = std::string(length, 'L');
    return Make(texts, 0, 0, 21, 61);
  }
  // One queued key and one FLD_RUN call, so the result belongs to that key alone.
  int Run(std::uint16_t key) {
    session.Key(key);
    return ScrollWindow(FLD_RUN, &w);
  }

  std::vector<std::string> lines;
  std::vector<const char*> array;
  // One byte per line. TagArray is pointed at it after it is filled, since filling may move the
  // storage.
  std::vector<std::uint8_t> tags;
  ScrollWindowData w{};
};

TEST_F(ScrollWindowTest, DefaultAndOpen) {
  // Junk in each byte makes a field that FLD_DEFAULT leaves unset show up, where zeroed memory
  // could hide it.
  std::memset(&w, 0x5A, sizeof w);
  EXPECT_EQ(ScrollWindow(FLD_DEFAULT, &w), 0);
  EXPECT_EQ(w.ExitKeys, sw_exit_keys);
  EXPECT_EQ(w.OldVBlock, -1);
  EXPECT_EQ(w.OldHBlock, -1);
  EXPECT_EQ(w.VScroll, 0);
  EXPECT_EQ(w.LowerRow, 24);
  EXPECT_EQ(w.RightCol, 79);
  EXPECT_EQ(w.NColor, D_NColor);
  EXPECT_EQ(w.BarColor, D_RColor);
  EXPECT_EQ(w.FrameType, 1);
  EXPECT_EQ(w.ScrollBar, 1);
  // The sixth element is the terminating 0, so the list's end is compared too.
  const std::vector<std::uint16_t> keys(sw_exit_keys, sw_exit_keys + 6);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x0F00, 0x0F09, 0xE00D, 0x1C0D, 0x011B, 0}));

  Make20(50, 100);
  ScrollWindow(SW_GOTO, &w, 30);
  Run(key::kRight);
  w.ExitKeys = nullptr;
  w.EventInfo = 9;
  EXPECT_EQ(ScrollWindow(FLD_OPEN, &w), 0);
  EXPECT_EQ(w.Position, 0u);
  EXPECT_EQ(w.TopLine, 0u);
  EXPECT_EQ(w.FirstCol, 0u);
  EXPECT_EQ(w.VScroll, 0);
  EXPECT_EQ(w.HScroll, 0);
  EXPECT_EQ(w.OldVBlock, -1);
  EXPECT_EQ(w.EventInfo, 0);
  EXPECT_EQ(w.ExitKeys, sw_exit_keys);
}

TEST_F(ScrollWindowTest, LinesFromFirstColCutAndPadded) {
  Make({"abcdefghij", "abc", "", "0123456789ABCDEF"}, 2, 3, 8, 10);  // 5 rows, 6 columns
  EXPECT_EQ(w.Lines, 4u);
  EXPECT_EQ(w.Length, 16u);
  EXPECT_EQ(w.WindowLines, 5);
  EXPECT_EQ(w.WindowCols, 6);
  EXPECT_EQ(Chars(3, 4, 6), "abcdef");
  EXPECT_EQ(Attr(3, 4), 0x70);
  EXPECT_EQ(Chars(4, 4, 6), "abc   ");
  EXPECT_EQ(Attr(4, 4), 0x07);
  EXPECT_EQ(Chars(6, 4, 6), "012345");
  EXPECT_EQ(Chars(7, 4, 6), "      ");  // past the last line
  // FirstCol is written directly, so the screen follows after SW_PAINTLINES. From index 5,
  // "abcdefghij" leaves five characters and one blank of padding.
  w.FirstCol = 5;
  ScrollWindow(SW_PAINTLINES, &w);
  EXPECT_EQ(Chars(3, 4, 6), "fghij ");
  EXPECT_EQ(Chars(4, 4, 6), "      ");  // a line shorter than FirstCol
  EXPECT_EQ(Chars(6, 4, 6), "56789A");
}

TEST_F(ScrollWindowTest, BarsAppearWhenTheTextOverflows) {
  Make20(50, 100);
  EXPECT_EQ(w.VScroll, 1);
  EXPECT_EQ(w.HScroll, 1);
  EXPECT_EQ(Chars(1, 61, 1), "\x18");
  EXPECT_EQ(Chars(20, 61, 1), "\x19");
  // The arrows take rows 1 and 20, leaving rows 2 to 19 as an 18-cell track. On the bottom line
  // the arrows are at columns 1 and 60, with a 58-cell track from column 2 to 59.
  EXPECT_EQ(Chars(2, 61, 1), "\xDB");  // vertical thumb at the top
  for (int row = 3; row <= 19; ++row) EXPECT_EQ(Chars(row, 61, 1), "\xB0") << row;
  EXPECT_EQ(Attr(1, 61), 0x1F);
  EXPECT_EQ(Chars(21, 1, 3), "\x1B\xDB\xB0");
  EXPECT_EQ(Chars(21, 60, 1), "\x1A");
  EXPECT_EQ(w.OldVBlock, 2);
  EXPECT_EQ(w.OldHBlock, 2);

  // 20 lines in 20 rows and 60 characters in 60 columns are the limit case: a bar needs text
  // larger than the window, not equal to it.
  Make20(20, 60);  // fits: no bars
  EXPECT_EQ(w.VScroll, 0);
  EXPECT_EQ(w.HScroll, 0);
  EXPECT_EQ(Chars(1, 61, 1), "\xB3");
  EXPECT_EQ(Chars(21, 1, 1), "\xC4");
}

TEST_F(ScrollWindowTest, ThumbProductsAreTakenWithoutLoss) {
  std::vector<std::string> texts = Numbered(5000);
  texts[0] = std::string(2000, 'L');
  Make(texts, 0, 0, 24, 79);  // 23 rows, 78 columns
  // The product exceeds 65535. Cut to 16 bits it would be 39443, and the thumb would land on row 2
  // + 39443 / 5000 = 9.
  ScrollWindow(SW_GOTO, &w, 4999);
  // 4999 x 21 = 104979: 2 + 104979 / 5000 = 22 = LowerRow - 2.
  EXPECT_EQ(w.OldVBlock, 22);
  ScrollWindow(SW_GOTO, &w, 2500);
  EXPECT_EQ(w.OldVBlock, 2 + 2500 * 21 / 5000);
  w.FirstCol = 1922;  // Length - WindowCols
  ScrollWindow(SW_PAINTLINES, &w);
  EXPECT_EQ(w.OldHBlock, 77);  // 2 + 1922 x 76 / 1922 = 78, held at RightCol - 2
  // 1000 x 76 = 76000 is again above 16 bits; divided by 1922 it gives 39, so the thumb stands at
  // column 41.
  w.FirstCol = 1000;
  ScrollWindow(SW_PAINTLINES, &w);
  EXPECT_EQ(w.OldHBlock, 2 + 1000 * 76 / 1922);
}

TEST_F(ScrollWindowTest, ThumbIsRewrittenOnlyWhenItsPlaceChanges) {
  Make20(50);
  // A cell is two bytes, character first, so this overwrites the thumb's character at row 2,
  // column 61. The mark survives as long as the control does not write that cell.
  pc::Memory(VC_Segment)[static_cast<std::uint16_t>((2 * 80 + 61) * 2)] = '#';
  Run(key::kDown);  // 1 x 18 / 50 = 0: same place
  EXPECT_EQ(Chars(2, 61, 1), "#");
  // A moved thumb needs two writes: the track character back at the old row 2 and the thumb at row
  // 3.
  ScrollWindow(SW_GOTO, &w, 3);  // 3 x 18 / 50 = 1
  EXPECT_EQ(Chars(2, 61, 1), "\xB0");
  EXPECT_EQ(Chars(3, 61, 1), "\xDB");
}

struct SwMove {
  const char* name;
  int lines;
  int start;  // SW_GOTO before the key
  std::uint16_t key;
  int result;
  unsigned position, top;
};

class SwMovement : public ScrollWindowTest, public ::testing::WithParamInterface<SwMove> {};

TEST_P(SwMovement, KeyGivesResultAndPlace) {
  const SwMove c = GetParam();
  Make20(c.lines);
  if (c.start >= 0) ScrollWindow(SW_GOTO, &w, c.start);
  EXPECT_EQ(Run(c.key), c.result);
  EXPECT_EQ(w.Position, c.position);
  EXPECT_EQ(w.TopLine, c.top);
  // Whatever the key, the current line has to stay among the 20 visible ones.
  EXPECT_LE(w.TopLine, w.Position);
  EXPECT_LT(w.Position, w.TopLine + 20u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwMovement,
    ::testing::Values(SwMove{"End", 50, -1, key::kEnd, EV_MOVED, 49, 30},
                      SwMove{"EndOnLast", 50, 49, key::Grey(key::kEnd), EV_ATEND, 49, 30},
                      SwMove{"EndShortText", 5, -1, key::kCtrlEnd, EV_MOVED, 4, 0},
                      SwMove{"PgDnFromTop", 50, -1, key::kPgDn, EV_MOVED, 20, 20},
                      SwMove{"PgDnNearTheEndGoesToEnd", 50, 39, key::kPgDn, EV_MOVED, 49, 30},
                      SwMove{"PgDnOnLast", 50, 49, key::Grey(key::kPgDn), EV_ATEND, 49, 30},
                      SwMove{"PgUpBelowAWindowGoesHome", 50, 34, key::kPgUp, EV_MOVED, 0, 0},
                      SwMove{"PgUpWindow", 80, 59, key::kPgUp, EV_MOVED, 20, 20},
                      SwMove{"PgUpOnFirst", 50, -1, key::kPgUp, EV_ATSTART, 0, 0},
                      SwMove{"DownScrollsOneLine", 50, 19, key::kDown, EV_MOVED, 20, 1},
                      SwMove{"DownOnLast", 50, 49, key::Grey(key::kDown), EV_ATEND, 49, 30},
                      SwMove{"UpInside", 50, 30, key::kUp, EV_MOVED, 29, 11},
                      SwMove{"UpOnFirst", 50, -1, key::Grey(key::kUp), EV_ATSTART, 0, 0},
                      SwMove{"Home", 50, 45, key::kCtrlHome, EV_MOVED, 0, 0},
                      SwMove{"HomeOnFirst", 50, -1, key::kHome, EV_ATSTART, 0, 0}),
    ParamName());

TEST_F(ScrollWindowTest, GoToPutsAnOutsideTargetOnTheBottomRow) {
  Make20(50);
  EXPECT_EQ(ScrollWindow(SW_GOTO, &w, 45), EV_MOVED);
  EXPECT_EQ(w.TopLine, 26u);
  EXPECT_EQ(ScrollWindow(SW_GOTO, &w, 30), EV_MOVED);  // inside: no scroll
  EXPECT_EQ(w.TopLine, 26u);
  EXPECT_EQ(ScrollWindow(SW_END, &w), EV_MOVED);
  EXPECT_EQ(w.TopLine, 30u);
  EXPECT_EQ(ScrollWindow(SW_GOTO, &w, 5), EV_MOVED);  // 5 < 19: from the top
  EXPECT_EQ(w.TopLine, 0u);
  // Valid lines are 0 to 49. A target outside them is refused with 7, and the position stays at 5.
  EXPECT_EQ(ScrollWindow(SW_GOTO, &w, 50), 7);
  EXPECT_EQ(ScrollWindow(SW_GOTO, &w, -3), 7);
  EXPECT_EQ(w.Position, 5u);
  ScrollWindow(SW_GOTO, &w, 40);
  EXPECT_EQ(ScrollWindow(SW_GOTO, &w, 19), EV_MOVED);  // 19 = WindowLines - 1: the bottom row of the top
  EXPECT_EQ(w.TopLine, 0u);
  EXPECT_EQ(Attr(20, 1), 0x70);
}

TEST_F(ScrollWindowTest, PagingRequests) {
  Make20(50);
  EXPECT_EQ(ScrollWindow(SW_PAGEDOWN, &w), EV_MOVED);
  EXPECT_EQ(w.TopLine, 20u);
  EXPECT_EQ(ScrollWindow(SW_PAGEDOWN, &w), EV_MOVED);  // 20 + 40 > 50: End
  EXPECT_EQ(w.Position, 49u);
  EXPECT_EQ(ScrollWindow(SW_PAGEUP, &w), EV_MOVED);
  EXPECT_EQ(w.TopLine, 10u);
  EXPECT_EQ(w.Position, 10u);
  EXPECT_EQ(ScrollWindow(SW_PAGEUP, &w), EV_MOVED);
  EXPECT_EQ(w.Position, 0u);
  EXPECT_EQ(ScrollWindow(SW_UP, &w), EV_ATSTART);
  EXPECT_EQ(ScrollWindow(SW_HOME, &w), EV_ATSTART);
  EXPECT_EQ(ScrollWindow(SW_DOWN, &w), EV_MOVED);
  EXPECT_EQ(ScrollWindow(SW_UP, &w), EV_MOVED);
  EXPECT_EQ(ScrollWindow(SW_END, &w), EV_MOVED);
  EXPECT_EQ(ScrollWindow(SW_END, &w), EV_ATEND);
  EXPECT_EQ(ScrollWindow(SW_DOWN, &w), EV_ATEND);
}

TEST_F(ScrollWindowTest, SidewaysShifts) {
  Make20(30, 100);  // Length 100, width 60
  // 100 - 60 = 40 columns are hidden, so exactly 40 single shifts succeed and the next is refused.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Run(key::kRight), EV_MOVED);
  EXPECT_EQ(w.FirstCol, 40u);
  EXPECT_EQ(Run(key::Grey(key::kRight)), EV_ATEND);
  EXPECT_EQ(w.FirstCol, 40u);
  EXPECT_EQ(Chars(1, 1, 60), std::string(60, 'L'));
  EXPECT_EQ(Chars(2, 1, 3), "   ");
  EXPECT_EQ(Run(key::kLeft), EV_MOVED);
  EXPECT_EQ(w.FirstCol, 39u);
  EXPECT_EQ(Run(key::kHome), EV_ATSTART);  // Home keeps FirstCol
  ScrollWindow(SW_GOTO, &w, 25);
  EXPECT_EQ(Run(key::kHome), EV_MOVED);
  EXPECT_EQ(w.FirstCol, 39u);
  w.FirstCol = 0;
  EXPECT_EQ(Run(key::kLeft), EV_ATSTART);
}

TEST_F(ScrollWindowTest, TagsSpaceAndColours) {
  Make20(30);
  tags.assign(30, 0);
  w.TagArray = tags.data();
  // Space sets the current line's tag and is still handed to the caller as an unhandled key, with
  // its code in EventInfo.
  EXPECT_EQ(Run(0x3920), EV_OTHERKEY);
  EXPECT_EQ(w.EventInfo, 0x3920);
  EXPECT_EQ(tags[0], 1);
  EXPECT_EQ(Attr(1, 1), 0x0E);  // a tagged current line shows TagColor
  Run(key::kDown);
  EXPECT_EQ(Attr(1, 1), 0x0E);
  EXPECT_EQ(Attr(2, 1), 0x70);
  w.TagArray = nullptr;
  EXPECT_EQ(Run(0x3920), EV_OTHERKEY);
  EXPECT_EQ(tags[1], 0);
}

TEST_F(ScrollWindowTest, ExitAndOtherKeys) {
  Make20(30);
  for (std::uint16_t k : {key::kShiftTab, key::kTab, key::kPadEnter, key::kEnter, key::kEsc}) {
    EXPECT_EQ(Run(k), EV_EXITKEY);
    EXPECT_EQ(w.EventInfo, k);
  }
  // The list ends with 0 and is checked before the movement keys, so PgDn leaves the window here
  // and the position stays at 0.
  const std::uint16_t keys[] = {key::kPgDn, 0};
  w.ExitKeys = keys;
  EXPECT_EQ(Run(key::kPgDn), EV_EXITKEY);
  EXPECT_EQ(w.Position, 0u);
  EXPECT_EQ(Run(key::kF1), EV_OTHERKEY);
  EXPECT_EQ(w.EventInfo, key::kF1);
}

TEST_F(ScrollWindowTest, NullArrayAndEmptyText) {
  ScrollWindow(FLD_DEFAULT, &w);
  // The snapshot proves that the refused requests drew nothing: an empty difference means that no
  // cell changed.
  const headless::Image before = headless::ScreenImage();
  EXPECT_EQ(ScrollWindow(FLD_PAINT, &w), -2);
  EXPECT_EQ(ScrollWindow(SW_FRAME, &w), -2);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), -2);
  EXPECT_EQ(ScrollWindow(SW_RECOUNT, &w), -2);
  EXPECT_EQ(ScrollWindow(SW_PAGEDOWN, &w), -2);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");

  Make({}, 0, 0, 21, 61);
  // With no lines, position 0 names no line. The marker byte 0x55 would change if Space toggled a
  // tag there.
  tags = {0x55};
  w.TagArray = tags.data();
  EXPECT_EQ(w.VScroll, 0);
  EXPECT_EQ(w.HScroll, 0);
  EXPECT_EQ(Chars(1, 1, 60), std::string(60, ' '));
  for (std::uint16_t k : {key::kUp, key::kHome, key::kPgUp, key::kLeft}) EXPECT_EQ(Run(k), EV_ATSTART) << k;
  for (std::uint16_t k : {key::kDown, key::kEnd, key::kPgDn, key::kRight}) EXPECT_EQ(Run(k), EV_ATEND) << k;
  EXPECT_EQ(Run(0x3920), EV_OTHERKEY);
  EXPECT_EQ(tags[0], 0x55);
  // A press below the last line goes to the end, which for an empty text must stay at 0 and not
  // become -1.
  Click(5, 5);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 0u);
}

TEST_F(ScrollWindowTest, RecountRepaintsWithoutTheFrame) {
  Make20(50);
  ScrollWindow(SW_GOTO, &w, 45);
  std::vector<std::string> other = {"one", "two"};
  std::vector<const char*> p = Pointers(other);
  w.Array = p.data();
  // The mark on the top left corner would be overwritten if the recount drew the frame.
  pc::Memory(VC_Segment)[static_cast<std::uint16_t>((0 * 80 + 0) * 2)] = '#';
  EXPECT_EQ(ScrollWindow(SW_RECOUNT, &w), 0);
  EXPECT_EQ(w.Lines, 2u);
  EXPECT_EQ(w.Position, 0u);
  EXPECT_EQ(w.TopLine, 0u);
  EXPECT_EQ(Chars(1, 1, 4), "one ");
  EXPECT_EQ(Chars(0, 0, 1), "#");
  EXPECT_EQ(w.VScroll, 1);  // until FLD_OPEN
}

TEST_F(ScrollWindowTest, BarCharsAreTheirOwn) {
  // No window is passed because the characters go into globals, which later paints read; they must
  // therefore be set before Make20 paints.
  ScrollWindow(SW_BARCHARS, nullptr, 0xB2, 0x04);
  EXPECT_EQ(sw_bar_char, 0xB2);
  EXPECT_EQ(sw_thumb_char, 0x04);
  EXPECT_EQ(lw_bar_char, 0xB0);  // the list window keeps its own
  Make20(50);
  EXPECT_EQ(Chars(2, 61, 1), "\x04");
  EXPECT_EQ(Chars(3, 61, 1), "\xB2");
}

TEST_F(ScrollWindowTest, TooSmallForBars) {
  FillScreen('#', 0x4F);
  // The text overflows both ways, but a bar needs three cells, two arrows and one for the thumb.
  // With two inner cells the frame stays plain.
  Make(Numbered(30, 30), 5, 5, 8, 8);  // 2 inner rows, 2 inner columns
  EXPECT_EQ(w.VScroll, 0);
  EXPECT_EQ(w.HScroll, 0);
  EXPECT_EQ(Chars(8, 5, 4), "\xC0\xC4\xC4\xD9");
  EXPECT_EQ(Run(key::kDown), EV_MOVED);
  // The screen is filled again so that a write outside the 2 by 2 frame shows. The cells checked
  // lie on the rows just above and below it and reach one column past each side.
  FillScreen('#', 0x4F);
  Make(Numbered(30), 5, 5, 6, 6);  // no inner row or column at all
  EXPECT_EQ(Run(key::kDown), EV_MOVED);
  EXPECT_EQ(Chars(4, 4, 4), "####");
  EXPECT_EQ(Chars(7, 4, 4), "####");
}

// Mouse --------------------------------------------------------------------

TEST_F(ScrollWindowTest, PressOnTextRows) {
  Make20(50);
  Click(10, 5);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 4u);
  Make20(10);
  Click(10, 15);  // past the last line: End, still EV_MOUSEMOVED
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 9u);
  // Column 70 is outside the frame. The press flag stays set, so the caller can still look for
  // what was hit.
  session.Mouse(mouse::kLeftPress, 70, 5);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEOUT);
  EXPECT_EQ(MSE_LPress, 1);
}

TEST_F(ScrollWindowTest, WithoutBarsTheFrameLinesSelectLines) {
  std::vector<std::string> texts = Numbered(50);
  texts[0] = std::string(100, 'L');
  // Painting waits until ScrollBar is cleared, as the first paint decides whether bars are shown.
  Make(texts, 0, 0, 21, 61, false);
  w.ScrollBar = 0;
  ScrollWindow(FLD_PAINT, &w);
  EXPECT_EQ(w.VScroll, 0);
  EXPECT_EQ(w.HScroll, 0);
  EXPECT_EQ(Chars(1, 61, 1), "\xB3");
  Click(61, 5);  // right frame column
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 4u);
  Click(10, 21);  // bottom line: line TopLine + 20, scrolled to the bottom row
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 20u);
  EXPECT_EQ(w.TopLine, 1u);
}

TEST_F(ScrollWindowTest, DoubleClickAndDragTagging) {
  Make20(30);
  Click(4, 3);
  session.Mouse(mouse::kLeftPress, 4, 3);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_CLICKED);
  tags.assign(30, 0);
  w.TagArray = tags.data();
  session.Mouse(mouse::kLeftRelease, 4, 3).Mouse(mouse::kMove, 4, 6).Mouse(mouse::kLeftPress, 4, 6);
  session.Mouse(mouse::kMove, 4, 7).Mouse(mouse::kMove, 4, 8).Mouse(mouse::kLeftRelease, 4, 8);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_DRAGTAGGED);
  EXPECT_EQ(w.Position, 7u);
  EXPECT_EQ(std::vector<std::uint8_t>(tags.begin() + 4, tags.begin() + 8), (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

// The headless front hands out one script item every second idle peek; the
// control peeks once per pause, so n idle items give 2(n + 1) repeats.
TEST_F(ScrollWindowTest, HeldArrowsAndTracksRepeat) {
  Make20(50, 100);
  // One idle item between press and release gives 2 x (1 + 1) = 4 repeats of the down arrow. The
  // clock check below wants at least 150 ms for each.
  session.Mouse(mouse::kMove, 61, 20).Mouse(mouse::kLeftPress, 61, 20);
  session.Mouse(0, 61, 20).Mouse(mouse::kLeftRelease, 61, 20);
  const std::int64_t start = pc::CurrentClock().MonotonicMicros();
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 4u);
  EXPECT_GE(pc::CurrentClock().MonotonicMicros() - start, 4 * 150000);

  session.Mouse(mouse::kLeftPress, 61, 1).Mouse(mouse::kLeftRelease, 61, 1);  // up arrow
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 2u);

  // Below the thumb: page down until the thumb passes the pointer's row.
  session.Mouse(mouse::kLeftPress, 61, 12);
  for (int i = 0; i < 3; ++i) session.Mouse(0, 61, 12);
  session.Mouse(mouse::kLeftRelease, 61, 12);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.Position, 49u);  // 20, then End
  EXPECT_GT(w.OldVBlock, 12);

  // Above it: a page up puts the thumb on the pointer's row, which ends the
  // repeat.
  session.Mouse(mouse::kLeftPress, 61, 5).Mouse(mouse::kLeftRelease, 61, 5);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.TopLine, 10u);
  EXPECT_EQ(w.OldVBlock, 5);

  session.Mouse(mouse::kLeftPress, 60, 21).Mouse(mouse::kLeftRelease, 60, 21);  // right arrow
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.FirstCol, 2u);
  session.Mouse(mouse::kLeftPress, 1, 21).Mouse(mouse::kLeftRelease, 1, 21);  // left arrow
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.FirstCol, 0u);
  // The text is already at column 0, so the same press now moves nothing and reports the start.
  session.Mouse(mouse::kLeftPress, 1, 21).Mouse(mouse::kLeftRelease, 1, 21);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_ATSTART);
}

TEST_F(ScrollWindowTest, HorizontalTrackGoesByWindows) {
  Make20(30, 100);
  session.Mouse(mouse::kLeftPress, 30, 21).Mouse(mouse::kLeftRelease, 30, 21);
  // Window right: 0 + 120 >= 100, so to 40; the thumb then stands at the
  // right end, past the pointer, and the repeat stops.
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.FirstCol, 40u);
  EXPECT_EQ(w.OldHBlock, 59);
  // The pointer is now left of the thumb, so the same press goes the other way; 40 - 60 would be
  // negative and is held at 0.
  session.Mouse(mouse::kLeftPress, 30, 21).Mouse(mouse::kLeftRelease, 30, 21);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);  // window left: 40 to 0
  EXPECT_EQ(w.FirstCol, 0u);
}

TEST_F(ScrollWindowTest, VerticalThumbFollowsThePointer) {
  Make20(50);  // step 50 / 18 = 2
  ASSERT_EQ(w.OldVBlock, 2);
  session.Mouse(mouse::kMove, 61, 2).Mouse(mouse::kLeftPress, 61, 2).Mouse(mouse::kMove, 61, 6);
  for (int i = 0; i < 8; ++i) session.Mouse(0, 61, 6);
  session.Mouse(mouse::kLeftRelease, 61, 6);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.OldVBlock, 6);  // it stopped at the pointer's row
  EXPECT_EQ(w.Position, 12u);
  session.Mouse(mouse::kMove, 61, 6).Mouse(mouse::kLeftPress, 61, 6).Mouse(mouse::kLeftRelease, 61, 6);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), 0);  // no movement
  ScrollWindow(SW_GOTO, &w, 1);
  ASSERT_EQ(w.OldVBlock, 2);
  session.Mouse(mouse::kMove, 61, 2).Mouse(mouse::kLeftPress, 61, 2).Mouse(mouse::kMove, 61, 1);
  session.Mouse(0, 61, 1).Mouse(0, 61, 1).Mouse(mouse::kLeftRelease, 61, 1);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_ATSTART);  // up by at most the position, then refused
  EXPECT_EQ(w.Position, 0u);
}

TEST_F(ScrollWindowTest, HorizontalThumbShiftsPerMovement) {
  Make20(30, 400);  // 340 columns hidden over a 58-cell track: 5 shifts a movement
  ASSERT_EQ(w.OldHBlock, 2);
  int pointerX = -1;
  // The jump from column 2 to 9 is one movement, so the text shifts by 5 columns, not by 7 steps.
  session.Mouse(mouse::kMove, 2, 21).Mouse(mouse::kLeftPress, 2, 21).Mouse(mouse::kMove, 9, 21);
  // The callback runs inside FLD_RUN, before the release, and catches where the pointer was put. A
  // shift of 5 leaves the thumb on 2 + 290 / 340 = 2, so the pointer returns to column 2, which is
  // 16 at 8 units a column.
  session.Then([&] { pointerX = mouse::PointerX(); }).Mouse(mouse::kLeftRelease, 2, 21);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.FirstCol, 5u);
  EXPECT_EQ(MSE_MoveX, w.OldHBlock);
  EXPECT_EQ(pointerX, w.OldHBlock * 8);
  session.Mouse(mouse::kMove, w.OldHBlock, 21).Mouse(mouse::kLeftPress, w.OldHBlock, 21);
  session.Mouse(mouse::kMove, 0, 21).Mouse(mouse::kLeftRelease, 0, 21);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(w.FirstCol, 0u);
}

// In a terminal the pointer stays under the hand while the thumb moves: each
// movement of the hand shifts the text one step its way, and never the
// other way, though the thumb's steps (1.45 cells here) outrun the hand.
TEST_F(ScrollWindowTest, HorizontalThumbFollowsTheHand) {
  Make20(30, 100);  // 40 columns hidden over a 58-cell track: 1 shift a movement
  ASSERT_EQ(w.OldHBlock, 2);
  std::vector<unsigned> seen, wanted;
  session.Mouse(mouse::kMove, 2, 21).Mouse(mouse::kLeftPress, 2, 21);
  // Queues one movement and then a reading of FirstCol, taken while FLD_RUN is still going. The
  // lambdas refer to local vectors, so the run has to happen before the test returns.
  auto handAt = [&](int col) {
    session.Mouse(mouse::kMove, col, 21).Then([&] { seen.push_back(w.FirstCol); });
  };
  // With the hand at column 20 the text is at 18 and the thumb at 2 + 18 x 58 / 40 = 28. Direction
  // must come from the hand's last place: measured from the thumb, a move right would look like
  // one to the left.
  for (int col = 3; col <= 20; ++col) handAt(col), wanted.push_back(static_cast<unsigned>(col - 2));
  for (int col = 19; col >= 10; --col) handAt(col), wanted.push_back(static_cast<unsigned>(col - 2));
  session.Mouse(mouse::kLeftRelease, 10, 21);
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_MOUSEMOVED);
  EXPECT_EQ(seen, wanted);
}

// Lines replaced by shorter ones leave the horizontal thumb's last place on
// the bottom line until the next frame; a drag from there shifts once per
// movement instead of counting the hidden columns below zero.
TEST_F(ScrollWindowTest, ThumbDragAfterShorterLinesShiftsOnce) {
  std::vector<std::string> texts = Numbered(3);
  texts[0] = std::string(100, 'L');
  Make(texts, 0, 0, 5, 4);  // 3 inner columns: the narrowest bar
  ASSERT_EQ(w.OldHBlock, 2);
  std::vector<std::string> shorter = {"a", "b"};
  std::vector<const char*> p = Pointers(shorter);
  w.Array = p.data();
  // The recount leaves the thumb's place at 2 while the longest line is now 1 character in 3
  // columns, which makes the hidden count 1 - 3 = -2.
  ASSERT_EQ(ScrollWindow(SW_RECOUNT, &w), 0);
  session.Mouse(mouse::kMove, 2, 5).Mouse(mouse::kLeftPress, 2, 5).Mouse(mouse::kMove, 3, 5);
  session.Mouse(mouse::kLeftRelease, 3, 5);
  // This is real time, not the emulated clock, so a loop that runs on a wrapped count is noticed.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ScrollWindow(FLD_RUN, &w), EV_ATEND);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(w.FirstCol, 0u);
}

TEST_F(ScrollWindowTest, MouseHitIncludesTheFrame) {
  Make20(5);
  // FLD_MOUSEHIT judges the press stored in these globals, so no session item is needed. Column
  // 61, row 21 is the frame's corner, and column 62 is the first one outside.
  MSE_LPress = 1;
  MSE_LpX = 61;
  MSE_LpY = 21;
  EXPECT_EQ(ScrollWindow(FLD_MOUSEHIT, &w), EV_MOUSEHIT);
  MSE_LpX = 62;
  EXPECT_EQ(ScrollWindow(FLD_MOUSEHIT, &w), EV_MOUSEOUT);
  // The flag is global and is cleared so that no press is left over.
  MSE_LPress = 0;
}

}  // namespace
