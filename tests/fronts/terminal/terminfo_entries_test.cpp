// The capability record over the machine's terminfo entries: the family of a
// TERM name, the manual facts each entry gets by it, checked against every
// entry on the machine (toe -a), and entries with strings longer than the
// record takes, compiled with tic into a terminfo directory of the test's.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fronts/terminal/caps/capabilities.h"
#include "fronts/terminal/caps/manual_facts.h"
#include "fronts/terminal/input/key_decoder.h"
#include "pc/keycodes.h"
#include "support/private_terminfo.h"

namespace {

using host::Capabilities;

struct FamilyCase {
  const char* term;
  const char* family;
};

TEST(TermFamily, IsTheNameUpToItsFirstSeparator) {
  const FamilyCase cases[] = {
      {"xterm", "xterm"},
      {"xterm-256color", "xterm"},
      {"rxvt-unicode-256color", "rxvt"},
      {"screen.xterm-256color", "screen"},  // screen inside an xterm: screen reads what is written
      {"screen-bce.linux", "screen"},
      {"xterm+pcfkeys", "xterm"},           // a building block
      {"st-0.8", "st"},
      {"xterms-sun", "xterms"},             // Sun's keys, not xterm's
      {"st52-color", "st52"},               // the Atari ST, not st
      {"vt100nam", "vt100nam"},
      {"linux2.6", "linux2"},
      {"", ""},
  };
  for (const FamilyCase& c : cases) EXPECT_EQ(host::TermFamily(c.term), c.family) << c.term;
}

// Every entry the machine's terminfo has, by its first name.
std::vector<std::string> EveryEntry() {
  std::vector<std::string> names;
  FILE* toe = popen("toe -a 2>/dev/null", "r");
  if (toe == nullptr) return names;
  std::set<std::string> seen;
  char line[1024];
  while (std::fgets(line, sizeof line, toe) != nullptr) {
    const std::string name(line, std::strcspn(line, " \t\n"));
    if (!name.empty() && seen.insert(name).second) names.push_back(name);
  }
  pclose(toe);
  return names;
}

// The words of F1-F12 with Shift, Ctrl or Alt held: the keys only kf13 and up
// give.
std::set<std::uint16_t> ModifiedFunctionKeys() {
  std::set<std::uint16_t> words;
  for (int n = 1; n <= 12; ++n)
    for (int held : {key::kShiftHeld, key::kCtrlHeld, key::kAltHeld}) words.insert(key::Function(n, held));
  return words;
}

// What the decoder's own forms make of a key string: its one key, or 0.
std::uint16_t OwnReading(const std::string& bytes) {
  host::KeyDecoder decoder;
  std::vector<host::InputEvent> out;
  decoder.Feed(bytes, out);
  decoder.Flush(out);
  return out.size() == 1 ? out[0].word : 0;
}

// Entries of a family with a layout of kf13 and up whose keys are another
// keyboard's, so that the layout and the strings disagree: the VT220's
// F13-F20 (CSI 25 ~ ...) in older xterms and GNOME Terminals, which the
// layout reads as Shift-F1 to F8 and the decoder's forms as Shift-F3 to F10;
// SCO's function keys (CSI M ... CSI Y is Shift-F1), Sun's and HP's. The
// name cannot tell them from their family.
const std::set<std::string> kOtherKeyboards = {
    "gnome-rh62", "gnome-rh72", "gnome-rh80", "xterm-24", "xterm-bold", "xterm-color", "xterm-mono",
    "xterm-old", "xterm-pcolor", "xterm-r6", "xterm-vt220", "xterm-xf86-v32", "xterm-xf86-v33", "xterm-xf86-v333",
    "xterm-xi", "putty-sco", "xterm-sco", "xterm-sun", "xterm-hp",
};

TEST(ManualFacts, EveryEntryOnTheMachineGetsOnlyFactsItsStringsBearOut) {
  const std::vector<std::string> entries = EveryEntry();
  ASSERT_GT(entries.size(), 1000u) << "toe -a lists the entries of ncurses-term";
  const std::set<std::uint16_t> modified = ModifiedFunctionKeys();
  int read = 0, withResets = 0, withBright = 0, withLayout = 0;
  std::set<std::string> disagreeing;
  for (const std::string& term : entries) {
    Capabilities caps;
    std::string why;
    if (!host::ReadTerminfo(term.c_str(), caps, why)) continue;
    ++read;
    SCOPED_TRACE(term);
    // DEC's modes are reset in DEC's control sequences, only where the
    // entry itself places the cursor in them (not xterm-vt52, say).
    if (!caps.resetModes.empty()) {
      ++withResets;
      EXPECT_TRUE(caps.cup.starts_with("\x1b[") || caps.cup.starts_with("\x9b")) << caps.cup;
    }
    // Bright foregrounds are added to the eight colours of the Linux console
    // and of screen only.
    if (!caps.setafBright.empty()) {
      ++withBright;
      EXPECT_TRUE(host::TermFamily(term) == "linux" || host::TermFamily(term) == "screen") << host::TermFamily(term);
      EXPECT_EQ(caps.colors, 8);
    }
    if (caps.functionKeys != host::FunctionKeyLayout::Plain) ++withLayout;
    // A higher function key as the family's layout has it is the key its
    // string names by itself, where the decoder's own forms read it.
    for (const host::KeyString& k : caps.keys) {
      const std::uint16_t own = OwnReading(k.bytes);
      if (modified.count(k.word) == 1 && own != 0 && own != k.word) disagreeing.insert(term);
    }
  }
  // Where the rule decides: screen inside another terminal is screen, whose
  // keys are that terminal's; xterm in VT52 mode is no DEC terminal.
  const struct {
    const char* term;
    bool resets;
    host::FunctionKeyLayout layout;
  } named[] = {
      {"screen.linux", true, host::FunctionKeyLayout::Plain},
      {"screen.xterm-256color", true, host::FunctionKeyLayout::Plain},
      {"linux", true, host::FunctionKeyLayout::ShiftedF3},
      {"xterm-vt52", false, host::FunctionKeyLayout::Xterm},
  };
  for (const auto& n : named) {
    Capabilities caps;
    std::string why;
    ASSERT_TRUE(host::ReadTerminfo(n.term, caps, why)) << why;
    EXPECT_EQ(!caps.resetModes.empty(), n.resets) << n.term;
    EXPECT_EQ(caps.functionKeys, n.layout) << n.term;
  }
  EXPECT_EQ(disagreeing, kOtherKeyboards);
  std::printf("%zu entries, %d read: %d with DEC resets, %d with bright foregrounds, %d with a layout of kf13 and up\n",
              entries.size(), read, withResets, withBright, withLayout);
  EXPECT_GT(withResets, 100);
  EXPECT_GT(withLayout, 100);
}

// TERMINFO set to a private directory while the test runs.
class TerminfoSetTo {
 public:
  explicit TerminfoSetTo(const std::string& dir) {
    const char* before = std::getenv("TERMINFO");
    had_ = before != nullptr;
    if (had_) before_ = before;
    setenv("TERMINFO", dir.c_str(), 1);
  }
  ~TerminfoSetTo() {
    if (had_) setenv("TERMINFO", before_.c_str(), 1);
    else unsetenv("TERMINFO");
  }

