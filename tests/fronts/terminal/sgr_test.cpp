// The SGR writer: parsing an entry's pen strings, joining them into one CSI
// m, and the shortest change from the pen the terminal has.
#include "fronts/terminal/render/sgr.h"

#include <gtest/gtest.h>

#include "support/terminal_entry.h"

namespace {

TEST(Sgr, ParsesOneCsiMWithWhatComesBeforeAndAfter) {
  struct Case {
    const char* s;
    bool ok;
    const char *before, *params, *after;
  };
  const Case cases[] = {
      {"\x1b[m", true, "", "", ""},
      {"\x1b(B\x1b[m", true, "\x1b(B", "", ""},
      {"\x1b[0;10m", true, "", "0;10", ""},
      {"\x1b[m\x0f", true, "", "", "\x0f"},
      {"\x1b[38:5:3m", false, "", "", ""},
      {"\x1b[m\x1b[1m", false, "", "", ""},
      {"\x0e", false, "", "", ""},
  };
  for (const Case& c : cases) {
    host::Sgr sgr;
    ASSERT_EQ(host::ParseSgr(c.s, sgr), c.ok) << testing::PrintToString(c.s);
    if (!c.ok) continue;
    EXPECT_EQ(sgr.before, c.before);
    EXPECT_EQ(sgr.params, c.params);
    EXPECT_EQ(sgr.after, c.after);
  }
}

TEST(Sgr, CombinesSgrsIntoOneAndLeavesOthersApart) {
  EXPECT_EQ(host::Combine({"\x1b(B\x1b[m", "\x1b[34m", "", "\x1b[1m"}), "\x1b(B\x1b[;34;1m");
  EXPECT_EQ(host::Combine({"\x1b[m\x0f", "\x1b[44m"}), "\x1b[;44m\x0f");
  EXPECT_EQ(host::Combine({"\x1b[m", "\x1b]4;1;rgb:aa/00/00\x07"}), "\x1b[m\x1b]4;1;rgb:aa/00/00\x07");
  EXPECT_EQ(host::Combine({"", ""}), "");
}

struct PenStep {
  host::ShownCell cell;
  const char* bytes;  // what the step writes
  bool reset;         // it went through sgr0
};

TEST(Sgr, WritesTheShortestChangeFromThePenTheTerminalHas) {
  const host::Capabilities caps = terminal_entry::Load("xterm-16color");
  host::SgrWriter writer(caps, host::Colours::Sixteen);
  using host::kBold, host::kUnderline;
  const PenStep steps[] = {
      // Unknown pen: from the reset state.
      {{'a', 15, 4, 0}, "\x1b(B\x1b[;97;44m", true},
      {{'b', 15, 4, 0}, "", false},
      {{'c', 14, 4, 0}, "\x1b[96m", false},
      {{'d', 14, 4, kUnderline}, "\x1b[4m", false},
      // Underline off by SGR 24 alone.
      {{'e', 14, 4, 0}, "\x1b[24m", false},
      {{'f', 14, 4, kBold}, "\x1b[1m", false},
      // A blank in the bold pen needs no change.
      {{' ', 14, 4, 0}, "", false},
      // Bold off has no string of its own: from the reset state.
      {{'g', 14, 4, 0}, "\x1b(B\x1b[;96;44m", true},
      // Default colours: op is longer than the reset.
      {{'h', host::kDefaultColour, host::kDefaultColour, 0}, "\x1b(B\x1b[m", true},
      {{'i', host::kDefaultColour, host::kDefaultColour, kUnderline}, "\x1b[4m", false},
      // Colours from the default ones, underline kept.
      {{'j', 2, host::kDefaultColour, kUnderline}, "\x1b[32m", false},
  };
  for (const PenStep& step : steps) {
    std::string out;
    SCOPED_TRACE(testing::Message() << "glyph " << step.cell.glyph);
    EXPECT_EQ(writer.Set(step.cell, out), step.reset);
    EXPECT_EQ(out, step.bytes);
    EXPECT_TRUE(writer.Fits(step.cell));
  }
}

}  // namespace
