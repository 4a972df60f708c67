// The renderer's bytes for TERM=linux through a model of the Linux VGA
// console's text buffer, built from the facts read back from a real one
// (console_codes(4) and the console test's probe): SGR 90-97 set bold with
// the colour and 30-37 keep it, 22 ends it, 5 and 25 blink; EL, ECH and ED
// fill in normal intensity with the colours and blink. Every cell that
// holds a glyph must get the page's attribute byte, every blank its
// background and blink; the cells that differ in any way are counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fronts/terminal/render/renderer.h"
#include "pc/cp437.h"
#include "pc/vga_palette.h"
#include "scene.h"
#include "support/terminal_entry.h"

namespace {

// A byte in the console's VT100 graphics (the kernel's GRAF_MAP,
// drivers/tty/vt/consolemap.c): arrows and a block at 0x2B-0x30, DEC's set
// at 0x5F-0x7E, the rest as it is.
char32_t InGraphics(char32_t c) {
  constexpr char32_t kLow[] = U"→←↑↓/█";
  constexpr char32_t kHigh[] = U"\u00A0◆▒␉␌␍␊°±░␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·";
  if (c >= 0x2B && c <= 0x30) return kLow[c - 0x2B];
  if (c >= 0x5F && c <= 0x7E) return kHigh[c - 0x5F];
  return c;
}

// The console: cells of character and attribute byte, as at 0xB8000.
class VgaConsole {
 public:
  explicit VgaConsole(int rows = 25, int cols = 80) : rows_(rows), cols_(cols), cells_(rows * cols, {' ', 0x07}) {}

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const char c = bytes[i];
      if (c == '\x1b') {
        i = Escape(bytes, i + 1);
      } else if (c == '\r') {
        col_ = 0, pending_ = false, ++i;
      } else if (c == '\n') {
        row_ = std::min(row_ + 1, rows_ - 1), pending_ = false, ++i;
      } else if (c == '\b') {
        col_ = std::max(col_ - 1, 0), pending_ = false, ++i;
      } else if (c == '\x0e' || c == '\x0f') {
        shifted_ = c == '\x0e', ++i;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        ++i;
      } else {
        const char32_t u = cp437::DecodeUtf8(bytes.data(), i);
        Put(static_cast<std::uint8_t>(cp437::FromUnicode((shifted_ ? g1Graphics_ : g0Graphics_) ? InGraphics(u) : u)));
      }
    }
  }
  std::uint8_t Char(int row, int col) const { return cells_[row * cols_ + col].ch; }
  std::uint8_t Attr(int row, int col) const { return cells_[row * cols_ + col].attr; }

 private:
  struct Cell {
    std::uint8_t ch, attr;
  };

  std::uint8_t Attribute(bool erase) const {
    const int fg = vga::AnsiOfDos(fg_) | (bold_ && !erase ? 8 : 0);
    const int bg = vga::AnsiOfDos(bg_);
    return static_cast<std::uint8_t>((blink_ ? 0x80 : 0) | bg << 4 | fg);
  }
  void Put(std::uint8_t ch) {
    if (pending_) {
      col_ = 0, row_ = std::min(row_ + 1, rows_ - 1), pending_ = false;
    }
    cells_[row_ * cols_ + col_] = {ch, Attribute(false)};
    if (col_ == cols_ - 1) {
      pending_ = true;
    } else {
      ++col_;
    }
  }
  void Erase(int from, int to) {
    for (int k = from; k < to; ++k) cells_[k] = {' ', Attribute(true)};
  }
  void Sgr(int p) {
    if (p == 0) fg_ = 7, bg_ = 0, bold_ = blink_ = false;
    if (p == 1) bold_ = true;
    if (p == 22) bold_ = false;
    if (p == 5) blink_ = true;
    if (p == 25) blink_ = false;
    if (p >= 30 && p <= 37) fg_ = p - 30;
    if (p == 39) fg_ = 7;
    if (p >= 90 && p <= 97) fg_ = p - 90, bold_ = true;
    if (p >= 40 && p <= 47) bg_ = p - 40;
    if (p >= 100 && p <= 107) bg_ = p - 100;
    if (p == 49) bg_ = 0;
  }
  std::size_t Escape(std::string_view b, std::size_t i) {
    if (i + 1 < b.size() && (b[i] == '(' || b[i] == ')')) {
      (b[i] == '(' ? g0Graphics_ : g1Graphics_) = b[i + 1] == '0';
      return i + 2;
    }
    if (i >= b.size() || b[i] != '[') return i + 1;
    ++i;
    const bool dec = i < b.size() && b[i] == '?';
    if (dec) ++i;
    std::vector<int> params{0};
    for (; i < b.size() && (std::isdigit(static_cast<unsigned char>(b[i])) || b[i] == ';'); ++i) {
      if (b[i] == ';') params.push_back(0);
      else params.back() = params.back() * 10 + (b[i] - '0');
    }
    const char final = b[i];
    const int n = std::max(params[0], 1);
    if (!dec) Csi(final, params, n);
    return i + 1;
  }
  void Csi(char final, const std::vector<int>& params, int n) {
    if (final != 'm' && final != 'X' && final != 'K' && final != 'J') pending_ = false;
    switch (final) {
      case 'm': for (int p : params) Sgr(p); break;
      case 'H': row_ = std::max(params[0], 1) - 1, col_ = params.size() > 1 ? std::max(params[1], 1) - 1 : 0; break;
      case 'G': col_ = n - 1; break;
      case 'd': row_ = n - 1; break;
      case 'A': row_ = std::max(row_ - n, 0); break;
      case 'B': row_ = std::min(row_ + n, rows_ - 1); break;
      case 'C': col_ = std::min(col_ + n, cols_ - 1); break;
      case 'D': col_ = std::max(col_ - n, 0); break;
      case 'K': Erase(row_ * cols_ + col_, (row_ + 1) * cols_); break;
      case 'J': Erase(row_ * cols_ + col_, rows_ * cols_); break;
      case 'X': Erase(row_ * cols_ + col_, row_ * cols_ + std::min(col_ + n, cols_)); break;
      default: break;  // the scroll region, modes
    }
  }

  int rows_, cols_;
  std::vector<Cell> cells_;
  int row_ = 0, col_ = 0;
  bool pending_ = false;
  int fg_ = 7, bg_ = 0;  // ANSI order, as SGR gives them
  bool bold_ = false, blink_ = false;
  bool g0Graphics_ = false, g1Graphics_ = false, shifted_ = false;  // ESC ( 0, ESC ) 0, SO
};

