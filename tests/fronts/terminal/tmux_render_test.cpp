// The renderer's bytes in a real terminal: written into a tmux pane (whose
// tty still does output processing), the pane shows the page, its colours
// and its cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "fronts/terminal/caps/manual_facts.h"
#include "fronts/terminal/render/renderer.h"
#include "pc/cp437.h"
#include "pc/vga_palette.h"
#include "scene.h"
#include "support/tmux_capture.h"
#include "support/tmux_session.h"
#include "support/terminal_entry.h"

namespace {

using vga::AnsiOfDos;

// Empty when the pane shows the page: every glyph, the background of every
// cell, foreground and blink of every non-blank one (erased cells carry only
// the background in tmux).
std::string PaneMismatches(tmux::Session& pane, const scene::Page& page) {
  const auto cells = tmux::ParseCapture(pane.Capture(true));
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const std::uint8_t ch = page.Char(r, c), attr = page.Attr(r, c);
      const bool blank = ch == 0 || ch == 0x20 || ch == 0xFF;
      const tmux::PaneCell got = r < static_cast<int>(cells.size()) && c < static_cast<int>(cells[r].size())
                                     ? cells[r][c]
                                     : tmux::PaneCell{U'?'};
      const bool ok = (blank ? got.ch == U' ' : got.ch == cp437::kGlyph[ch]) && got.bg == AnsiOfDos(attr >> 4 & 7) &&
                      (blank || (got.fg == AnsiOfDos(attr & 15) && got.blink == ((attr & 0x80) != 0)));
      if (!ok && shown++ < 8) {
        out << "(" << r << "," << c << ") char " << int(ch) << " attr " << int(attr) << ": U+" << std::hex
            << static_cast<std::uint32_t>(got.ch) << std::dec << " fg " << got.fg << " bg " << got.bg
            << (got.blink ? " blink" : "") << "\n";
      }
    }
  }
  return out.str();
}

TEST(RenderInTmux, PaneShowsThePageAfterManyFrames) {
  // xterm's entry, as the front takes it where the terminal has not named
  // itself xterm: it repeats no glyph of more than one byte, which tmux
  // would not repeat.
  host::Capabilities caps = terminal_entry::Xterm16();
  host::Renderer renderer({caps});
  scene::Page page = scene::Mixed();
  page.cursor.shape = host::CursorShape::Underline;
  std::string bytes = renderer.Frame(page.View());
  std::mt19937 random(7);
  for (int frame = 0; frame < 60; ++frame) {
    for (int e = 0; e < 6; ++e) {
      const int cell = static_cast<int>(random() % 2000), length = 1 + static_cast<int>(random() % 30);
      const auto attr = static_cast<std::uint8_t>(random());
      const auto ch = static_cast<std::uint8_t>(random() % 3 == 0 ? ' ' : random());
      for (int k = cell; k < std::min(2000, cell + length); ++k) page.Put(k / 80, k % 80, ch, attr);
    }
    page.cursor.row = static_cast<int>(random() % 25);
    page.cursor.col = static_cast<int>(random() % 80);
    bytes += renderer.Frame(page.View());
  }
  const std::string file = std::string(TORVA_BINARY_DIR) + "/render_tmux_frames.bin";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);

  tmux::Session pane("sh -c 'cat \"$0\"; exec sleep 600' " + file, "", "xterm-256color");
  const std::string where = std::to_string(page.cursor.col) + "," + std::to_string(page.cursor.row);
  ASSERT_TRUE(pane.WaitFor([&] {
    return pane.Format("#{cursor_x},#{cursor_y}") == where && PaneMismatches(pane, page).empty();
  })) << PaneMismatches(pane, page) << pane.Screen();
  EXPECT_TRUE(pane.CursorVisible());
}

}  // namespace
