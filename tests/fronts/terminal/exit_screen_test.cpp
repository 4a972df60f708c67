// The screen each real program leaves when it ends, on terminals without an
// alternate screen: its last frame, the blank screen its end leaves, with
// the cursor where the PC has it, so that the shell's prompt starts there.
// The terminal is libvterm, fed what the program wrote on a pty.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_child.h"
#include "support/vterm_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Ending {
  const char* program;  // in the station directory
  const char* shows;    // once up
  std::vector<std::string> keys;  // the last one ends it
  int status;
  // What the last frame shows; nullptr: the blank screen, with the cursor
  // the launcher's menu found at its start and put back (the top left).
  const char* endsShowing;
};

std::string Row(const render_test::VtermScreen& screen, int row) {
  std::string text;
  for (int col = 0; col < 80; ++col) {
    const char32_t c = screen.Cell(row, col).ch;
    text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : c == 0 ? ' ' : '#';
  }
  return text;
}

std::string Screen(const render_test::VtermScreen& screen) {
  std::string text;
  for (int row = 0; row < 25; ++row) text += Row(screen, row) + "\n";
  return text;
}

TEST(ExitScreen, WithoutAnAlternateScreenTheLastFrameStays) {
  const Ending endings[] = {
      {"torvadesk", "QUIT", {"\x1b[Z", "\r"}, 0, nullptr},  // Shift-Tab to QUIT, Enter
      {"SETUP.EXE", "Call Sign", {"\x1b"}, 255, "Call Sign: QQ0QQ"},
      // The status line's answer to ESC is drawn as the demo ends.
      {"demo", "Ready.", {"\x1b"}, 0, "Call sign: exit key, key 011B"},
  };
  for (const char* term : {"vt100", "vt220", "linux"}) {
    for (const Ending& e : endings) {
      SCOPED_TRACE(std::string(e.program) + " with TERM=" + term);
      char pattern[] = "/tmp/torva-exit-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      const fs::path dir = pattern;
      const std::string program = (fs::path(TORVA_STATION_DIR) / e.program).string();
      render_test::VtermScreen screen;
      {
        PtyChild pty([&] {
          if (chdir(dir.c_str()) != 0) _exit(126);
          setenv("TERM", term, 1);
          execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        });
        const auto feed = [&](std::string_view bytes) { screen.Feed(bytes); };
        const auto shows = [&](const char* text) { return Screen(screen).find(text) != std::string::npos; };
        ASSERT_TRUE(pty.ReadUntil([&] { return shows(e.shows); }, feed, 10s)) << Screen(screen);
        for (const std::string& key : e.keys) {
          const int row = screen.CursorRow();
          const int col = screen.CursorCol();
          pty.Write(key);
          if (&key != &e.keys.back()) {
            // The focus moves: the cursor with it.
            ASSERT_TRUE(pty.ReadUntil([&] { return screen.CursorRow() != row || screen.CursorCol() != col; }, feed,
                                      10s))
                << Screen(screen);
          }
        }
        pty.ReadUntil([] { return false; }, feed, 10s);  // to the hang-up at its end
        const int status = pty.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == e.status) << status;
        if (e.endsShowing == nullptr) {
          EXPECT_EQ(Screen(screen), Screen(render_test::VtermScreen()));
          EXPECT_EQ(screen.CursorRow(), 0);
          EXPECT_EQ(screen.CursorCol(), 0);
        } else {
          EXPECT_NE(Screen(screen).find(e.endsShowing), std::string::npos) << Screen(screen);
        }
        EXPECT_TRUE(screen.CursorVisible());
      }
      fs::remove_all(dir);
    }
  }
}

}  // namespace