bool IsBlank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

struct Count {
  int visible = 0, anyway = 0;
  std::string first;
};

Count Differences(const VgaConsole& console, const scene::Page& page) {
  Count count;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const std::uint8_t want = page.Attr(r, c), got = console.Attr(r, c), ch = page.Char(r, c);
      const bool blank = IsBlank(ch);
      const bool glyphOk = blank ? IsBlank(console.Char(r, c)) : console.Char(r, c) == ch;
      const bool visible = !glyphOk || (blank ? (want & 0xF0) != (got & 0xF0) : want != got);
      count.anyway += want != got || !glyphOk;
      if (visible && count.visible++ == 0) {
        char where[96];
        std::snprintf(where, sizeof where, "(%d,%d) char %02X attr %02X, the console has %02X %02X", r, c, ch, want,
                      console.Char(r, c), got);
        count.first = where;
      }
    }
  }
  return count;
}

TEST(LinuxConsoleColours, EveryGlyphInItsAttributeAndEveryBlankInItsBackground) {
  host::Renderer renderer({terminal_entry::Load("linux")});
  VgaConsole console;
  scene::Page page = scene::Mixed();
  std::mt19937 random(20261220);
  int anyway = 0;
  std::size_t bytes = 0;
  for (int frame = 0; frame < 200; ++frame) {
    const std::string out = renderer.Frame(page.View());
    bytes += out.size();
    console.Feed(out);
    const Count count = Differences(console, page);
    ASSERT_EQ(count.visible, 0) << "frame " << frame << ": " << count.first;
    anyway += count.anyway;
    // Bright and dark, blinking and not, text and blank runs, one after
    // another on a row.
    const int row = static_cast<int>(random() % 25), col = static_cast<int>(random() % 70);
    const auto attr = static_cast<std::uint8_t>(random());
    if (random() % 2) page.Fill(row, col, row, col + static_cast<int>(random() % 10), ' ', attr);
    else page.Text(row, col, "Call", attr);
  }
  std::printf("TERM=linux: 200 frames, %zu bytes; cells that differ in any way, summed over the frames: %d\n", bytes,
              anyway);
}

TEST(LinuxConsoleColours, BrightThenDarkEndsTheBoldAndBlanksKeepTheirIntensity) {
  host::Renderer renderer({terminal_entry::Load("linux")});
  VgaConsole console;
  scene::Page page;
  page.Fill(0, 0, 24, 79, ' ', 0x07);
  page.Text(3, 10, "bright", 0x1F);
  page.Text(3, 16, "dark", 0x10);  // black right after bright white: bold must end
  page.Text(4, 10, "grey", 0x78);
  page.Text(4, 14, "black", 0x70);
  page.Fill(6, 10, 6, 14, ' ', 0x1F);  // five bright blanks: written, not erased
  console.Feed(renderer.Frame(page.View()));
  const Count count = Differences(console, page);
  EXPECT_EQ(count.visible, 0) << count.first;
  EXPECT_EQ(count.anyway, 0);
}

}  // namespace
