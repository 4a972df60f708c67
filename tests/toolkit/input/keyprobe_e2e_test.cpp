// The input layer on the terminal front, end to end: keyprobe in a real
// terminal (tmux, 80 x 25), keys and mouse reports typed into it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "support/proc_stat.h"
#include "support/tmux_session.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class KeyProbe : public ::testing::Test {
 protected:
  void Start(const std::string& options = "", const std::string& title = "keyprobe  mouse driver 1") {
    probe = std::make_unique<tmux::Session>(std::string(KEYPROBE) + options);
    ASSERT_TRUE(probe->WaitForText(title)) << probe->Screen();
  }

  // Ctrl-Q ends the probe and the terminal is given back. (Its exit status
  // is not asked for: tmux 3.3a at times leaves a dead pane's program
  // unreaped, without a status, for many seconds.)
  void TearDown() override {
    if (!probe) return;
    probe->Key("C-q");
    EXPECT_TRUE(probe->WaitForExit()) << probe->Screen();
    EXPECT_FALSE(probe->AlternateScreen());
  }

  // The probe's user and system CPU time so far, in clock ticks.
  long CpuTicks() { return ReadProcStat(probe->PanePid()).cpuTicks; }

  std::unique_ptr<tmux::Session> probe;
};

struct Typed {
  const char* key;    // tmux key name
  const char* shown;  // GetKey's word and GetExtendedAscii of it
};

TEST_F(KeyProbe, KeysAndTheirExtendedCharacters) {
  Start();
  const std::vector<Typed> typed = {
      {"M-a", "key 1E00  ext 00A0  table 0"},  // Alt-A: a acute
      {"M-e", "key 1200  ext 0082  table 0"},  // Alt-E: e acute
      {"M-1", "key 7800  ext 00AD  table 0"},  // Alt-1: inverted exclamation mark
      {"F1", "key 3B00  ext 3B00  table 0"},   // no character
  };
  int count = 0;
  for (const Typed& t : typed) {
    probe->Key(t.key);
    const std::string expected = std::string(t.shown) + "  keys " + std::to_string(++count);
    EXPECT_TRUE(probe->WaitForText(expected)) << t.key << "\n" << probe->Screen();
  }
}

TEST_F(KeyProbe, SgrMouseReportsReachTheEventWords) {
  Start();
  EXPECT_EQ(probe->Format("#{mouse_any_flag} #{mouse_sgr_flag}"), "1 1") << "the recorder asks for reports";
  // Left press at column 10, row 5 (one-based 11;6), release at 12, 6.
  probe->Hex(Bytes("\x1b[<0;11;6M"));
  EXPECT_TRUE(probe->WaitForText("LPress 1 LpX 10 LpY 5  LRel 0")) << probe->Screen();
  probe->Hex(Bytes("\x1b[<0;13;7m"));
  EXPECT_TRUE(probe->WaitForText("LPress 0 LpX 10 LpY 5  LRel 1 LrX 12 LrY 6")) << probe->Screen();
  probe->Hex(Bytes("\x1b[<2;40;20M"));
  EXPECT_TRUE(probe->WaitForText("RPress 1 RpX 39 RpY 19")) << probe->Screen();
}

TEST_F(KeyProbe, WithoutTheRecorderNoReportsAndTheWordsStayZero) {
  Start(" --no-mouse", "keyprobe  mouse driver 0");
  EXPECT_EQ(probe->Format("#{mouse_any_flag} #{mouse_sgr_flag}"), "0 0");
  probe->Hex(Bytes("\x1b[<0;11;6M"));
  probe->Key("M-a");  // behind the report: once it shows, the report has been read
  ASSERT_TRUE(probe->WaitForText("key 1E00")) << probe->Screen();
  EXPECT_NE(probe->Screen().find("LPress 0 LpX 0 LpY 0  LRel 0 LrX 0 LrY 0"), std::string::npos)
      << probe->Screen();
}

TEST_F(KeyProbe, PollingLoopSleepsWhileIdle) {
  Start();
  const long before = CpuTicks();
  const auto interval = std::chrono::seconds(1);
  std::this_thread::sleep_for(interval);  // a measurement over an interval, not a wait for a screen
  const long used = CpuTicks() - before;
  const long perSecond = sysconf(_SC_CLK_TCK);
  EXPECT_LT(used, perSecond / 5) << "CPU ticks in one idle second, of " << perSecond;
}

}  // namespace
