// What the start's answers vouch for: the question each TERM is asked, the
// facts of the terminal that names itself (XTVERSION, or its secondary
// device attributes), REP only where the cursor report showed it repeated,
// the palette only where the colours were reported; and the DEC
// line-drawing set, where vouched for, holding nothing but its own bytes.
#include "fronts/terminal/kitty_query.h"

#include <gtest/gtest.h>

#include <string>

#include "fronts/terminal/caps/manual_facts.h"
#include "fronts/terminal/caps/palette.h"
#include "fronts/terminal/render/renderer.h"
#include "scene.h"
#include "shown_cells.h"
#include "support/terminal_entry.h"
#include "support/vterm_screen.h"
#include "support/xterm_colours.h"

namespace {

using host::KeyDecoder;

TEST(StartAnswers, TheQuestionAsksWhatTheFamilyIgnoresUnknown) {
  // The Linux console is asked no more than it is known to ignore.
  EXPECT_EQ(host::StartQuestion(terminal_entry::Load("linux")), "\x1b[?u\x1b[c");
  const std::string xterm = host::StartQuestion(terminal_entry::Load("xterm"));
  EXPECT_EQ(xterm, "\x1b[?u\x1b[>q" + xterm_colours::Questions() + "\x1b[2;1H \x1b[2b\x1b[6n\x1b[>c\x1b[c");
  // Without rep in the entry, REP in ECMA-48's form: a terminal may add it.
  const std::string tmux = host::StartQuestion(terminal_entry::Load("tmux-256color"));
  EXPECT_NE(tmux.find("\x1b[2;1H \x1b[2b\x1b[6n"), std::string::npos);
}

struct AnswerCase {
  const char* name;
  const char* term;
  std::string replies;  // as the terminal sends them
  bool rep, repPrevious, lineDrawing, palette;
};

const std::string kRepeated = "\x1b[2;4R", kNotRepeated = "\x1b[2;2R";

TEST(StartAnswers, OnlyWhatTheTerminalVouchesForIsUsed) {
  const AnswerCase cases[] = {
      // PuTTY (TERM=xterm): no XTVERSION, its own attributes, REP works; its
      // colours set in the Linux console's form, which it takes.
      {"putty", "xterm", kRepeated + "\x1b[>0;136;0c\x1b[?6c", true, false, false, false},
      {"putty reports its colours", "xterm", xterm_colours::Replies() + kRepeated + "\x1b[>0;136;0c\x1b[?6c", true,
       false, false, true},
      // mosh: REP ignored, no colours, a kind of its own.
      {"mosh", "xterm", kNotRepeated + "\x1b[>1;10;0c\x1b[?62c", false, false, false, false},
      {"no answer", "xterm-256color", "", false, false, false, false},
      {"xterm 379", "xterm",
       "\x1bP>|XTerm(379)\x1b\\" + xterm_colours::Replies() + kRepeated + "\x1b[>41;379;0c\x1b[?64c", true, true,
       true, true},
      {"xterm 379, REP not seen to work", "xterm", "\x1bP>|XTerm(379)\x1b\\" + kNotRepeated + "\x1b[?64c", false,
       false, true, false},
      // Its entry has no rep: ECMA-48's, which it was seen to take.
      {"tmux 3.3a", "tmux-256color", "\x1bP>|tmux 3.3a\x1b\\" + kRepeated + "\x1b[>84;0;0c\x1b[?1;2c", true, false,
       true, true},
      {"tmux 3.3a in xterm's TERM", "xterm-256color", "\x1bP>|tmux 3.3a\x1b\\" + kRepeated + "\x1b[>84;0;0c",
       true, false, true, true},
      {"screen by its kind", "xterm-256color", kRepeated + "\x1b[>83;40900;0c\x1b[?1;2c", true, false, true, false},
      {"rxvt-unicode reports its colours", "rxvt-unicode-256color",
       xterm_colours::Replies() + kNotRepeated + "\x1b[>85;95;0c\x1b[?1;2c", false, false, false, true},
      {"st", "st-256color", xterm_colours::Replies() + kRepeated + "\x1b[?6c", true, false, false, true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    std::vector<host::InputEvent> keys;
    decoder.Feed(c.replies, keys);
    EXPECT_TRUE(keys.empty());
    host::Capabilities caps = terminal_entry::Load(c.term);
    host::TakeAnswers(caps, decoder.SeenReplies());
    EXPECT_EQ(!caps.rep.empty(), c.rep);
    EXPECT_EQ(!caps.repPrevious.empty(), c.repPrevious);
    EXPECT_EQ(caps.decLineDrawing, c.lineDrawing);
    EXPECT_EQ(host::SetsVgaPalette(caps), c.palette);
  }
}

// screen by its kind, whatever entry its window names: erases in the
// default background (its defbce is off) and no mouse reporting (it holds a
// lone ESC while that is on); a terminal that names itself otherwise keeps
// the entry's.
TEST(StartAnswers, ScreenByItsKindErasesInTheDefaultAndHasNoMouse) {
  for (const auto& [replies, screen] : {std::pair{"\x1b[>83;40900;0c\x1b[?1;2c", true},
                                        std::pair{"\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[?64c", false}}) {
    KeyDecoder decoder;
    std::vector<host::InputEvent> keys;
    decoder.Feed(replies, keys);
    host::Capabilities caps = terminal_entry::Load("xterm-256color");
    ASSERT_TRUE(caps.bce && !caps.kmous.empty());
    host::TakeAnswers(caps, decoder.SeenReplies());
    EXPECT_EQ(caps.bce, !screen) << replies;
    EXPECT_EQ(caps.kmous.empty(), screen) << replies;
  }
}

// A virtual console vouches for its line-drawing set by being one, under
// TERM=linux's strings only; TERM=linux elsewhere (a pane of tmux) does not.
TEST(StartAnswers, TheConsoleVouchesForItsLineDrawingSet) {
  for (const auto& [term, set] : {std::pair{"linux", true}, std::pair{"xterm-256color", false}}) {
    host::Capabilities caps = terminal_entry::Load(term);
    EXPECT_FALSE(caps.decLineDrawing) << term << ", by its name alone";
    host::AddConsoleFacts(caps);
    EXPECT_EQ(caps.decLineDrawing, set) << term << ", on a console";
  }
}

// The bytes written while the DEC set is on (between smacs and rmacs, past
// any control sequence) that are not its own 0x5F-0x7E; empty when none.
std::string TextInTheSet(const std::string& bytes, const std::string& smacs, const std::string& rmacs) {
  std::string wrong;
  bool on = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.compare(i, smacs.size(), smacs) == 0) {
      on = true;
      i += smacs.size() - 1;
    } else if (bytes.compare(i, rmacs.size(), rmacs) == 0) {
      on = false;
      i += rmacs.size() - 1;
    } else if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      for (i += 2; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E); ++i) {
      }
    } else if (on && (bytes[i] < 0x5F || bytes[i] > 0x7E)) {
      wrong += bytes[i];
    }
  }
  return wrong;
}

