#include <functional>
#include <string>

#include "toolkit/console/box.h"
#include "toolkit/console/shadow.h"
#include "console_fixture.h"
#include "fronts/headless/headless_screen.h"
#include "pc/bios_video.h"
#include "support/param_name.h"

namespace {

// upper-left, upper-right, lower-right, lower-left, top, bottom, right side, left side
struct Frame {
  std::uint8_t ul, ur, lr, ll, top, bottom, right, left;
};
constexpr Frame kFrames[13] = {
    {0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xCD, 0xBA, 0xBA}, {0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xC4, 0xB3, 0xB3},
    {0xD6, 0xB7, 0xBD, 0xD3, 0xC4, 0xC4, 0xBA, 0xBA}, {0xD5, 0xB8, 0xBE, 0xD4, 0xCD, 0xCD, 0xB3, 0xB3},
    {0xD5, 0xB8, 0xD9, 0xC0, 0xCD, 0xC4, 0xB3, 0xB3}, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDB, 0xDB}, {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1}, {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB}, {0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A},
    {0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2D, 0x7C, 0x7C},
};
// left end, right end, top end, bottom end
struct Junction {
  std::uint8_t left, right, top, bottom;
};
constexpr Junction kJunctions[13] = {
    {0xCC, 0xB9, 0xCB, 0xCA}, {0xC3, 0xB4, 0xC2, 0xC1}, {0xC7, 0xB6, 0xD2, 0xD0}, {0xC6, 0xB5, 0xD1, 0xCF},
    {0xC3, 0xB4, 0xD1, 0xC1}, {0x20, 0x20, 0x20, 0x20}, {0xDB, 0xDB, 0xDB, 0xDB}, {0xB0, 0xB0, 0xB0, 0xB0},
    {0xB1, 0xB1, 0xB1, 0xB1}, {0xB2, 0xB2, 0xB2, 0xB2}, {0xDB, 0xDB, 0xDB, 0xDB}, {0x2A, 0x2A, 0x2A, 0x2A},
    {0x2B, 0x2B, 0x2B, 0x2B},
};

class BoxTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // A screen of dots, each row in its own colour, to tell touched cells.
    for (int row = 0; row < 25; ++row) WriteChar(0x20 + row, row, 0, 80, '.');
  }
  // The character expected at a cell: from `expected` where it names one, else the dot.
  void ExpectScreen(const std::function<int(int, int)>& expected, int attr, const std::string& what) {
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        const int ch = expected(row, col);
        ASSERT_EQ(headless::CharAt(row, col), ch < 0 ? '.' : ch) << what << " at " << row << "," << col;
        ASSERT_EQ(headless::AttrAt(row, col), ch < 0 ? 0x20 + row : attr) << what << " at " << row << "," << col;
      }
    }
  }
};

// The frame of type t on (u, l)-(d, r); -1 off the frame.
int FrameChar(const Frame& f, int u, int l, int d, int r, int row, int col) {
  if (row < u || row > d || col < l || col > r) return -1;
  if (row == d && col == l) return f.ll;
  if (row == d && col == r) return f.lr;
  if (row == u && col == l) return f.ul;
  if (row == u && col == r) return f.ur;
  if (row == d) return f.bottom;
  if (row == u) return f.top;
  if (col == l) return f.left;
  if (col == r) return f.right;
  return -1;
}

// Each of the 13 frame types, one test each.
class BoxOfType : public BoxTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoxOfType, DrawsItsFrame) {
  const int type = GetParam();
  Box(0x1F, type, 2, 3, 6, 10);
  ExpectScreen([&](int row, int col) { return FrameChar(kFrames[type], 2, 3, 6, 10, row, col); }, 0x1F,
               "type " + std::to_string(type));
}

