// The about box's window layer on the headless PC.
#include <gtest/gtest.h>

#include <string>

#include "fronts/headless/headless.h"
#include "fronts/headless/headless_screen.h"
#include "pc/bios_video.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "textwin/text_window.h"

namespace {

std::string Cells(int row, int col, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(headless::CharAt(row, col + i));
  return s;
}

// No window of an earlier test open, and none of this test's left open.
class FreshWindowLayer : public ::testing::Test {
 protected:
  FreshWindowLayer() { textwin::Reset(); }
  ~FreshWindowLayer() override { textwin::Reset(); }
};

class TextWindowTest : public FreshWindowLayer {
 protected:
  void SetUp() override {
    // Something on the screen that the windows must put back.
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        pc::Memory(pc::kColourSegment)[static_cast<std::uint16_t>((row * 80 + col) * 2)] = static_cast<std::uint8_t>('A' + (row + col) % 26);
        pc::Memory(pc::kColourSegment)[static_cast<std::uint16_t>((row * 80 + col) * 2 + 1)] = static_cast<std::uint8_t>(row + col);
      }
    }
    before = headless::ScreenImage();
  }
  headless::Session session;
  headless::Image before{};
};

TEST_F(TextWindowTest, OpenDrawsTheBorderAndBlanksTheInterior) {
  EXPECT_NE(textwin::Open(2, 5, 6, 15, textwin::kSingleBorder, 0x1B, 0x1A), 0);
  EXPECT_EQ(Cells(2, 5, 11), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Cells(4, 5, 11), "\xB3         \xB3");
  EXPECT_EQ(Cells(6, 5, 11), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(headless::AttrAt(2, 5), 0x1B);
  EXPECT_EQ(headless::AttrAt(6, 15), 0x1B);
  EXPECT_EQ(headless::AttrAt(3, 6), 0x1A);
  EXPECT_EQ(headless::AttrAt(5, 14), 0x1A);
  EXPECT_EQ(headless::CharAt(2, 4), before[(2 * 80 + 4) * 2]);  // outside untouched
  EXPECT_EQ(bios::GetCursor(0).row, 3);
  EXPECT_EQ(bios::GetCursor(0).col, 6);
  EXPECT_EQ(textwin::OpenCount(), 1);
}

TEST_F(TextWindowTest, WindowsThatCannotOpen) {
  struct Bad {
    int top, left, bottom, right, border;
  };
  for (const Bad& b : {Bad{2, 5, 6, 15, 1}, Bad{2, 5, 6, 15, 6}, Bad{2, 5, 6, 15, -1},
                       Bad{2, 5, 3, 15, 0}, Bad{2, 5, 6, 6, 0}, Bad{3, 5, 2, 15, 5},
                       Bad{0, 0, 25, 79, 5}, Bad{0, -1, 24, 79, 5}}) {
    EXPECT_EQ(textwin::Open(b.top, b.left, b.bottom, b.right, b.border, 0x1B, 0x1A), 0)
        << b.top << " " << b.left << " " << b.bottom << " " << b.right << " " << b.border;
  }
  EXPECT_EQ(textwin::OpenCount(), 0);
  textwin::Write("nothing");
  textwin::WriteAt(0, 0, 0x1F, "nothing");
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
}

TEST_F(TextWindowTest, NoMemoryOpensNothing) {
  pc::FailAllocationsAfter(1);
  EXPECT_NE(textwin::Open(0, 0, 24, 79, textwin::kNoBorder, 0x40, 0x40), 0);
  EXPECT_EQ(textwin::Open(3, 10, 21, 70, textwin::kSingleBorder, 0x1B, 0x1A), 0);
  textwin::Write("X");  // to the window that did open
  EXPECT_EQ(headless::CharAt(0, 0), 'X');
  EXPECT_EQ(headless::AttrAt(0, 0), 0x40);
  EXPECT_EQ(headless::CharAt(3, 10), ' ');
  textwin::CloseAll();
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
  EXPECT_EQ(pc::LiveAllocations(), 0);
}

TEST_F(TextWindowTest, WriteFollowsLineFeedsWrapsAndScrolls) {
  textwin::Open(10, 10, 13, 15, textwin::kSingleBorder, 0x1B, 0x1A);  // interior 2 x 4
  textwin::Write("ab\ncdef");
  EXPECT_EQ(Cells(11, 11, 4), "ab  ");
  EXPECT_EQ(Cells(12, 11, 4), "cdef");
  EXPECT_EQ(bios::GetCursor(0).row, 12);
  textwin::Write("g");  // past the right edge on the last row: scrolls
  EXPECT_EQ(Cells(11, 11, 4), "cdef");
  EXPECT_EQ(Cells(12, 11, 4), "g   ");
  EXPECT_EQ(headless::AttrAt(12, 14), 0x1A);
  EXPECT_EQ(bios::GetCursor(0).row, 12);
  EXPECT_EQ(bios::GetCursor(0).col, 12);
  textwin::Write("\n\n");
  EXPECT_EQ(Cells(11, 11, 4), "    ");
  EXPECT_EQ(Cells(10, 10, 6), "\xDA\xC4\xC4\xC4\xC4\xBF");  // the border stays
  EXPECT_EQ(Cells(13, 10, 6), "\xC0\xC4\xC4\xC4\xC4\xD9");
}

TEST_F(TextWindowTest, WriteAtCutsAtTheEdgeAndMovesNoCursor) {
  textwin::Open(10, 10, 13, 15, textwin::kSingleBorder, 0x1B, 0x1A);
  textwin::WriteAt(1, 2, 0x1E, "xyz");
  EXPECT_EQ(Cells(12, 10, 6), "\xB3  xy\xB3");
  EXPECT_EQ(headless::AttrAt(12, 13), 0x1E);
  textwin::WriteAt(2, 0, 0x1E, "no");  // below the interior
  textwin::WriteAt(0, 4, 0x1E, "no");  // right of it
  textwin::WriteAt(-1, 0, 0x1E, "no");
  EXPECT_EQ(Cells(13, 10, 6), "\xC0\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(Cells(11, 10, 6), "\xB3    \xB3");
  EXPECT_EQ(bios::GetCursor(0).row, 11);
  EXPECT_EQ(bios::GetCursor(0).col, 11);
}

TEST_F(TextWindowTest, CloseAllPutsEverythingBackNewestFirst) {
  textwin::Open(0, 0, 24, 79, textwin::kNoBorder, 0x40, 0x40);
  textwin::Open(3, 10, 21, 70, textwin::kSingleBorder, 0x1B, 0x1A);
  textwin::Open(5, 5, 8, 75, textwin::kSingleBorder, 0x70, 0x70);
  textwin::Write("over both");
  bios::SetCursorPos(0, 9, 9);
  textwin::CloseAll();
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
  EXPECT_EQ(textwin::OpenCount(), 0);
  EXPECT_EQ(bios::GetCursor(0).row, 9);
  EXPECT_EQ(pc::LiveAllocations(), 0);
}

using TextWindowMono = FreshWindowLayer;

// On a monochrome adapter the windows go to the buffer it shows.
TEST_F(TextWindowMono, WritesTheBufferOnShow) {
  pc::Settings mono;
  mono.adapter = pc::Adapter::MDA;
  headless::Session session(mono);
  const headless::Image before = headless::ScreenImage();
  textwin::Open(3, 10, 21, 70, textwin::kSingleBorder, 0x1B, 0x1A);
  textwin::WriteAt(0, 0, 0x1F, "mono");
  EXPECT_EQ(headless::CharAt(3, 10), 0xDA);
  EXPECT_EQ(headless::CharAt(4, 11), 'm');
  EXPECT_EQ(pc::Memory(pc::kColourSegment)[(3 * 80 + 10) * 2], 0);
  textwin::CloseAll();
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
}

}  // namespace
