#include "support/tmux_capture.h"

#include <sstream>

#include "pc/cp437.h"
#include "support/dos_colours.h"

namespace tmux {
namespace {

// What tmux draws for the line-drawing set's 0x60-0x7E (its tty-acs.c);
// capture-pane -e writes those cells between SO and SI as the set's bytes.
constexpr char32_t kTmuxLineDrawing[] = U"◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·";

char32_t InLineDrawing(char32_t c) { return c >= 0x60 && c <= 0x7E ? kTmuxLineDrawing[c - 0x60] : c; }

// Applies one SGR parameter list as tmux writes it.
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
    else if (dos_colours::ApplyAnsiColour(v, pen.fg, pen.bg)) continue;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      const int index = p[i + 2];
      (v == 38 ? pen.fg : pen.bg) = index < 16 ? index : dos_colours::NearestAnsi(dos_colours::RgbOf256(index));
      i += 2;
    }
  }
}

}  // namespace

std::vector<std::vector<PaneCell>> ParseCapture(const std::vector<std::string>& rows) {
  std::vector<std::vector<PaneCell>> cells;
  PaneCell pen{};
  bool lineDrawing = false;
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
      if (row[i] == '\x0e' || row[i] == '\x0f') {
        lineDrawing = row[i++] == '\x0e';
        continue;
      }
      PaneCell cell = pen;
      cell.ch = cp437::DecodeUtf8(row.data(), i);
      if (lineDrawing) cell.ch = InLineDrawing(cell.ch);
      out.push_back(cell);
    }
  }
  return cells;
}

}  // namespace tmux
