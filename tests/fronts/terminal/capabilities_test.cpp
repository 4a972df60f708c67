// The terminal's capabilities from the machine's real terminfo entries, and
// what the renderer writes with them: only the sequences each entry
// declares, read back through libvterm as the page and the capabilities
// say.
#include "fronts/terminal/caps/capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fronts/terminal/caps/linux_console.h"
#include "fronts/terminal/caps/palette.h"
#include "fronts/terminal/render/glyphs.h"
#include "fronts/terminal/render/renderer.h"
#include "pc/cp437.h"
#include "scene.h"
#include "shown_cells.h"
#include "support/terminal_entry.h"
#include "support/vterm_screen.h"

namespace {

using host::Capabilities;
using host::CursorShape;

struct EntryCase {
  const char* term;
  int colors;
  bool bce, ech, rep, altScreen, cursorShape, paste, mouse, brightForegrounds;
};

// As the entries on the machine have them (infocmp -x); bright foregrounds
// beyond eight colours on the Linux console from console_codes(4), and no
// mouse in screen, which holds a lone ESC while reporting is on. The
// palette is set by none of them alone: only where the terminal reported its
// colours (palette_test).
const EntryCase kEntries[] = {
    // term            colors bce    ech    rep    smcup  Ss     BE     kmous  setafBright
    {"xterm-256color", 256,   true,  true,  true,  true,  true,  true,  true,  false},
    {"xterm",          8,     true,  true,  true,  true,  true,  true,  true,  false},
    {"xterm-16color",  16,    true,  true,  true,  true,  true,  true,  true,  false},
    {"screen",         8,     false, false, false, true,  false, false, false, true},
    {"tmux-256color",  256,   false, false, false, true,  true,  true,  true,  false},
    {"linux",          8,     true,  true,  false, false, false, false, true,  true},
    {"vt100",          0,     false, false, false, false, false, false, false, false},
    {"vt220",          0,     false, true,  false, false, false, false, false, false},
    {"rxvt-unicode",   88,    true,  true,  false, true,  false, false, true,  false},
};

TEST(Capabilities, EachEntryGivesTheRecordItDeclares) {
  for (const EntryCase& e : kEntries) {
    SCOPED_TRACE(e.term);
    const Capabilities caps = terminal_entry::Load(e.term);
    EXPECT_EQ(caps.term, e.term);
    EXPECT_EQ(caps.colors, e.colors);
    EXPECT_EQ(caps.bce, e.bce);
    EXPECT_EQ(!caps.ech.empty(), e.ech);
    EXPECT_EQ(!caps.rep.empty(), e.rep);
    EXPECT_EQ(!caps.smcup.empty(), e.altScreen);
    EXPECT_EQ(!caps.Ss.empty(), e.cursorShape);
    EXPECT_EQ(!caps.BE.empty(), e.paste);
    EXPECT_EQ(!caps.kmous.empty(), e.mouse);
    EXPECT_EQ(!caps.setafBright.empty(), e.brightForegrounds);
    EXPECT_FALSE(host::SetsVgaPalette(caps)) << "not by the entry alone";
    EXPECT_FALSE(caps.cup.empty());
    EXPECT_TRUE(caps.am && caps.xenl);
    EXPECT_FALSE(caps.direct);
    // Padding is for terminals without flow control; nothing keeps it.
    EXPECT_EQ(caps.cup.find("$<"), std::string::npos) << caps.cup;
    EXPECT_EQ(caps.sgr0.find("$<"), std::string::npos) << caps.sgr0;
    EXPECT_NE(caps.resetModes.find("\x1b[?5;6l"), std::string::npos);  // reverse screen and origin mode off
  }
  // The Linux console shapes its cursor with CSI ? n c.
  const Capabilities linux = terminal_entry::Load("linux");
  EXPECT_NE(linux.cvvis.find("\x1b[?8c"), std::string::npos);
  EXPECT_NE(linux.cnorm.find("\x1b[?0c"), std::string::npos);
  // Its bright foregrounds are bold, SGR 22 ends bold, and its cells keep a
  // blank's intensity; no other terminal's.
  EXPECT_TRUE(linux.brightIsBold && linux.blankIntensity);
  EXPECT_EQ(linux.normalIntensity, "\x1b[22m");
  for (const EntryCase& e : kEntries) {
    const Capabilities caps = terminal_entry::Load(e.term);
    EXPECT_EQ(caps.brightIsBold || caps.blankIntensity || !caps.normalIntensity.empty(), caps.term == "linux") << e.term;
  }
}

TEST(Capabilities, TheEnvironmentChangesColourAndGlyphs) {
  Capabilities caps = terminal_entry::Load("xterm-256color");
  host::ApplyEnvironment(caps, "", "truecolor", false);
  EXPECT_TRUE(caps.direct);  // an empty NO_COLOR counts as unset
  EXPECT_FALSE(caps.utf8);
  EXPECT_EQ(host::Expand(caps.setab, 0x0000AA), "\x1b[48;2;0;0;170m");
  host::ApplyEnvironment(caps, "1", "truecolor", true);
  EXPECT_EQ(caps.colors, 0);
  EXPECT_FALSE(caps.direct);
  EXPECT_TRUE(caps.setaf.empty());
  // No colours to make direct.
  Capabilities vt = terminal_entry::Load("vt220");
  host::ApplyEnvironment(vt, nullptr, "24bit", true);
  EXPECT_FALSE(vt.direct);
  // An entry that declares RGB takes direct colour through its own setaf.
  const Capabilities direct = terminal_entry::Load("xterm-direct");
  EXPECT_TRUE(direct.direct);
}

TEST(Capabilities, TheLocaleSaysWhetherGlyphsGoAsUtf8) {
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_TRUE(host::LocaleIsUtf8());
  setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(host::LocaleIsUtf8());
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
}

struct RefusalCase {
  const char* term;
  const char* says;
};

TEST(Capabilities, EntriesTheFrontCannotUseAreRefused) {
  const RefusalCase cases[] = {
      {nullptr, "TERM is not set"},
      {"", "TERM is not set"},
      {"dumb", "TERM=dumb cannot place the cursor"},
      {"no-such-terminal-here", "TERM=no-such-terminal-here is not in the terminfo database"},
      {"lpr", "TERM=lpr is a hardcopy terminal"},
  };
  for (const RefusalCase& c : cases) {
    Capabilities caps;
    std::string why;
    EXPECT_FALSE(host::ReadTerminfo(c.term, caps, why)) << (c.term ? c.term : "(unset)");
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
  }
}

// The escape sequences of the renderer's output, and what they say.
struct Sequences {
  std::vector<std::string> csi;  // parameters, intermediates and final, as written
  bool eraseInColour = false;    // an erase while a background colour was set
  bool colour = false, bright = false, bold = false, cube = false, lowIndexed = false, bgBright = false;
};

Sequences Scan(const std::string& bytes) {
  Sequences s;
  bool background = false;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    std::size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    if (end >= bytes.size()) break;
    const std::string body = bytes.substr(i + 2, end - i - 1);
    s.csi.push_back(body);
    const char final = bytes[end];
    if ((final == 'K' || final == 'J' || final == 'X') && background) s.eraseInColour = true;
    if (final == 'm') {
      std::vector<int> p;
      std::stringstream in(body.substr(0, body.size() - 1));
      for (std::string item; std::getline(in, item, ';');) p.push_back(item.empty() ? 0 : std::stoi(item));
      if (p.empty()) p.push_back(0);
      for (std::size_t k = 0; k < p.size(); ++k) {
        const int v = p[k];
        if (v == 0 || v == 49) background = false;
        if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107) || v == 48) background = true;
        s.colour |= (v >= 30 && v <= 38) || (v >= 40 && v <= 48) || (v >= 90 && v <= 97) || (v >= 100 && v <= 107);
        s.bright |= v >= 90 && v <= 97;
        s.bgBright |= v >= 100 && v <= 107;
        s.bold |= v == 1;
        if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
          s.cube |= p[k + 2] >= 16;
          s.lowIndexed |= p[k + 2] < 16;
          k += 2;
        }
      }
    }
    i = end;
  }
  return s;
}

