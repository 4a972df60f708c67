/*
 * Checks the toolkit's cursor calls against the BIOS cursor of a headless PC: shape, position on
 * the active page, and the stack that PushCursor and PopCursor share. The tests start from a
 * toolkit that has not yet detected the adapter, and one relies on that.
 */
#include "toolkit/build.h"
#include "console_fixture.h"
#include "pc/bios_video.h"

namespace {

struct ShapeCase {
  const char* name;
  pc::Adapter adapter;
  std::uint16_t on, big;
};

TEST_F(ConsoleTest, CursorShapesByBuffer) {
  // Shapes hold the start line in the high byte and the end line in the low one. They follow the
  // colour or monochrome buffer, not the adapter's generation: CGA and colour VGA agree, as do MDA
  // and monochrome VGA.
  for (const ShapeCase& c : {ShapeCase{"colour", pc::Adapter::VGAColour, 0x0607, 0x0107},
                             ShapeCase{"cga", pc::Adapter::CGA, 0x0607, 0x0107},
                             ShapeCase{"mda", pc::Adapter::MDA, 0x0B0C, 0x010C},
                             ShapeCase{"vga mono", pc::Adapter::VGAMono, 0x0B0C, 0x010C}}) {
    Power({.adapter = c.adapter});
    CursorOn();
    EXPECT_EQ(bios::GetCursor(0).shape, c.on) << c.name;
    EXPECT_EQ(GetCurSize(), c.on) << c.name;
    BigCursor();
    EXPECT_EQ(GetCurSize(), c.big) << c.name;
    CursorOff();
    EXPECT_EQ(GetCurSize(), 0x2000) << c.name;
    EXPECT_EQ(GCS_CursorSize, 0x2000) << c.name;
  }
}

TEST_F(ConsoleTest, CursorPositionOnTheActivePage) {
  SetCurPos(5, 10);
  EXPECT_EQ(GetCurLine(), 5);
  EXPECT_EQ(GetCurCol(), 10);
  EXPECT_EQ(bios::GetCursor(0).row, 5);

  bios::SetActivePage(1);
  VideoConfig();
  SetCurPos(7, 20);
  EXPECT_EQ(bios::GetCursor(1).row, 7);
  EXPECT_EQ(bios::GetCursor(1).col, 20);
  EXPECT_EQ(bios::GetCursor(0).row, 5);  // page 0's stays
  EXPECT_EQ(GetCurLine(), 7);
  EXPECT_EQ(GetCurCol(), 20);
  // Row and column are bytes.
  SetCurPos(256 + 3, 4);
  EXPECT_EQ(GetCurLine(), 3);
}

TEST_F(ConsoleTest, SetCurPosDetectsFirst) {
  // No toolkit call that detects the adapter may come before SetCurPos here; the zero segment
  // proves that none has.
  bios::SetActivePage(2);
  ASSERT_EQ(VC_Segment, 0);
  SetCurPos(4, 4);
  EXPECT_EQ(VC_Segment, 0xB800);
  EXPECT_EQ(bios::GetCursor(2).row, 4);
}

TEST_F(ConsoleTest, PopOnEmptyStack) {
  SetCurPos(3, 3);
  EXPECT_EQ(PopCursor(), -1);
  EXPECT_EQ(GetCurLine(), 3);
}

TEST_F(ConsoleTest, PushPopRestoresPlaceAndShape) {
  SetCurPos(5, 10);
  SetCurSize(0x0607);
  ASSERT_EQ(PushCursor(), 0);
  SetCurPos(0, 0);
  BigCursor();
  ASSERT_EQ(PopCursor(), 0);
  EXPECT_EQ(GetCurLine(), 5);
  EXPECT_EQ(GetCurCol(), 10);
  EXPECT_EQ(GetCurSize(), 0x0607);

  // A hidden cursor must come back hidden, so the shape 0x2000 is saved like any other.
  CursorOff();
  ASSERT_EQ(PushCursor(), 0);
  CursorOn();
  SetCurPos(1, 1);
  ASSERT_EQ(PopCursor(), 0);
  EXPECT_EQ(GetCurSize(), 0x2000);
  EXPECT_EQ(GetCurLine(), 5);
}

TEST_F(ConsoleTest, StackDepthOfTheBuild) {
  const int depth = build::kLauncher ? 64 : 10;
  for (int i = 0; i < depth; ++i) {
    // Row and column differ per entry, so a wrong order shows: entry 30 lies at (5, 30).
    SetCurPos(i % 25, i);
    ASSERT_EQ(PushCursor(), 0) << i;
  }
  // A place that no entry holds, so a refused push that overwrote the top entry would be noticed.
  SetCurPos(24, 79);
  EXPECT_EQ(PushCursor(), -1);
  // The full stack saved nothing: the last entry comes back first.
  for (int i = depth - 1; i >= 0; --i) {
    ASSERT_EQ(PopCursor(), 0);
    ASSERT_EQ(GetCurLine(), i % 25);
    ASSERT_EQ(GetCurCol(), i);
  }
  EXPECT_EQ(PopCursor(), -1);
}

}  // namespace
