// The bar for a full frame: the bytes ncurses writes for the same cells in
// the same terminal (xterm-256color, 25 x 80). The renderer writes no more.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "host/terminal/renderer.h"
#include "pc/cp437.h"
#include "scene.h"
#include "vterm_screen.h"
#include "support/terminal_entry.h"

namespace {

constexpr std::string_view kMark = "<<frame>>";

// Runs the ncurses painter on a 25 x 80 pty and returns all it wrote.
std::string RunNcursesPainter(const std::string& imageFile) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return {};
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    execl(NCURSES_PAINT, NCURSES_PAINT, imageFile.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child is gone
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

TEST(NcursesComparison, FullFrameIsNoLargerThanNcursesWrites) {
  const scene::Page page = scene::Mixed();  // the cursor hidden, as ncurses' is
  const std::vector<std::uint8_t>& image = page.Bytes();
  const std::string file = std::string(TORVA_BINARY_DIR) + "/render_scene.bin";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(image.data(), 1, image.size(), f), image.size());
  std::fclose(f);

  const std::string all = RunNcursesPainter(file);
  const std::size_t first = all.find(kMark);
  ASSERT_NE(first, std::string::npos) << "ncurses painter wrote: " << all;
  const std::size_t second = all.find(kMark, first + kMark.size());
  ASSERT_NE(second, std::string::npos) << "ncurses painter wrote: " << all;
  const std::string ncursesFrame = all.substr(first + kMark.size(), second - first - kMark.size());

  // What was measured is the whole picture: its bytes after ncurses' own
  // clear show the scene.
  render_test::VtermScreen ncursesTerm;
  ncursesTerm.Feed(all.substr(0, first));
  ncursesTerm.Feed(ncursesFrame);
  for (int k = 0; k < 2000; ++k) {
    const std::uint8_t ch = image[2 * k];
    const char32_t glyph = ch == 0 || ch == 0xFF ? U' ' : cp437::kGlyph[ch];
    const char32_t shown = ncursesTerm.Cell(k / 80, k % 80).ch;
    ASSERT_TRUE(shown == glyph || (glyph == U' ' && shown == 0)) << "cell " << k;
  }

  host::Renderer renderer({terminal_entry::Xterm16()});
  const std::string ours = renderer.Frame(page.View());

  std::cout << "full frame: renderer " << ours.size() << " bytes (clear and cursor included), ncurses "
            << ncursesFrame.size() << " bytes (onto its cleared screen)\n";
  testing::Test::RecordProperty("renderer_bytes", static_cast<int>(ours.size()));
  testing::Test::RecordProperty("ncurses_bytes", static_cast<int>(ncursesFrame.size()));
  EXPECT_LE(ours.size(), ncursesFrame.size());
}

}  // namespace
