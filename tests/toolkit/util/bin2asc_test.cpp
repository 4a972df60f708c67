/*
 * Checks the text Bin2Ascii writes into the caller's buffer, up to both ends of the 32-bit range
 * and with other separators; the fixture's reset keeps a changed separator from reaching the next
 * test.
 */
#include "toolkit/util/bin2asc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/toolkit_fixture.h"

namespace {

struct Case {
  std::int32_t value;
  const char* text;
};

class Bin2AsciiTest : public ToolkitTest {
 protected:
  static std::string Text(std::int32_t v) {
    // Exactly enough for the 14 characters of -2,147,483,648 and the terminator; the fill exposes
    // a missing terminator.
    char buffer[15];
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(Bin2Ascii(v, buffer), buffer);
    return buffer;
  }
};

TEST_F(Bin2AsciiTest, GroupsOfThreeWithTheComma) {
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {-999, "-999"},
      {1000, "1,000"},
      {-1000, "-1,000"},
      {-1234, "-1,234"},
      {12345, "12,345"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {1000000, "1,000,000"},
      {2147483647, "2,147,483,647"},
      {-2147483647 - 1, "-2,147,483,648"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.value), c.text) << c.value;
  EXPECT_EQ(std::strlen(Text(-2147483647 - 1).c_str()), 14u);
}

TEST_F(Bin2AsciiTest, SeparatorIsSharedByLaterCalls) {
  SetBin2AsciiDel('.');
  EXPECT_EQ(Text(1234567), "1.234.567");
  SetBin2AsciiDel(' ');
  EXPECT_EQ(Text(1234567), "1 234 567");
  EXPECT_EQ(Text(999), "999");
  SetBin2AsciiDel(0x100 | '_');  // only the low byte counts
  EXPECT_EQ(Text(-5000), "-5_000");
}

}  // namespace
