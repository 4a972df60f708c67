// The terminal's palette: where it is set (the entry's ccc, initc and oc, or
// what the terminal says of itself by XTVERSION), the bytes that set the
// sixteen VGA colours read back (through libvterm's OSC strings, or the
// Linux console's own form), the bytes that give them back, and frames in
// the short colours that read back right.
#include "host/terminal/palette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/terminal/manual_facts.h"
#include "host/terminal/renderer.h"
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

// The Linux console's: ESC ] P, the index in one hex digit, RRGGBB.
std::vector<std::pair<int, std::uint32_t>> ColoursOfLinuxPalette(const std::string& bytes) {
  std::vector<std::pair<int, std::uint32_t>> set;
  for (std::size_t at = bytes.find("\x1b]P"); at != std::string::npos; at = bytes.find("\x1b]P", at + 1)) {
    unsigned index = 0, rgb = 0;
    if (std::sscanf(bytes.substr(at + 3, 7).c_str(), "%1x%6x", &index, &rgb) == 2)
      set.emplace_back(static_cast<int>(index), rgb);
  }
  return set;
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

// What the bytes that set the palette set: through libvterm's OSC strings,
// or the Linux console's form; a bare OSC 104 after them gives all back.
std::string WhatThePaletteBytesSet(const host::Capabilities& caps) {
  const std::string set = host::VgaPalette(caps);
  if (set.empty()) return "nothing";
  if (caps.initc.starts_with("\x1b]P")) {
    const std::string wrong = NotTheVgaSixteen(ColoursOfLinuxPalette(set));
    return wrong.empty() ? "the VGA's sixteen" : wrong;
  }
  render_test::VtermScreen term;
  term.Feed(set + host::PaletteBack(caps));
  std::vector<std::pair<int, std::uint32_t>> colours;
  for (const std::string& osc : term.Oscs()) ColoursOfOsc4(osc, colours);
  std::string wrong = NotTheVgaSixteen(colours);
  if (term.Oscs().empty() || term.Oscs().back() != "104") wrong += "not given back by a bare OSC 104";
  return wrong.empty() ? "the VGA's sixteen" : wrong;
}

struct PaletteCase {
  const char* term;
  const char* version;  // the XTVERSION answer's body, or nullptr
  const char* colorTerm;
  const char* noColor;
  const char* back;  // what gives the palette back; nullptr: the palette is left alone
};

std::string NameOf(const PaletteCase& c) {
  return std::string(c.term) + " " + (c.version ? c.version : "") + (c.colorTerm ? " COLORTERM" : "") +
         (c.noColor ? " NO_COLOR" : "");
}

TEST(Palette, SetWhereTheTerminalCanGiveItBack) {
  const PaletteCase cases[] = {
      {"xterm-256color", nullptr, nullptr, nullptr, "\x1b]104\x07"},
      {"xterm-16color", nullptr, nullptr, nullptr, "\x1b]104\x07"},
      {"linux", nullptr, nullptr, nullptr, "\x1b]R"},
      // Debian's xterm under TERM=xterm, whose entry sets no palette.
      {"xterm", nullptr, nullptr, nullptr, nullptr},
      {"xterm", "XTerm(379)", nullptr, nullptr, "\x1b]104\x07"},
      {"xterm", "XTerm(252)", nullptr, nullptr, "\x1b]104\x07"},
      {"xterm", "XTerm(251)", nullptr, nullptr, nullptr},  // OSC 4 but no OSC 104
      {"xterm", "tmux 3.3a", nullptr, nullptr, nullptr},
      // Sets it, cannot give it back.
      {"rxvt-unicode-256color", nullptr, nullptr, nullptr, nullptr},
      {"tmux-256color", nullptr, nullptr, nullptr, nullptr},
      // Direct colour is exact without it; NO_COLOR has no colours.
      {"xterm-256color", nullptr, "truecolor", nullptr, nullptr},
      {"xterm", "XTerm(379)", "truecolor", nullptr, nullptr},
      {"xterm-256color", nullptr, nullptr, "1", nullptr},
      {"xterm", "XTerm(379)", nullptr, "1", nullptr},
      {"linux", nullptr, nullptr, "1", nullptr},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(NameOf(c));
    host::Capabilities caps = terminal_entry::Load(c.term);
    host::ApplyEnvironment(caps, c.noColor, c.colorTerm, true);
    if (c.version != nullptr) host::AddVersionFacts(caps, c.version);
    EXPECT_EQ(host::SetsVgaPalette(caps), c.back != nullptr);
    EXPECT_EQ(host::PaletteBack(caps), c.back ? c.back : "");
    EXPECT_EQ(WhatThePaletteBytesSet(caps), c.back ? "the VGA's sixteen" : "nothing");
  }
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
      {"XTerm(110)", false, false, false, 8},
      {"XTerm", false, false, false, 8},
      {"XTerm()", false, false, false, 8},
      {"XTerm(37x)", false, false, false, 8},
      {"XTermX(379)", false, false, false, 8},
      {"tmux 3.3a", false, false, false, 8},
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
      {"vt100", false}, {"vt220", false},         {"screen", false},       {"rxvt-unicode", false},
  };
  for (const auto& [term, asks] : cases) EXPECT_EQ(terminal_entry::Load(term).asksVersion, asks) << term;
}

// With the palette set, the sixteen colours in their short forms: SGR 30-37,
// 90-97 and 40-47, never a 256-colour index, and every cell reads back.
TEST(Palette, FramesUseTheShortFormsAndReadBack) {
  host::Capabilities xterm = terminal_entry::Load("xterm");
  host::AddVersionFacts(xterm, "XTerm(379)");
  for (const host::Capabilities& caps : {terminal_entry::Load("xterm-256color"), xterm}) {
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