bool Uses(const Sequences& s, char final, const std::string& intermediate = "") {
  for (const std::string& c : s.csi)
    if (c.back() == final && c.size() >= intermediate.size() + 1 &&
        c.compare(c.size() - 1 - intermediate.size(), intermediate.size(), intermediate) == 0)
      return true;
  return false;
}

// The mixed scene, then a few frames of what programs do: typing at a
// visible block cursor, a cleared window, a repainted row.
std::string FramesFor(const Capabilities& caps) {
  host::Renderer renderer({caps});
  scene::Page page = scene::Mixed();
  page.cursor = {6, 35, CursorShape::Block};
  std::string bytes = renderer.Frame(page.View());
  for (int col = 35; col < 39; ++col) {
    page.Put(6, col, 'x', 0x30);
    page.cursor.col = col + 1;
    bytes += renderer.Frame(page.View());
  }
  page.Fill(5, 13, 17, 64, ' ', 0x1F);
  page.cursor.shape = CursorShape::Underline;
  bytes += renderer.Frame(page.View());
  page.Fill(10, 0, 10, 79, '-', 0x4F);
  page.Fill(10, 20, 10, 29, ' ', 0x4F);
  bytes += renderer.Frame(page.View());
  return bytes;
}

TEST(Capabilities, TheRendererWritesOnlyWhatTheEntryDeclares) {
  for (const EntryCase& e : kEntries) {
    SCOPED_TRACE(e.term);
    const Capabilities caps = terminal_entry::Load(e.term);
    const Sequences s = Scan(FramesFor(caps));
    EXPECT_EQ(Uses(s, 'X'), e.ech) << "ECH";
    EXPECT_EQ(Uses(s, 'b'), e.rep) << "REP";
    EXPECT_EQ(Uses(s, 'q', " "), e.cursorShape) << "DECSCUSR";
    EXPECT_FALSE(Uses(s, 'h', "?1049") || Uses(s, 'h', "?2004")) << "modes are the tty layer's";
    if (!e.bce) {
      EXPECT_FALSE(s.eraseInColour) << "an erase fills with the colour only where the entry has bce";
    }
    EXPECT_FALSE(s.bgBright) << "the screen's backgrounds are the eight dark ones";
    // Colour depth: none, eight with bright as bold, sixteen, the cube.
    const bool cube = e.colors >= 256;
    EXPECT_EQ(s.colour, e.colors > 0);
    EXPECT_EQ(s.bright, e.colors == 16 || e.brightForegrounds);
    EXPECT_EQ(s.cube, cube);
    EXPECT_EQ(s.bold, (e.colors == 8 && !e.brightForegrounds) || e.colors == 0) << "intensity as bold";
    if (cube) {
      EXPECT_FALSE(s.lowIndexed) << "the user's palette of sixteen is not used";
    }
  }
}

