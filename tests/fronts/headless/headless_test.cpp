// The headless front: scripts, waits and the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "fronts/headless/headless.h"
#include "fronts/headless/headless_screen.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/memory.h"

namespace {

TEST(Headless, BlockingReadTakesTheScriptInOrder) {
  headless::Session s;
  int seen = 0;
  s.Key(0x1E61).Then([&] { seen = 1; }).Key(0x3062);
  EXPECT_EQ(bios::ReadKey(), 0x1E61);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(bios::ReadKey(), 0x3062);
  EXPECT_EQ(seen, 1);
  EXPECT_THROW(bios::ReadKey(), headless::ScriptExhausted);
}

TEST(Headless, ASingleEmptyPeekTakesNothingAPollDoes) {
  headless::Session s;
  s.Key(0x1E61);
  std::uint16_t k = 0;
  EXPECT_FALSE(bios::PeekKey(k));  // a flush's look
  EXPECT_FALSE(s.ScriptDone());
  EXPECT_TRUE(bios::PeekKey(k));  // polling again: the key comes
  EXPECT_EQ(k, 0x1E61);
  EXPECT_EQ(bios::ReadKey(), 0x1E61);
  EXPECT_FALSE(bios::PeekKey(k));
  EXPECT_THROW(bios::PeekKey(k), headless::ScriptExhausted);
}

TEST(Headless, VirtualClockCrossesMidnightAndTicks) {
  headless::Session s;
  s.Clock().Set(pc::LocalTime{1999, 12, 31, 5, 23, 59, 59, 95});
  const std::uint32_t before = pc::TimerTicks();
  s.Clock().Advance(100000);  // 0.1 s
  const dos::Date d = dos::GetDate();
  EXPECT_EQ(d.year, 2000);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.weekday, 6);
  EXPECT_EQ(dos::GetTime().hours, 0);
  EXPECT_GE(pc::TimerTicks() - before, 1u);
}

TEST(Headless, ScreenTextAndDiff) {
  headless::Session s;
  pc::Memory(0xB800).SetWord(0, 0x1FC9);  // ╔
  EXPECT_EQ(headless::RowText(0).substr(0, 3), "╔");
  EXPECT_EQ(headless::AttrAt(0, 0), 0x1F);
  EXPECT_EQ(headless::DiffText({"╔"}), "");
  EXPECT_NE(headless::DiffText({"x"}), "");
  headless::Image a = headless::ScreenImage(), b = a;
  b[1] = 0x70;
  EXPECT_NE(headless::DiffImages(a, b).find("( 0, 0)"), std::string::npos);
}

TEST(Headless, DiffOfManyCellsEndsWithTheirCount) {
  headless::Session s;
  const headless::Image a = headless::ScreenImage();
  headless::Image b = a;
  for (int cell = 0; cell < 100; ++cell) b[cell * 2] = 'x';
  const std::string diff = headless::DiffImages(a, b);
  EXPECT_NE(diff.find("( 0,39) expected ' ' 20"), std::string::npos) << diff;
  EXPECT_EQ(diff.find("( 0,40)"), std::string::npos) << diff;  // past the limit: counted only
  EXPECT_NE(diff.find("100 cells differ in all"), std::string::npos) << diff;
}

struct ImageCase {
  pc::Settings settings;
  std::uint8_t mode;
  int rows, columns;
};

// The image is the visible page at its size, and a cell differs where the
// screen does, at the row and column the screen has it.
TEST(Headless, ImageFollowsTheScreensSize) {
  for (const ImageCase& c : {ImageCase{{}, 3, 25, 80}, ImageCase{{}, 1, 25, 40}, ImageCase{{.rows = 43}, 3, 43, 80},
                             ImageCase{{.rows = 50}, 3, 50, 80}}) {
    headless::Session s(c.settings);
    bios::SetMode(c.mode);
    const headless::Image before = headless::ScreenImage();
    ASSERT_EQ(before.Rows(), c.rows);
    ASSERT_EQ(before.Columns(), c.columns);
    ASSERT_EQ(before.size(), static_cast<std::size_t>(c.rows * c.columns * 2));
    const int row = c.rows - 1, col = c.columns - 1;
    pc::Memory(pc::kColourSegment)[static_cast<std::uint16_t>((row * c.columns + col) * 2)] = 'Q';
    const headless::Image after = headless::ScreenImage();
    EXPECT_EQ(after[(row * c.columns + col) * 2], 'Q');
    char where[32];
    std::snprintf(where, sizeof where, "(%2d,%2d)", row, col);
    const std::string diff = headless::DiffImages(before, after);
    EXPECT_EQ(diff.rfind(where, 0), 0u) << diff;
    EXPECT_EQ(std::count(diff.begin(), diff.end(), '\n'), 1) << diff;
  }
}

TEST(Headless, ImagesOfTwoSizesDiffer) {
  EXPECT_EQ(headless::DiffImages(headless::Image(25, 80), headless::Image(25, 40)),
            "expected 80 x 25 cells, got 40 x 25\n");
  EXPECT_EQ(headless::DiffImages(headless::Image(50, 80), headless::Image(50, 80)), "");
}

}  // namespace
