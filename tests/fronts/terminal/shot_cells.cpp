#include "shot_cells.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "pc/vga_palette.h"

namespace shot_cells {
namespace {

int Channel(std::uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

int Distance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
  return most;
}

bool Near(std::uint32_t a, std::uint32_t b) { return Distance(a, b) <= kTolerance; }

std::uint32_t MostCommon(const std::vector<std::uint32_t>& pixels) {
  std::map<std::uint32_t, int> count;
  for (std::uint32_t p : pixels) ++count[p];
  return std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

std::string Hex(std::uint32_t rgb) {
  char s[8];
  std::snprintf(s, sizeof s, "#%06X", rgb);
  return s;
}

struct Cell {
  std::vector<std::uint32_t> shown, reference;
};

Cell Pixels(const xterm::Picture& shot, const xterm::Picture& reference, const Grid& grid, int row, int col) {
  Cell cell;
  for (int y = grid.y + row * grid.cellHeight; y < grid.y + (row + 1) * grid.cellHeight; ++y)
    for (int x = grid.x + col * grid.cellWidth; x < grid.x + (col + 1) * grid.cellWidth; ++x) {
      cell.shown.push_back(shot.At(x, y));
      cell.reference.push_back(reference.At(x, y));
    }
  return cell;
}

// How far a pixel lies from `from` towards `to`, 0 to 1.
double Coverage(std::uint32_t p, std::uint32_t from, std::uint32_t to) {
  double along = 0, length = 0;
  for (int shift : {0, 8, 16}) {
    const int d = Channel(to, shift) - Channel(from, shift);
    along += static_cast<double>(d) * (Channel(p, shift) - Channel(from, shift));
    length += static_cast<double>(d) * d;
  }
  return length == 0 ? 0 : std::clamp(along / length, 0.0, 1.0);
}

std::uint32_t Mix(std::uint32_t from, std::uint32_t to, double coverage) {
  std::uint32_t rgb = 0;
  for (int shift : {16, 8, 0}) {
    const double c = Channel(from, shift) + coverage * (Channel(to, shift) - Channel(from, shift));
    rgb = rgb << 8 | static_cast<std::uint32_t>(c + 0.5);
  }
  return rgb;
}

// The reference's colours: its background, the most common, and its
// foreground, the most common of the pixels well away from that.
struct Ink {
  std::uint32_t background, foreground;
};
Ink ReferenceInk(const xterm::Picture& reference, const Grid& grid) {
  std::vector<std::uint32_t> all, away;
  for (int y = grid.y; y < grid.y + 25 * grid.cellHeight; ++y)
    for (int x = grid.x; x < grid.x + 80 * grid.cellWidth; ++x) all.push_back(reference.At(x, y));
  const std::uint32_t background = MostCommon(all);
  for (std::uint32_t p : all)
    if (Distance(p, background) > 2 * kTolerance) away.push_back(p);
  return {background, away.empty() ? background : MostCommon(away)};
}

}  // namespace

bool FindGrid(const xterm::Picture& shot, Grid& grid, std::string& why) {
  const std::uint32_t colour = MostCommon(shot.rgb);
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) == colour) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  const int width = right - left + 1, height = bottom - top + 1;
  if (width % 80 != 0 || height % 25 != 0) {
    why = "the blanks in " + Hex(colour) + " fill " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels at (" + std::to_string(left) + "," + std::to_string(top) + "), not 80 x 25 cells";
    return false;
  }
  grid = {left, top, width / 80, height / 25};
  return true;
}

std::uint32_t Middle(const xterm::Picture& shot, const Grid& grid, int row, int col) {
  return shot.At(grid.x + col * grid.cellWidth + grid.cellWidth / 2, grid.y + row * grid.cellHeight + grid.cellHeight / 2);
}

namespace {

// One cell against one reference's picture of it.
struct CellCheck {
  bool wrong = false, glyph = false, colour = false;
  int astray = 0;
  std::uint32_t shownFg = 0, shownBg = 0;
};
CellCheck Check(const Cell& cell, const Ink& ink, std::uint32_t fg, std::uint32_t bg, int allowed) {
  // Each pixel as much of the foreground as the reference's pixel has of
  // its own (shades some terminals draw as a blend, anti-aliased edges).
  std::vector<double> coverage;
  int bad = 0;
  for (std::size_t i = 0; i < cell.shown.size(); ++i) {
    coverage.push_back(Coverage(cell.reference[i], ink.background, ink.foreground));
    bad += Distance(cell.shown[i], Mix(bg, fg, coverage.back())) > kTolerance;
  }
  CellCheck check;
  if (bad <= allowed) return check;
  // Wrong: in the colours, where the ground or the glyph's ink is not the
  // VGA's, and in the glyph, where the shown pixels cover other places.
  check.wrong = true;
  std::vector<std::uint32_t> ground, inked;
  for (std::size_t i = 0; i < cell.shown.size(); ++i)
    if (coverage[i] < 0.25) ground.push_back(cell.shown[i]);
  check.shownBg = ground.empty() ? bg : MostCommon(ground);
  for (std::uint32_t p : cell.shown)
    if (Distance(p, check.shownBg) > 2 * kTolerance) inked.push_back(p);
  check.shownFg = inked.empty() ? fg : MostCommon(inked);
  const bool unlike = check.shownFg != check.shownBg;
  for (std::size_t i = 0; i < cell.shown.size(); ++i)
    check.astray += std::abs(Coverage(cell.shown[i], unlike ? check.shownBg : bg, unlike ? check.shownFg : fg) -
                             coverage[i]) > 0.5;
  check.glyph = check.astray > allowed;
  check.colour = !Near(check.shownBg, bg) || !Near(check.shownFg, fg) || !check.glyph;
  return check;
}

}  // namespace

Verdict Judge(const xterm::Picture& shot, const References& references, const Grid& grid, const std::uint8_t* cells,
              int skipRow, int skipCol) {
  const Ink ink = ReferenceInk(references.together, grid);
  const int area = grid.cellWidth * grid.cellHeight, allowed = std::max(2, area / 16);
  Verdict verdict;
  std::ostringstream first;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      if (row == skipRow && col == skipCol) continue;
      const std::uint8_t attr = cells[(row * 80 + col) * 2 + 1];
      const std::uint32_t fg = vga::kPalette[attr & 15], bg = vga::kPalette[attr >> 4 & 7];
      const CellCheck check = Check(Pixels(shot, references.together, grid, row, col), ink, fg, bg, allowed);
      if (!check.wrong || !Check(Pixels(shot, references.alone, grid, row, col), ink, fg, bg, allowed).wrong) continue;
      verdict.glyphs += check.glyph;
      verdict.colours += check.colour;
      if (verdict.cells++ < 6)
        first << "(" << row << "," << col << ") char " << int(cells[(row * 80 + col) * 2]) << " attr " << int(attr) << ": "
              << (check.glyph ? std::to_string(check.astray) + " pixels unlike the glyph; " : "") << "shown "
              << Hex(check.shownFg) << " on " << Hex(check.shownBg) << ", VGA " << Hex(fg) << " on " << Hex(bg) << "\n";
    }
  }
  verdict.first = first.str();
  return verdict;
}

}  // namespace shot_cells