// A page with single lines worth the DEC set, and beside them letters,
// digits and + , - . 0, which terminals map in the set more than DEC did.
scene::Page SingleLines() {
  scene::Page page = scene::Mixed();
  page.Text(20, 2, "│─│─│─│─│VERSION 0.9 ABCDEFG+,-.0│─│─│─│─│a┼b", 0x1F);
  return page;
}

TEST(StartAnswers, TheDecSetHoldsOnlyItsOwnBytes) {
  const scene::Page page = SingleLines();
  host::Capabilities caps = terminal_entry::Load("xterm-256color");
  host::AddVersionFacts(caps, "XTerm(379)");
  host::Renderer renderer({caps});
  const std::string bytes = renderer.Frame(page.View());
  ASSERT_NE(bytes.find(caps.smacs), std::string::npos) << "the set is used where xterm vouches for it";
  EXPECT_EQ(TextInTheSet(bytes, caps.smacs, caps.rmacs), "");
  render_test::VtermScreen term;
  term.Feed(bytes);
  EXPECT_EQ(shown_cells::Mismatches(term, 25, 80, page, caps), "");
}

// NCURSES_NO_UTF8_ACS (mosh sets it): no DEC set in UTF-8, even where the
// terminal vouched for one; 0 leaves it.
TEST(StartAnswers, NcursesNoUtf8AcsKeepsTheSetOut) {
  for (const auto& [value, used] : {std::pair{"1", false}, std::pair{"0", true}}) {
    SCOPED_TRACE(value);
    host::Capabilities caps = terminal_entry::Load("xterm-256color");
    host::ApplyEnvironment(caps, nullptr, nullptr, true, value);
    host::AddVersionFacts(caps, "XTerm(379)");
    host::Renderer renderer({caps});
    EXPECT_EQ(renderer.Frame(SingleLines().View()).find(caps.smacs) != std::string::npos, used);
  }
}

}  // namespace
