// The input layer on the terminal front, end to end: keyprobe in a real
// terminal (tmux, 80 x 25), keys and mouse reports typed into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

class KeyProbe : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(probe.WaitForText("keyprobe  mouse driver 1")) << probe.Screen(); }
  // Ctrl-Q ends the probe and the terminal is given back. (Its exit status
  // is not asked for: tmux 3.3a at times leaves a dead pane's program
  // unreaped, without a status, for many seconds.)
  void TearDown() override {
    probe.Key("C-q");
    EXPECT_TRUE(probe.WaitForExit()) << probe.Screen();
    EXPECT_FALSE(probe.AlternateScreen());
  }
  tmux::Session probe{KEYPROBE};
};

struct Typed {
  const char* key;    // tmux key name
  const char* shown;  // GetKey's word and GetExtendedAscii of it
};

TEST_F(KeyProbe, KeysAndTheirExtendedCharacters) {
  const std::vector<Typed> typed = {
      {"M-a", "key 1E00  ext 00A0  table 0"},  // Alt-A: a
      {"M-e", "key 1200  ext 0082  table 0"},  // Alt-E: e acute
      {"M-1", "key 7800  ext 00AD  table 0"},  // Alt-1: inverted exclamation mark
      {"F1", "key 3B00  ext 3B00  table 0"},   // no character
  };
  int count = 0;
  for (const Typed& t : typed) {
    probe.Key(t.key);
    const std::string expected = std::string(t.shown) + "  keys " + std::to_string(++count);
    EXPECT_TRUE(probe.WaitForText(expected)) << t.key << "\n" << probe.Screen();
  }
}

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(KeyProbe, SgrMouseReportsReachTheEventWords) {
  // Left press at column 10, row 5 (one-based 11;6), release at 12, 6.
  probe.Hex(Bytes("\x1b[<0;11;6M"));
  EXPECT_TRUE(probe.WaitForText("LPress 1 LpX 10 LpY 5  LRel 0")) << probe.Screen();
  probe.Hex(Bytes("\x1b[<0;13;7m"));
  EXPECT_TRUE(probe.WaitForText("LPress 0 LpX 10 LpY 5  LRel 1 LrX 12 LrY 6")) << probe.Screen();
  probe.Hex(Bytes("\x1b[<2;40;20M"));
  EXPECT_TRUE(probe.WaitForText("RPress 1 RpX 39 RpY 19")) << probe.Screen();
}

}  // namespace