// A divider from edge to edge of a frame of its type joins the frame.
TEST_P(BoxOfType, DividersJoinTheFrame) {
  const int type = GetParam();
  Box(0x1F, type, 2, 3, 8, 20);
  DrawBoxLine(0x1F, type, 5, 3, 5, 20);
  DrawBoxLine(0x1F, type, 2, 10, 8, 10);
  const Frame& f = kFrames[type];
  const Junction& j = kJunctions[type];
  ExpectScreen(
      [&](int row, int col) {
        if (row == 5 && col == 3) return int{j.left};
        if (row == 5 && col == 20) return int{j.right};
        if (row == 2 && col == 10) return int{j.top};
        if (row == 8 && col == 10) return int{j.bottom};
        if (col == 10 && row > 2 && row < 8) return int{f.left};  // the vertical divider drawn last
        if (row == 5 && col > 3 && col < 20) return int{f.bottom};
        return FrameChar(f, 2, 3, 8, 20, row, col);
      },
      0x1F, "type " + std::to_string(type));
}

INSTANTIATE_TEST_SUITE_P(AllTypes, BoxOfType, ::testing::Range(0, 13));

TEST_F(BoxTest, SingleFrameCells) {
  Box(0x1F, 1, 2, 3, 6, 10);
  EXPECT_EQ(headless::CharAt(2, 3), 0xDA);
  EXPECT_EQ(headless::CharAt(2, 10), 0xBF);
  EXPECT_EQ(headless::CharAt(6, 10), 0xD9);
  EXPECT_EQ(headless::CharAt(6, 3), 0xC0);
  EXPECT_EQ(headless::CharAt(2, 4), 0xC4);
  EXPECT_EQ(headless::CharAt(6, 9), 0xC4);
  EXPECT_EQ(headless::CharAt(4, 3), 0xB3);
  EXPECT_EQ(headless::CharAt(4, 10), 0xB3);
  EXPECT_EQ(headless::CharAt(4, 5), '.');
}

// A drawing call and the screen it leaves: the character at each cell, -1
// where the dots stay.
struct DrawCase {
  const char* name;
  int attr;
  void (*draw)();
  int (*expected)(int row, int col);
};