struct KindCase {
  const char* what;
  const char* term;
  const char* noColor;
  const char* colorTerm;
  bool utf8;
};

// Each kind of capability set: no bce, no ech, eight colours, no colour, no
// UTF-8, the cube, direct colour.
const KindCase kKinds[] = {
    {"sixteen colours", "xterm-16color", nullptr, nullptr, true},
    {"eight colours", "xterm", nullptr, nullptr, true},
    {"no bce, no ech, eight colours", "screen", nullptr, nullptr, true},
    {"no bce, no ech, the cube", "tmux-256color", nullptr, nullptr, true},
    {"the Linux console", "linux", nullptr, nullptr, true},
    {"no colour", "vt220", nullptr, nullptr, true},
    {"no colour, no ech", "vt100", nullptr, nullptr, true},
    {"NO_COLOR", "xterm-256color", "1", nullptr, true},
    {"no UTF-8", "xterm-16color", nullptr, nullptr, false},
    {"no UTF-8, no bce", "screen", nullptr, nullptr, false},
    {"direct colour", "xterm-256color", nullptr, "truecolor", true},
};

Capabilities KindOf(const KindCase& k) {
  Capabilities caps = terminal_entry::Load(k.term);
  host::ApplyEnvironment(caps, k.noColor, k.colorTerm, k.utf8);
  return caps;
}

