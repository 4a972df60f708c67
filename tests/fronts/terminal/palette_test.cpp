// The terminal's palette: where it is set (where the terminal reported its
// colours, or is tmux, whose panes keep a palette of their own), the bytes
// that set the sixteen VGA colours read back (through libvterm's OSC
// strings), the bytes that give them back as they were, and frames in the
// short colours that read back right.
#include "fronts/terminal/caps/palette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fronts/terminal/caps/manual_facts.h"
#include "fronts/terminal/render/renderer.h"
#include "pc/vga_palette.h"
#include "scene.h"
#include "shown_cells.h"
#include "support/terminal_entry.h"
#include "support/vterm_screen.h"

namespace {

// The colours an OSC 4 string sets: index and 0xRRGGBB, from "4;i;rgb:RR/GG/BB"
// (two hex digits a channel, or four of which the first two count).
void ColoursOfOsc4(const std::string& osc, std::vector<std::pair<int, std::uint32_t>>& set) {
  int index = 0;
  unsigned r = 0, g = 0, b = 0;
  int end = 0;
  if (std::sscanf(osc.c_str(), "4;%d;rgb:%x/%x/%x%n", &index, &r, &g, &b, &end) != 4 ||
      end != static_cast<int>(osc.size()))
    return;
  const bool wide = osc.size() - osc.find("rgb:") == 4 + 3 * 4 + 2;  // rgb:RRRR/GGGG/BBBB
  if (wide) {
    r >>= 8;
    g >>= 8;
    b >>= 8;
  }
  set.emplace_back(index, r << 16 | g << 8 | b);
}

// The sixteen, each once, in ANSI order, as the VGA's.
std::string NotTheVgaSixteen(const std::vector<std::pair<int, std::uint32_t>>& set) {
  std::string wrong;
  if (set.size() != 16) wrong += std::to_string(set.size()) + " colours set; ";
  for (std::size_t i = 0; i < set.size() && i < 16; ++i) {
    if (set[i].first != static_cast<int>(i) || set[i].second != vga::kPaletteOfAnsi[i]) {
      char s[64];
      std::snprintf(s, sizeof s, "colour %d set to %06X; ", set[i].first, set[i].second);
      wrong += s;
    }
  }
  return wrong;
}

// What the bytes that set the palette set, through libvterm's OSC strings.
std::string WhatThePaletteBytesSet(const host::Capabilities& caps) {
  const std::string set = host::VgaPalette(caps);
  if (set.empty()) return "nothing";
  render_test::VtermScreen term;
  term.Feed(set);
  std::vector<std::pair<int, std::uint32_t>> colours;
  for (const std::string& osc : term.Oscs()) ColoursOfOsc4(osc, colours);
  const std::string wrong = NotTheVgaSixteen(colours);
  return wrong.empty() ? "the VGA's sixteen" : wrong;
}

// The OSC strings that give the palette back, as libvterm reads them.
std::vector<std::string> GiveBackOscs(const host::Capabilities& caps) {
  render_test::VtermScreen term;
  term.Feed(host::PaletteBack(caps));
  return term.Oscs();
}

// The reset the test expects, then each reported colour by its value.
std::vector<std::string> Expected(const std::vector<std::string>& reset, bool reported) {
  std::vector<std::string> oscs = reset;
  for (int n = 0; n < 16 && reported; ++n)
    oscs.push_back("4;" + std::to_string(n) + ";" + xterm_colours::kSpecs[n]);
  return oscs;
}

struct PaletteCase {
  const char* term;
  const char* version;  // the XTVERSION answer's body, or nullptr
  bool reported;        // the terminal reported its sixteen colours
  const char* colorTerm;
  const char* noColor;
  bool set;                        // the palette is set (and given back)
  std::vector<std::string> reset;  // the OSCs that reset it before the colours go back
};

std::string NameOf(const PaletteCase& c) {
  return std::string(c.term) + " " + (c.version ? c.version : "") + (c.reported ? " reported" : "") +
         (c.colorTerm ? " COLORTERM" : "") + (c.noColor ? " NO_COLOR" : "");
}

std::vector<std::string> OneAtATime() {
  std::vector<std::string> oscs;
  for (int n = 0; n < 16; ++n) oscs.push_back("104;" + std::to_string(n));
  return oscs;
}

TEST(Palette, SetWhereTheTerminalCanGiveItBack) {
  const PaletteCase cases[] = {
      // Not by the entry alone: the colours it would give back are unknown.
      {"xterm-256color", nullptr, false, nullptr, nullptr, false, {}},
      {"linux", nullptr, false, nullptr, nullptr, false, {}},
      {"xterm", "XTerm(379)", false, nullptr, nullptr, false, {}},
      // Reported: set, and given back by value after the reset there is.
      {"xterm-256color", nullptr, true, nullptr, nullptr, true, {"104"}},
      {"xterm-16color", nullptr, true, nullptr, nullptr, true, {"104"}},
      {"xterm", "XTerm(379)", true, nullptr, nullptr, true, {"104"}},
      {"xterm", "XTerm(251)", true, nullptr, nullptr, true, {}},  // OSC 4 but no OSC 104
      {"xterm", nullptr, true, nullptr, nullptr, true, {}},
      {"rxvt-unicode-256color", nullptr, true, nullptr, nullptr, true, {}},
      {"st-256color", nullptr, true, nullptr, nullptr, true, OneAtATime()},
      // tmux 3.3's panes: a palette of their own that OSC 104 empties.
      {"tmux-256color", "tmux 3.3a", false, nullptr, nullptr, true, {"104"}},
      {"xterm-256color", "tmux 3.3a", false, nullptr, nullptr, true, {"104"}},
      {"tmux-256color", "tmux 3.2", false, nullptr, nullptr, false, {}},
      {"tmux-256color", nullptr, false, nullptr, nullptr, false, {}},
      // Direct colour is exact without it; NO_COLOR has no colours.
      {"xterm-256color", nullptr, true, "truecolor", nullptr, false, {}},
      {"xterm", "XTerm(379)", true, "truecolor", nullptr, false, {}},
      {"xterm-256color", nullptr, true, nullptr, "1", false, {}},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(NameOf(c));
    host::Capabilities caps = terminal_entry::Load(c.term);
    host::ApplyEnvironment(caps, c.noColor, c.colorTerm, true);
    if (c.version != nullptr) host::AddVersionFacts(caps, c.version);
    if (c.reported) caps = terminal_entry::Reported(caps);
    EXPECT_EQ(host::SetsVgaPalette(caps), c.set);
    EXPECT_EQ(WhatThePaletteBytesSet(caps), c.set ? "the VGA's sixteen" : "nothing");
    EXPECT_EQ(GiveBackOscs(caps), c.set ? Expected(c.reset, c.reported) : std::vector<std::string>{});
  }
}

// PuTTY sets its colours only in the Linux console's form: the VGA's and
// the reported ones go in it, after its reset.
TEST(Palette, PuttyTakesTheConsolesForm) {
  host::Capabilities caps = terminal_entry::Reported(terminal_entry::Load("xterm"));
  host::AddIdentityFacts(caps, host::Identity{"", 0, 136});
  ASSERT_TRUE(host::SetsVgaPalette(caps));
  const std::string set = host::VgaPalette(caps);
  EXPECT_TRUE(set.starts_with("\x1b]P0000000\x1b]P1aa0000")) << set;
  EXPECT_EQ(set.find("\x1b]4;"), std::string::npos);
  const std::string back = host::PaletteBack(caps);
  EXPECT_TRUE(back.starts_with("\x1b]R\x1b]P0000000\x1b]P1cd0000\x1b]P200cd00")) << back;
  EXPECT_NE(back.find("\x1b]Pc5c5cff\x1b]Pdff00ff"), std::string::npos) << back;
}

// A colour the terminal did not report cannot be given back: none is set.
TEST(Palette, OneColourUnreportedLeavesThePaletteAlone) {
  host::Capabilities caps = terminal_entry::Reported(terminal_entry::Load("xterm-256color"));
  caps.reportedColours[9].clear();
  EXPECT_FALSE(host::SetsVgaPalette(caps));
  EXPECT_EQ(host::VgaPalette(caps), "");
}

// xterm's facts by its patch level (its change log), only for its own name.
struct VersionCase {
  const char* answer;
  bool added, initc, oc;
  int colors;
};

TEST(Palette, XtermsFactsFollowItsPatchLevel) {
  const VersionCase cases[] = {
      {"XTerm(379)", true, true, true, 256},
      {"XTerm(331)", true, true, true, 256},
      {"XTerm(330)", true, true, true, 8},
      {"XTerm(252)", true, true, true, 8},
      {"XTerm(251)", true, true, false, 8},
      {"XTerm(111)", true, true, false, 8},
      {"XTerm(110)", true, false, false, 8},  // its line-drawing set alone
      {"XTerm", false, false, false, 8},
      {"XTerm()", false, false, false, 8},
      {"XTerm(37x)", false, false, false, 8},
      {"XTermX(379)", false, false, false, 8},
      {"tmux 3.3a", true, false, true, 8},  // tmux's own: its panes' palette
      {"", false, false, false, 8},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.answer);
    host::Capabilities caps = terminal_entry::Load("xterm");
    EXPECT_EQ(host::AddVersionFacts(caps, c.answer), c.added);
    EXPECT_EQ(caps.ccc && !caps.initc.empty(), c.initc);
    EXPECT_EQ(!caps.oc.empty(), c.oc);
    EXPECT_EQ(caps.colors, c.colors);
  }
}