class Drawing : public BoxTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(Drawing, TouchesOnlyItsCells) {
  GetParam().draw();
  ExpectScreen(GetParam().expected, GetParam().attr, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Drawing,
    ::testing::Values(
        // one row: the lower corners and the bottom edge win
        DrawCase{"BoxOfOneRow", 0x1F, [] { Box(0x1F, 0, 4, 3, 4, 10); },
                 [](int row, int col) { return FrameChar(kFrames[0], 4, 3, 4, 10, row, col); }},
        DrawCase{"BoxOfTwoColumns", 0x1F, [] { Box(0x1F, 0, 2, 3, 6, 4); },
                 [](int row, int col) { return FrameChar(kFrames[0], 2, 3, 6, 4, row, col); }},
        DrawCase{"BoxOfThreeColumns", 0x1F, [] { Box(0x1F, 4, 2, 3, 6, 5); },
                 [](int row, int col) { return FrameChar(kFrames[4], 2, 3, 6, 5, row, col); }},
        DrawCase{"HorizontalDivider", 0x1F, [] { DrawBoxLine(0x1F, 1, 2, 0, 2, 31); },
                 [](int row, int col) {
                   if (row != 2 || col > 31) return -1;
                   return col == 0 ? 0xC3 : col == 31 ? 0xB4 : 0xC4;
                 }},
        DrawCase{"VerticalDivider", 0x1F, [] { DrawBoxLine(0x1F, 0, 1, 5, 9, 5); },
                 [](int row, int col) {
                   if (col != 5 || row < 1 || row > 9) return -1;
                   return row == 1 ? 0xCB : row == 9 ? 0xCA : 0xBA;
                 }},
        DrawCase{"LineDown", 0x07, [] { DrawLine(0x07, 2, 4, 3, 1, 0xB1); },
                 [](int row, int col) { return col == 4 && row >= 2 && row <= 4 ? 0xB1 : -1; }},
        DrawCase{"LineRight", 0x07, [] { DrawLine(0x07, 2, 4, 3, 0, 0xB1); },
                 [](int row, int col) { return row == 2 && col >= 4 && col <= 6 ? 0xB1 : -1; }}),
    ParamName());

TEST_F(BoxTest, OneRowTakesTheLowerCorners) {
  Box(0x1F, 0, 4, 3, 4, 10);
  EXPECT_EQ(headless::CharAt(4, 3), 0xC8);
  EXPECT_EQ(headless::CharAt(4, 10), 0xBC);
  EXPECT_EQ(headless::CharAt(4, 5), 0xCD);
}

TEST_F(BoxTest, BlankFrameOverAFrame) {
  Box(0x1F, 0, 2, 3, 6, 10);
  Box(0x4E, 5, 2, 3, 6, 10);
  ExpectScreen([](int row, int col) { return FrameChar(kFrames[5], 2, 3, 6, 10, row, col); }, 0x4E, "blank frame");
}

TEST_F(BoxTest, UserFrameArgumentOrder) {
  // upper-left, upper-right, lower-left, lower-right, top, bottom, left, right
  SetUserBox('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H');
  Box(0x1F, 12, 2, 3, 6, 10);
  EXPECT_EQ(headless::CharAt(2, 3), 'A');
  EXPECT_EQ(headless::CharAt(2, 10), 'B');
  EXPECT_EQ(headless::CharAt(6, 3), 'C');
  EXPECT_EQ(headless::CharAt(6, 10), 'D');
  EXPECT_EQ(headless::CharAt(2, 5), 'E');
  EXPECT_EQ(headless::CharAt(6, 5), 'F');
  EXPECT_EQ(headless::CharAt(4, 3), 'G');
  EXPECT_EQ(headless::CharAt(4, 10), 'H');
  // The user junctions: left, right, top, bottom end.
  SetUserBoxLine('1', '2', '3', '4');
  DrawBoxLine(0x1F, 12, 4, 3, 4, 10);
  DrawBoxLine(0x1F, 12, 2, 6, 6, 6);
  EXPECT_EQ(headless::CharAt(4, 3), '1');
  EXPECT_EQ(headless::CharAt(4, 10), '2');
  EXPECT_EQ(headless::CharAt(4, 5), 'F');  // a divider runs in the bottom edge character
  EXPECT_EQ(headless::CharAt(2, 6), '3');
  EXPECT_EQ(headless::CharAt(6, 6), '4');
  EXPECT_EQ(headless::CharAt(3, 6), 'G');  // and downwards in the left side character
}

TEST_F(BoxTest, NothingToDraw) {
  const std::vector<std::uint8_t> before = Segments();
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"Box type -1", [] { Box(0x1F, -1, 2, 3, 6, 10); }},
      {"Box type 13", [] { Box(0x1F, 13, 2, 3, 6, 10); }},
      {"Box type 1000", [] { Box(0x1F, 1000, 2, 3, 6, 10); }},
      {"Box one column", [] { Box(0x1F, 0, 2, 3, 6, 3); }},
      {"Box right of left", [] { Box(0x1F, 0, 2, 3, 6, 1); }},
      {"Box upside down", [] { Box(0x1F, 0, 6, 3, 2, 10); }},
      {"DrawBoxLine type 13", [] { DrawBoxLine(0x1F, 13, 2, 0, 2, 31); }},
      {"DrawBoxLine type -2", [] { DrawBoxLine(0x1F, -2, 2, 5, 9, 5); }},
      {"DrawBoxLine c2 = c1", [] { DrawBoxLine(0x1F, 1, 2, 5, 2, 5); }},
      {"DrawBoxLine c2 < c1", [] { DrawBoxLine(0x1F, 1, 2, 5, 2, 1); }},
      {"DrawBoxLine upwards", [] { DrawBoxLine(0x1F, 1, 9, 5, 2, 5); }},
      {"DrawLine 0 down", [] { DrawLine(0x1F, 2, 2, 0, 1, 'x'); }},
      {"DrawLine -3 down", [] { DrawLine(0x1F, 2, 2, -3, 1, 'x'); }},
      {"DrawLine 0 right", [] { DrawLine(0x1F, 2, 2, 0, 0, 'x'); }},
      {"Shadow one column", [] { Shadow(0x07, 2, 3, 6, 3); }},
      {"Shadow upside down", [] { Shadow(0x07, 6, 3, 2, 10); }},
  };
  for (const auto& [name, draw] : cases) {
    draw();
    EXPECT_TRUE(Segments() == before) << name;
  }
}

