// The bar for a full frame: the bytes ncurses writes for the same cells in
// the same terminal, 25 x 80, for the launcher's screen, the setup screen
// and the mixed scene, under the terminals stations have. The renderer
// writes no more.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "fronts/terminal/render/renderer.h"
#include "scene.h"
#include "shown_cells.h"
#include "support/terminal_entry.h"
#include "support/vterm_screen.h"

namespace {

constexpr std::string_view kMark = "<<frame>>";

// Runs the ncurses painter on a 25 x 80 pty under TERM and returns all it
// wrote.
std::string RunNcursesPainter(const std::string& imageFile, const char* term) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return {};
  if (pid == 0) {
    setenv("TERM", term, 1);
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

// A program's constant screen, as the tool that writes it out gives it.
std::vector<std::uint8_t> ScreenOf(const char* dumper) {
  std::vector<std::uint8_t> image(4000);
  FILE* pipe = popen(dumper, "r");
  if (pipe == nullptr) return {};
  const std::size_t n = std::fread(image.data(), 1, image.size(), pipe);
  pclose(pipe);
  if (n != image.size()) image.clear();
  return image;
}

scene::Page PageOf(const std::vector<std::uint8_t>& image) {
  scene::Page page;
  for (int k = 0; k < 2000; ++k) page.Put(k / 80, k % 80, image[2 * k], image[2 * k + 1]);
  return page;  // the cursor hidden, as ncurses' is
}

struct Screen {
  const char* name;
  scene::Page page;
};

TEST(NcursesComparison, FirstFrameIsNoLargerThanNcursesWritesUnderEachTerm) {
  const std::vector<std::uint8_t> menu = ScreenOf(DUMP_MENU_SCREEN), setup = ScreenOf(DUMP_SETUP_SCREEN);
  ASSERT_EQ(menu.size(), 4000u);
  ASSERT_EQ(setup.size(), 4000u);
  const Screen screens[] = {{"launcher", PageOf(menu)}, {"setup", PageOf(setup)}, {"mixed", scene::Mixed()}};
  std::cout << "first frame, bytes (renderer: prologue, clear and cursor included; ncurses: onto its cleared screen)\n"
            << std::left << std::setw(16) << "TERM" << std::setw(10) << "screen" << std::setw(10) << "renderer"
            << "ncurses\n";
  for (const char* term : {"xterm-256color", "xterm", "screen", "linux", "vt100"}) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(term) + " " + screen.name);
      const std::vector<std::uint8_t>& image = screen.page.Bytes();
      const std::string file = std::string(TORVA_BINARY_DIR) + "/render_scene_" + screen.name + ".bin";
      FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(std::fwrite(image.data(), 1, image.size(), f), image.size());
      std::fclose(f);

      const std::string all = RunNcursesPainter(file, term);
      const std::size_t first = all.find(kMark);
      ASSERT_NE(first, std::string::npos) << "ncurses painter wrote: " << all;
      const std::size_t second = all.find(kMark, first + kMark.size());
      ASSERT_NE(second, std::string::npos) << "ncurses painter wrote: " << all;
      const std::string ncursesFrame = all.substr(first + kMark.size(), second - first - kMark.size());

      // What was measured is the whole picture: its bytes after ncurses'
      // own clear show the same cells as the renderer's must.
      const host::Capabilities caps = terminal_entry::Load(term);
      render_test::VtermScreen ncursesTerm;
      ncursesTerm.Feed(all.substr(0, first));
      ncursesTerm.Feed(ncursesFrame);
      // (ncurses knows only the entry: on the Linux console, bright as bold;
      // and it sets no palette.)
      host::Capabilities entryOnly = caps;
      entryOnly.setafBright.clear();
      entryOnly.oc.clear();
      ASSERT_EQ(shown_cells::Mismatches(ncursesTerm, 25, 80, screen.page, entryOnly), "") << "ncurses' picture";

      host::Renderer renderer({caps});
      const std::string ours = renderer.Frame(screen.page.View());
      render_test::VtermScreen ourTerm;
      ourTerm.Feed(ours);
      EXPECT_EQ(shown_cells::Mismatches(ourTerm, 25, 80, screen.page, caps), "");

      std::cout << std::setw(16) << term << std::setw(10) << screen.name << std::setw(10) << ours.size()
                << ncursesFrame.size() << "\n";
      testing::Test::RecordProperty(std::string(term) + "_" + screen.name + "_renderer_bytes", static_cast<int>(ours.size()));
      testing::Test::RecordProperty(std::string(term) + "_" + screen.name + "_ncurses_bytes",
                                    static_cast<int>(ncursesFrame.size()));
      EXPECT_LE(ours.size(), ncursesFrame.size());
    }
  }
}

}  // namespace
