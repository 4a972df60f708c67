// The renderer's bytes in a real terminal: written into a tmux pane (whose
// tty still does output processing), the pane shows the PC's screen, its
// colours and its cursor.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/terminal/renderer.h"
#include "pc/bios_video.h"
#include "pc/cp437.h"
#include "pc/memory.h"
#include "scene.h"
#include "support/tmux_session.h"

namespace {

constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};  // by DOS colour

struct PaneCell {
  char32_t ch;
  int fg = -1, bg = -1;  // -1 default
  bool blink = false;
};

// Applies one SGR parameter list as tmux writes it in capture-pane -e.
void ApplySgr(const std::string& params, PaneCell& pen) {
  std::vector<int> p;
  std::stringstream s(params);
  for (std::string item; std::getline(s, item, ';');) p.push_back(item.empty() ? 0 : std::stoi(item));
  if (p.empty()) p.push_back(0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) pen = PaneCell{};
    else if (v == 5) pen.blink = true;
    else if (v == 25) pen.blink = false;
    else if (v >= 30 && v <= 37) pen.fg = v - 30;
    else if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
    else if (v == 39) pen.fg = -1;
    else if (v >= 40 && v <= 47) pen.bg = v - 40;
    else if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
    else if (v == 49) pen.bg = -1;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen.fg : pen.bg) = p[i + 2];
      i += 2;
    }
  }
}

// The pane's rows (capture-pane -e: SGR changes carried across rows) as cells.
std::vector<std::vector<PaneCell>> Cells(const std::vector<std::string>& rows) {
  std::vector<std::vector<PaneCell>> cells;
  PaneCell pen{};
  for (const std::string& row : rows) {
    std::vector<PaneCell>& out = cells.emplace_back();
    for (std::size_t i = 0; i < row.size();) {
      if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
        const std::size_t end = row.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
        if (end == std::string::npos) break;
        if (row[end] == 'm') ApplySgr(row.substr(i + 2, end - i - 2), pen);
        i = end + 1;
        continue;
      }
      PaneCell cell = pen;
      cell.ch = cp437::DecodeUtf8(row.data(), i);
      out.push_back(cell);
    }
  }
  return cells;
}

// Empty when the pane shows the PC's screen: every glyph, the background of
// every cell, foreground and blink of every non-blank one (erased cells
// carry only the background in tmux).
std::string PaneMismatches(tmux::Session& pane) {
  const auto cells = Cells(pane.Capture(true));
  const pc::Segment& memory = pc::Memory(pc::kColourSegment);
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const std::uint8_t ch = memory[static_cast<std::uint16_t>((r * 80 + c) * 2)];
      const std::uint8_t attr = memory[static_cast<std::uint16_t>((r * 80 + c) * 2 + 1)];
      const bool blank = ch == 0 || ch == 0x20 || ch == 0xFF;
      const PaneCell got = r < static_cast<int>(cells.size()) && c < static_cast<int>(cells[r].size())
                               ? cells[r][c]
                               : PaneCell{U'?'};
      const bool ok = (blank ? got.ch == U' ' : got.ch == cp437::kGlyph[ch]) && got.bg == kAnsi[attr >> 4 & 7] &&
                      (blank || (got.fg == kAnsi[attr & 7] + (attr & 8) && got.blink == ((attr & 0x80) != 0)));
      if (!ok && shown++ < 8) {
        out << "(" << r << "," << c << ") char " << int(ch) << " attr " << int(attr) << ": U+" << std::hex
            << static_cast<std::uint32_t>(got.ch) << std::dec << " fg " << got.fg << " bg " << got.bg
            << (got.blink ? " blink" : "") << "\n";
      }
    }
  }
  return out.str();
}

TEST(RenderInTmux, PaneShowsTheScreenAfterManyFrames) {
  headless::Session session;
  host::Renderer renderer;
  pc::Segment& memory = pc::Memory(pc::kColourSegment);
  const scene::Image image = scene::Mixed();
  for (int k = 0; k < 4000; ++k) memory[static_cast<std::uint16_t>(k)] = image[k];
  std::string bytes = renderer.Frame();
  std::mt19937 random(7);
  for (int frame = 0; frame < 60; ++frame) {
    for (int e = 0; e < 6; ++e) {
      const int cell = static_cast<int>(random() % 2000), length = 1 + static_cast<int>(random() % 30);
      const auto attr = static_cast<std::uint8_t>(random());
      const auto ch = static_cast<std::uint8_t>(random() % 3 == 0 ? ' ' : random());
      for (int k = cell; k < std::min(2000, cell + length); ++k) {
        memory[static_cast<std::uint16_t>(2 * k)] = ch;
        memory[static_cast<std::uint16_t>(2 * k + 1)] = attr;
      }
    }
    bios::SetCursorPos(0, static_cast<std::uint8_t>(random() % 25), static_cast<std::uint8_t>(random() % 80));
    bytes += renderer.Frame();
  }
  const std::string file = std::string(TORVA_BINARY_DIR) + "/render_tmux_frames.bin";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);

  tmux::Session pane("sh -c 'cat \"$0\"; exec sleep 600' " + file, "", "xterm-256color");
  const bios::CursorInfo cursor = bios::GetCursor(0);
  const std::string where = std::to_string(cursor.col) + "," + std::to_string(cursor.row);
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Format("#{cursor_x},#{cursor_y}") == where && PaneMismatches(pane).empty(); }))
      << PaneMismatches(pane) << pane.Screen();
  EXPECT_TRUE(pane.CursorVisible());
}

}  // namespace