 private:
  std::string before_;
  bool had_ = false;
};

TEST(Capabilities, EveryStringOfTheEntryIsTakenWholeUpToTheBound) {
  const PrivateTerminfo terminfo;
  ASSERT_TRUE(terminfo.CompileLong("torva-long-sgr0", "sgr0", 270));
  ASSERT_TRUE(terminfo.CompileLong("torva-longest-rmcup", "rmcup", host::kMaxCapabilityBytes));
  const TerminfoSetTo set(terminfo.Dir());
  Capabilities caps;
  std::string why;
  ASSERT_TRUE(host::ReadTerminfo("torva-long-sgr0", caps, why)) << why;
  EXPECT_EQ(caps.sgr0.size(), 270u);
  ASSERT_TRUE(host::ReadTerminfo("torva-longest-rmcup", caps, why)) << why;
  EXPECT_EQ(caps.rmcup.size(), host::kMaxCapabilityBytes);
}

TEST(Capabilities, AnEntryWithALongerStringIsRefusedNamingIt) {
  const PrivateTerminfo terminfo;
  ASSERT_TRUE(terminfo.CompileLong("torva-too-long-smcup", "smcup", host::kMaxCapabilityBytes + 1));
  const TerminfoSetTo set(terminfo.Dir());
  Capabilities caps;
  caps.term = "as it was";
  std::string why;
  EXPECT_FALSE(host::ReadTerminfo("torva-too-long-smcup", caps, why));
  EXPECT_EQ(why, "TERM=torva-too-long-smcup has a 1025-byte smcup in its terminfo entry, longer than the 1024 "
                 "bytes the front takes");
  EXPECT_EQ(caps.term, "as it was");
}

}  // namespace