// Asked only where TERM's family ignores a query it does not know.
TEST(Palette, TheVersionIsAskedOfTheXtermLikesOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"xterm", true},  {"xterm-256color", true}, {"tmux-256color", true}, {"linux", false},
      {"vt100", false}, {"vt220", false},         {"screen", true},        {"rxvt-unicode", true},
      {"st-256color", true}, {"putty", true},         {"mlterm", true},
  };
  for (const auto& [term, asks] : cases) EXPECT_EQ(terminal_entry::Load(term).asksVersion, asks) << term;
}

// With the palette set, the sixteen colours in their short forms: SGR 30-37,
// 90-97 and 40-47, never a 256-colour index, and every cell reads back.
TEST(Palette, FramesUseTheShortFormsAndReadBack) {
  host::Capabilities xterm = terminal_entry::Load("xterm");
  host::AddVersionFacts(xterm, "XTerm(379)");
  host::Capabilities tmux = terminal_entry::Load("tmux-256color");
  host::AddVersionFacts(tmux, "tmux 3.3a");
  for (const host::Capabilities& caps : {terminal_entry::Reported(terminal_entry::Load("xterm-256color")),
                                         terminal_entry::Reported(xterm), tmux}) {
    SCOPED_TRACE(caps.term);
    host::Renderer renderer({caps});
    const scene::Page page = scene::Mixed();
    const std::string bytes = renderer.Frame(page.View());
    EXPECT_EQ(bytes.find("38;5;"), std::string::npos);
    EXPECT_EQ(bytes.find("48;5;"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[9"), std::string::npos) << "bright foregrounds as 90-97";
    render_test::VtermScreen term;
    term.Feed(bytes);
    EXPECT_EQ(shown_cells::Mismatches(term, 25, 80, page, caps), "");
  }
}

}  // namespace