TEST(Capabilities, EveryKindReadsBackThroughLibvterm) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.what);
    const Capabilities caps = KindOf(k);
    host::Renderer renderer({caps});
    render_test::VtermScreen term;
    std::mt19937 random(1234);
    scene::Page page = scene::Mixed();
    std::string all;
    for (int frame = 0; frame < 120; ++frame) {
      if (frame == 60) {  // the same cells with monochrome meanings
        scene::Page mono(25, 80, true);
        for (int c = 0; c < 2000; ++c) mono.Put(c / 80, c % 80, page.Char(c / 80, c % 80), page.Attr(c / 80, c % 80));
        page = mono;
      }
      for (int e = 0; e < 6; ++e) {
        const int cell = static_cast<int>(random() % 2000), length = 1 + static_cast<int>(random() % 40);
        const auto attr = static_cast<std::uint8_t>(random());
        const auto ch = static_cast<std::uint8_t>(random() % 3 == 0 ? ' ' : random());
        for (int c = cell; c < std::min(2000, cell + length); ++c) page.Put(c / 80, c % 80, ch, attr);
      }
      page.cursor = {static_cast<int>(random() % 25), static_cast<int>(random() % 80),
                     random() % 2 ? CursorShape::Underline : CursorShape::Block};
      const std::string bytes = renderer.Frame(page.View());
      all += bytes;
      term.Feed(bytes);
      ASSERT_EQ(shown_cells::Mismatches(term, 25, 80, page, caps), "") << "frame " << frame;
      ASSERT_EQ(term.CursorRow(), page.cursor.row);
      ASSERT_EQ(term.CursorCol(), page.cursor.col);
      ASSERT_EQ(renderer.Frame(page.View()), "");
    }
    if (!caps.utf8) {
      EXPECT_EQ(shown_cells::NonAscii(all), "");
    }
  }
}

TEST(Capabilities, FramesGoThroughLineDrawingWithoutUtf8) {
  const host::GlyphTable glyphs = host::ChooseGlyphs(terminal_entry::Load("xterm-16color", false));
  EXPECT_TRUE(glyphs[0xC9].lineDrawing);  // ╔ as ┌
  EXPECT_EQ(glyphs[0xC9].bytes[0], 'l');
  EXPECT_TRUE(glyphs[0xC4].lineDrawing);
  EXPECT_FALSE(glyphs[0x82].lineDrawing);  // é as e
  EXPECT_EQ(glyphs[0x82].bytes[0], 'e');
  EXPECT_FALSE(glyphs[0xB0].lineDrawing);  // ░: xterm's acsc has no board
  // A terminal without line drawing gets ASCII frames.
  Capabilities bare = terminal_entry::Load("xterm-16color", false);
  bare.acsc.clear();
  const host::GlyphTable plain = host::ChooseGlyphs(bare);
  EXPECT_EQ(plain[0xC9].bytes[0], '+');
  EXPECT_EQ(plain[0xCD].bytes[0], '=');
  EXPECT_EQ(plain[0xB3].bytes[0], '|');
}

TEST(LinuxConsole, GlyphsTheFontLacksGoAsTheirAsciiStandIns) {
  // A font with ASCII and single-line frames only, like a small console font.
  std::vector<char32_t> covered;
  for (char32_t c = 0x20; c < 0x7F; ++c) covered.push_back(c);
  for (char32_t c : {U'─', U'│', U'┌', U'┐', U'└', U'┘'}) covered.push_back(c);
  const std::array<bool, 256> missing = host::MissingGlyphs(covered);
  EXPECT_FALSE(missing['A']);
  EXPECT_FALSE(missing[0xC4]);  // ─
  EXPECT_TRUE(missing[0xCD]);   // ═
  EXPECT_TRUE(missing[0x82]);   // é
  EXPECT_TRUE(missing[0xB0]);   // ░

  Capabilities caps = terminal_entry::Load("linux");
  caps.glyphMissing = missing;
  host::Renderer renderer({caps});
  render_test::VtermScreen term;
  scene::Page page;
  page.Text(3, 3, "═─é░A", 0x1F);
  term.Feed(renderer.Frame(page.View()));
  EXPECT_EQ(term.Cell(3, 3).ch, U'=');
  EXPECT_EQ(term.Cell(3, 4).ch, U'─');
  EXPECT_EQ(term.Cell(3, 5).ch, U'e');
  EXPECT_EQ(term.Cell(3, 6).ch, U'.');
  EXPECT_EQ(term.Cell(3, 7).ch, U'A');
  EXPECT_EQ(shown_cells::Mismatches(term, 25, 80, page, caps), "");
  // No virtual console here: nothing read.
  EXPECT_FALSE(host::ConsoleFontCoverage(-1).has_value());
}

}  // namespace
