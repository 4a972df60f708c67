// Attribute to pen: the colour depth a terminal has, the cube index of each
// VGA colour, and the pens of colour and monochrome attributes.
#include "fronts/terminal/render/pen.h"

#include <gtest/gtest.h>

#include "support/terminal_entry.h"

namespace {

using host::Colours;

struct DepthCase {
  const char* term;
  const char* colorTerm;
  const char* noColor;
  Colours expected;
  bool reported = false;  // the terminal reported its sixteen colours
};

TEST(Pen, ColourDepthFollowsTheEntryAndTheEnvironment) {
  const DepthCase cases[] = {
      {"vt100", nullptr, nullptr, Colours::None},          {"xterm", nullptr, nullptr, Colours::Eight},
      {"linux", nullptr, nullptr, Colours::Eight},  // its bright foregrounds are bold
      {"xterm-16color", nullptr, nullptr, Colours::Sixteen},
      // The palette set to the VGA's where the terminal reported its own, so
      // that it is given back: its sixteen; else the cube, whatever the
      // entry says of setting it.
      {"xterm-256color", nullptr, nullptr, Colours::Cube},
      {"xterm-256color", nullptr, nullptr, Colours::Sixteen, true},
      {"rxvt-unicode-256color", nullptr, nullptr, Colours::Cube},
      {"rxvt-unicode-256color", nullptr, nullptr, Colours::Sixteen, true},
      {"xterm-256color", "truecolor", nullptr, Colours::Direct, true},
      {"xterm-256color", nullptr, "1", Colours::None, true},
  };
  for (const DepthCase& c : cases) {
    host::Capabilities caps = terminal_entry::Load(c.term);
    if (c.reported) caps = terminal_entry::Reported(caps);
    host::ApplyEnvironment(caps, c.noColor, c.colorTerm, true);
    EXPECT_EQ(host::ColoursOf(caps), c.expected) << c.term;
  }
}

// The cube's levels are 0, 95, 135, 175, 215, 255 and the grey ramp 8 + 10n:
// VGA's 0x00, 0x55, 0xAA and 0xFF fall on 0, 95, 175 and 255, or on a grey.
TEST(Pen, EachVgaColourHasItsNearestCubeIndex) {
  const std::pair<int, int> cases[] = {
      {0, 16},    // black
      {4, 19},    // blue 0,0,AA: 0,0,175
      {3, 130},   // brown AA,55,00: 175,95,0
      {7, 248},   // light grey AA,AA,AA: the grey ramp's 168
      {8, 240},   // dark grey 55,55,55: the grey ramp's 88 is nearer than 95
      {15, 231},  // white
  };
  for (const auto& [ansi, index] : cases) EXPECT_EQ(host::CubeOfAnsi(ansi), index) << "ANSI " << ansi;
}

struct PenCase {
  const char* term;
  int attr;
  bool mono;
  host::Pen expected;
};

TEST(Pen, AttributesUnderEachDepth) {
  constexpr std::uint8_t D = host::kDefaultColour;
  using host::kBlink, host::kBold, host::kReverse, host::kUnderline;
  const PenCase cases[] = {
      // Colour meanings: DOS blue is ANSI 4, DOS red ANSI 1; bright as 8-15.
      {"xterm-16color", 0x1F, false, {false, 15, 4, 0}},
      {"xterm-16color", 0x4E, false, {false, 11, 1, 0}},
      {"xterm-16color", 0x8C, false, {false, 9, 0, kBlink}},
      // Eight colours: bright as bold.
      {"xterm", 0x1F, false, {false, 7, 4, kBold}},
      // No colour: the brighter colour is the text's, same colours hide.
      {"vt100", 0x70, false, {false, D, D, kReverse}},
      {"vt100", 0x0F, false, {false, D, D, kBold}},
      {"vt100", 0x11, false, {true, D, D, 0}},
      // Monochrome meanings.
      {"xterm-16color", 0x00, true, {true, 0, 0, 0}},
      {"xterm-16color", 0x01, true, {false, 7, 0, kUnderline}},
      {"xterm-16color", 0x09, true, {false, 15, 0, kUnderline}},
      {"xterm-16color", 0x70, true, {false, 0, 7, 0}},
      {"xterm-16color", 0x8F, true, {false, 15, 0, kBlink}},
      {"xterm-16color", 0x17, true, {false, 7, 0, 0}},
  };
  for (const PenCase& c : cases) {
    const host::Capabilities caps = terminal_entry::Load(c.term);
    const host::PenTable pens(caps, host::ColoursOf(caps));
    const host::Pen& pen = pens.Of(c.attr, c.mono);
    SCOPED_TRACE(testing::Message() << c.term << " attr " << std::hex << c.attr << (c.mono ? " mono" : ""));
    EXPECT_EQ(pen.hide, c.expected.hide);
    EXPECT_EQ(pen.fg, c.expected.fg);
    EXPECT_EQ(pen.bg, c.expected.bg);
    EXPECT_EQ(pen.style, c.expected.style);
  }
}

TEST(Pen, AStyleTheTerminalCannotShowOrEndIsLeftOut) {
  host::Capabilities caps = terminal_entry::Load("xterm-16color");
  caps.blink.clear();
  EXPECT_EQ(host::PenTable(caps, Colours::Sixteen).Of(0x8F, false).style, 0);
  caps = terminal_entry::Load("vt100");
  caps.sgr0.clear();  // nothing ends reverse again
  EXPECT_EQ(host::PenTable(caps, Colours::None).Of(0x70, false).style, 0);
}

}  // namespace
