#include <cstring>
#include <string>

#include "toolkit/build.h"
#include "toolkit/console/aligned.h"
#include "toolkit/console/writesln.h"
#include "console_fixture.h"
#include "fronts/headless/headless_screen.h"
#include "pc/bios_video.h"

namespace {

enum class Write { Len, Right, RightLen, Center, CenterLen };

struct AlignedCase {
  Write write;
  int col;
  int length;
  const char* text;
  int start;           // first column written
  const char* cells;   // the characters row 4 holds from there on
};

void WriteAligned(const AlignedCase& c, const char* text) {
  if constexpr (build::kAlignedWrites) {
    switch (c.write) {
      case Write::Len: WriteScreenLen(0x1F, 4, c.col, c.length, text); break;
      case Write::Right: WriteScreenRight(0x1F, 4, c.col, text); break;
      case Write::RightLen: WriteScreenRightLen(0x1F, 4, c.col, c.length, text); break;
      case Write::Center: WriteScreenCenter(0x1F, 4, c.col, text); break;
      case Write::CenterLen: WriteScreenCenterLen(0x1F, 4, c.col, c.length, text); break;
    }
  } else {
    ASSERT_EQ(c.write, Write::Len) << "the setup build has only WriteScreenLen";
    WriteScreenLen(0x1F, 4, c.col, c.length, text);
  }
}

std::vector<AlignedCase> Cases() {
  std::vector<AlignedCase> cases = {
      {Write::Len, 10, 8, "abc", 10, "abc     "},
      {Write::Len, 10, 2, "abcde", 10, "ab"},
      {Write::Len, 10, 3, "a\nb", 10, "a\nb"},  // a line feed is a character here
      {Write::Len, 10, 4, "", 10, "    "},
  };
  if constexpr (build::kAlignedWrites) {
    cases.insert(cases.end(), {
        {Write::Right, 20, 0, "abcde", 16, "abcde"},
        {Write::Right, 20, 0, "", 20, ""},
        {Write::RightLen, 20, 10, "abc", 11, "       abc"},
        {Write::RightLen, 20, 10, "abcdefghijkl", 11, "abcdefghij"},
        {Write::RightLen, 20, 3, "abc", 18, "abc"},
        {Write::RightLen, 5, 10, "abc", 0, "   abc"},
        {Write::RightLen, 20, 10, "", 11, "          "},
        {Write::Center, 40, 0, "abcde", 38, "abcde"},
        {Write::Center, 40, 0, "abcd", 38, "abcd"},
        {Write::Center, 1, 0, "abcdef", 0, "abcdef"},
        {Write::Center, 40, 0, "", 40, ""},
        {Write::CenterLen, 40, 10, "abcd", 35, "   abcd   "},
        {Write::CenterLen, 2, 10, "ab", 0, " ab       "},
        {Write::CenterLen, 1, 10, "abcdef", 0, "abcdef    "},
        {Write::CenterLen, 40, 4, "abcd", 38, "abcd"},
        {Write::CenterLen, 40, 4, "abcdefgh", 38, "abcd"},
        {Write::CenterLen, 40, 10, "", 35, "          "},
        {Write::CenterLen, 40, 9, "abc", 36, "   abc   "},
    });
  }
  return cases;
}

// On pages 0 and 1: the cells written and nothing else on the row.
TEST_F(ConsoleTest, AlignedWrites) {
  for (int page : {0, 1}) {
    for (const AlignedCase& c : Cases()) {
      Power({});
      bios::SetActivePage(static_cast<std::uint8_t>(page));
      VideoConfig();
      for (int row = 0; row < 25; ++row) WriteChar(0x07, row, 0, 80, '.');
      char text[32];
      std::strcpy(text, c.text);
      WriteAligned(c, text);
      EXPECT_STREQ(text, c.text) << "the caller's string changed";
      const std::string what = "page " + std::to_string(page) + " col " + std::to_string(c.col) + " length " +
                               std::to_string(c.length) + " '" + c.text + "'";
      const int count = static_cast<int>(std::strlen(c.cells));
      for (int col = 0; col < 80; ++col) {
        const bool written = col >= c.start && col < c.start + count;
        EXPECT_EQ(headless::CharAt(4, col), written ? c.cells[col - c.start] : '.') << what << " at " << col;
        EXPECT_EQ(headless::AttrAt(4, col), written ? 0x1F : 0x07) << what << " at " << col;
      }
      EXPECT_EQ(headless::RowText(3), std::string(80, '.')) << what;
      EXPECT_EQ(headless::RowText(5), std::string(80, '.')) << what;
      // The page not shown is untouched.
      const std::uint16_t other = page == 0 ? 4096 : 0;
      for (int i = 0; i < 4000; i += 2)
        ASSERT_EQ(pc::Memory(0xB800).Word(static_cast<std::uint16_t>(other + i)), 0x0720) << what;
    }
  }
}

}  // namespace
namespace {

TEST_F(ConsoleTest, RightAlignedRunsBackIntoTheRowAbove) {
  if constexpr (!build::kAlignedWrites) {
    GTEST_SKIP() << "the setup build has only WriteScreenLen";
  } else {
    WriteScreenRight(0x1F, 4, 2, "abcde");
    EXPECT_EQ(headless::CharAt(4, 0), 'c');
    EXPECT_EQ(headless::CharAt(4, 2), 'e');
    EXPECT_EQ(headless::CharAt(3, 79), 'b');
    EXPECT_EQ(headless::CharAt(3, 78), 'a');
  }
}

TEST_F(ConsoleTest, WriteScreenLenOnFortyColumns) {
  Power({.mode = 1});
  WriteScreenLen(0x1F, 2, 38, 4, "abcd");
  EXPECT_EQ(headless::CharAt(2, 38), 'a');
  EXPECT_EQ(headless::CharAt(2, 39), 'b');
  EXPECT_EQ(headless::CharAt(3, 0), 'c');
  EXPECT_EQ(headless::CharAt(3, 1), 'd');
  EXPECT_EQ(pc::Memory(0xB800)[(3 * 40 + 1) * 2], 'd');
}

}  // namespace
