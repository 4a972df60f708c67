// A screen image from a file, put on the screen with ScrPutWindow and shown
// through the terminal front's renderer, reads back from a real terminal
// emulator cell for cell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/console/scr.h"
#include "fronts/headless/headless.h"
#include "fronts/terminal/render/renderer.h"
#include "fronts/terminal/render/visible_page.h"
#include "support/vterm_screen.h"
#include "pc/cp437.h"
#include "pc/vga_palette.h"
#include "support/terminal_entry.h"

namespace {

using vga::AnsiOfDos;

TEST(ScreenImageEndToEnd, EveryCellReadsBackFromTheTerminal) {
  headless::Session session;
  // Every character, each in a different attribute from its neighbours.
  std::array<std::uint8_t, 4000> image{};
  for (int i = 0; i < 2000; ++i) {
    image[2 * i] = static_cast<std::uint8_t>(i);
    image[2 * i + 1] = static_cast<std::uint8_t>(i * 37 + i / 256);
  }
  char path[] = "/tmp/screen_image_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, image.data(), image.size()), static_cast<ssize_t>(image.size()));
  close(fd);
  std::array<std::uint8_t, 4000> loaded{};
  const int read = ScrReadWindow(loaded.data(), path);
  std::remove(path);
  ASSERT_EQ(read, 0);

  ScrClear(0, 0, 24, 79);
  ScrPutWindow(loaded.data(), 0, 0, 24, 79, 0, 0);
  ScrSetCur(25, 80, 0);
  host::Renderer renderer({terminal_entry::Xterm16()});
  render_test::VtermScreen term;
  std::vector<std::uint8_t> wrapped;
  term.Feed(renderer.Frame(host::VisiblePage(wrapped)));

  std::ostringstream wrong;
  int mismatches = 0;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const std::uint8_t ch = image[(row * 80 + col) * 2], attr = image[(row * 80 + col) * 2 + 1];
      const render_test::TermCell t = term.Cell(row, col);
      const bool blank = ch == 0x00 || ch == 0x20 || ch == 0xFF;
      const bool glyphOk = blank ? t.ch == 0 || t.ch == U' ' : t.ch == cp437::kGlyph[ch];
      const bool ok = glyphOk && t.fg == AnsiOfDos(attr & 15) && t.bg == AnsiOfDos(attr >> 4 & 7) &&
                      t.blink == ((attr & 0x80) != 0);
      if (!ok && ++mismatches <= 8) {
        wrong << "(" << row << "," << col << ") char " << int(ch) << " attr " << int(attr) << ": U+" << std::hex
              << static_cast<std::uint32_t>(t.ch) << std::dec << " fg " << t.fg << " bg " << t.bg << "\n";
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << wrong.str();
  EXPECT_FALSE(term.CursorVisible());  // ScrSetCur(25, 80) takes it out of sight
}

}  // namespace