struct ShadowCase {
  const char* name;
  int attr;
  int colour;  // SetShadowColor
  int expectedAttr;
  bool blank;
};

TEST_F(BoxTest, ShadowCells) {
  for (const ShadowCase& c : {ShadowCase{"complement", 0, 0, 0x60, false},
                              ShadowCase{"shadow colour", 0, 0x08, 0x08, false},
                              ShadowCase{"fill", 0x07, 0, 0x07, true},
                              ShadowCase{"fill beats colour", 0x07, 0x08, 0x07, true}}) {
    for (int row = 0; row < 25; ++row) WriteChar(0x1F, row, 0, 80, 'a' + row);
    SetShadowColor(c.colour);
    Shadow(c.attr, 5, 10, 9, 30);
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        const bool shaded = (col == 31 && row >= 6 && row <= 10) || (row == 10 && col >= 12 && col <= 30);
        const std::string at = std::string(c.name) + " at " + std::to_string(row) + "," + std::to_string(col);
        ASSERT_EQ(headless::CharAt(row, col), shaded && c.blank ? ' ' : 'a' + row) << at;
        ASSERT_EQ(headless::AttrAt(row, col), shaded ? c.expectedAttr : 0x1F) << at;
      }
    }
  }
}

TEST_F(BoxTest, ShadowComplementsEachCell) {
  const int attrs[] = {0x07, 0x4F, 0x1F, 0xFF, 0x80};
  const int shaded[] = {0x70, 0x30, 0x60, 0x00, 0x77};
  for (int i = 0; i < 5; ++i) WriteChar(attrs[i], 1 + i, 5, 1, 'x');
  Shadow(0, 0, 3, 4, 4);  // the column right of it: (1..5, 5)
  for (int i = 0; i < 5; ++i) EXPECT_EQ(headless::AttrAt(1 + i, 5), shaded[i]) << i;
}

TEST_F(BoxTest, ShadowNarrowBoxHasNoBottomRow) {
  Shadow(0x07, 2, 3, 4, 4);
  ExpectScreen([](int row, int col) { return col == 5 && row >= 3 && row <= 5 ? ' ' : -1; }, 0x07, "narrow");
}

TEST_F(BoxTest, ShadowOnFortyColumnsPage1) {
  Power({.mode = 1});
  bios::SetActivePage(1);
  VideoConfig();
  WriteChar(0x1F, 3, 0, 40, 'x');
  Shadow(0, 0, 0, 2, 5);
  // The bottom row of the shadow lies at (3, 2)-(3, 5) of page 1, the right
  // column ends at (3, 6).
  EXPECT_EQ(pc::Memory(0xB800)[static_cast<std::uint16_t>(2048 + 3 * 80 + 2 * 2 + 1)], 0x60);
  for (int col = 0; col < 40; ++col)
    EXPECT_EQ(headless::AttrAt(3, col), col >= 2 && col <= 6 ? 0x60 : 0x1F) << col;
  EXPECT_EQ(pc::Memory(0xB800)[3 * 80 + 2 * 2 + 1], 0x07);  // page 0 untouched
}

TEST_F(BoxTest, DialogColoursStartAtTheirDefaultsAndCanBeSet) {
  EXPECT_EQ(D_NColor, 0x07);
  EXPECT_EQ(D_RColor, 0x70);
  EXPECT_EQ(D_HColor, 0x0F);
  SetDialogColor(0x17, 0x71, 0x1F);
  EXPECT_EQ(D_NColor, 0x17);
  EXPECT_EQ(D_RColor, 0x71);
  EXPECT_EQ(D_HColor, 0x1F);
}

}  // namespace
