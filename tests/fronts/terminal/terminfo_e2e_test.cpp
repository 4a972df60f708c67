// Terminfo entries with long strings, on the real program in tmux: a string
// the record takes reaches the terminal whole on the way out, and an entry
// with a longer one is refused before anything is written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fronts/terminal/caps/capabilities.h"
#include "support/private_terminfo.h"
#include "support/tmux_session.h"

namespace {

const std::string kProbe = PCPROBE;

// The leave string holds sgr0 before rmcup: with sgr0 long, rmcup is still
// sent, and the terminal is back on its normal screen after the exit.
TEST(TerminfoEntry, ALongStringLeavesTheAlternateScreenAtTheExit) {
  const PrivateTerminfo terminfo;
  for (const std::size_t length : {std::size_t{270}, host::kMaxCapabilityBytes}) {
    SCOPED_TRACE(length);
    const std::string term = "torva-sgr0-" + std::to_string(length);
    ASSERT_TRUE(terminfo.CompileLong(term, "sgr0", length));
    tmux::Session s("env TERMINFO=" + terminfo.Dir() + " " + kProbe, "", term);
    ASSERT_TRUE(s.WaitForText("READY")) << s.Screen();
    EXPECT_TRUE(s.AlternateScreen());
    s.Key("C-q");
    ASSERT_TRUE(s.WaitForExit()) << s.Screen();
    EXPECT_EQ(s.ExitStatus(), 0);
    EXPECT_FALSE(s.AlternateScreen()) << "rmcup was not sent";
  }
}

TEST(TerminfoEntry, AStringLongerThanTheRecordTakesIsRefusedAtStart) {
  const PrivateTerminfo terminfo;
  ASSERT_TRUE(terminfo.CompileLong("torva-long-rmcup", "rmcup", host::kMaxCapabilityBytes + 1));
  const std::string errors = terminfo.Dir() + "/stderr";
  tmux::Session s("env TERMINFO=" + terminfo.Dir() + " " + kProbe + " 2>" + errors, "", "torva-long-rmcup");
  ASSERT_TRUE(s.WaitForExit()) << s.Screen();
  EXPECT_EQ(s.ExitStatus(), 1);
  EXPECT_FALSE(s.AlternateScreen());
  for (const std::string& row : s.Capture()) {  // all blank, but for tmux's own line on the program's end
    if (row.rfind("Pane is dead", 0) != 0) {
      EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << s.Screen();
    }
  }
  std::stringstream said;
  said << std::ifstream(errors).rdbuf();
  EXPECT_NE(said.str().find("TERM=torva-long-rmcup has a 1025-byte rmcup in its terminfo entry"), std::string::npos)
      << said.str();
}

}  // namespace
