#include "host/terminal/renderer.h"

#include <algorithm>
#include <array>

#include "pc/cp437.h"

namespace host {
namespace {

constexpr std::uint8_t kDefault = 0xFF;
constexpr std::uint8_t kBlink = 1, kUnderline = 2;

// DOS colour number to ANSI: blue and red, cyan and brown trade places.
constexpr std::array<std::uint8_t, 8> kAnsiOfDos = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA palette in ANSI order.
constexpr std::array<std::uint32_t, 16> kVgaOfAnsi = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

// The pen of every attribute. A glyph of ' ' in a pen hides the character
// (mono invisible); 0 shows it.
struct Pen {
  std::uint8_t glyph, fg, bg, style;
};

constexpr std::array<Pen, 256> MakeColourPens() {
  std::array<Pen, 256> pens{};
  for (int a = 0; a < 256; ++a) {
    pens[a] = {0, static_cast<std::uint8_t>(kAnsiOfDos[a & 7] + (a & 8)), kAnsiOfDos[a >> 4 & 7],
               static_cast<std::uint8_t>(a & 0x80 ? kBlink : 0)};
  }
  return pens;
}

// Monochrome meanings: 0x00 invisible, 0x70 reverse, foreground 1 on
// background 0 underlined, bit 3 intensity, bit 7 blink; all else normal.
constexpr std::array<Pen, 256> MakeMonoPens() {
  std::array<Pen, 256> pens{};
  for (int a = 0; a < 256; ++a) {
    const std::uint8_t blink = a & 0x80 ? kBlink : 0;
    const std::uint8_t bright = a & 8 ? 15 : 7;
    switch (a & 0x77) {
      case 0x00: pens[a] = {' ', 0, 0, blink}; break;
      case 0x70: pens[a] = {0, 0, 7, blink}; break;
      case 0x01: pens[a] = {0, bright, 0, static_cast<std::uint8_t>(blink | kUnderline)}; break;
      default: pens[a] = {0, bright, 0, blink}; break;
    }
  }
  return pens;
}
constexpr std::array<Pen, 256> kColourPens = MakeColourPens();
constexpr std::array<Pen, 256> kMonoPens = MakeMonoPens();

void AppendNumber(std::string& s, int n) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0) s += digits[--k];
}

// CSI n final, with the parameter left out where it is 1 (the default).
std::string Csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(s, n);
  s += final;
  return s;
}

// An absolute position parameter (0-based in, 1-based out, empty for 1).
void AppendPosition(std::string& s, int zeroBased) {
  if (zeroBased > 0) AppendNumber(s, zeroBased + 1);
}

std::string Cup(int row, int col) {
  std::string s = "\x1b[";
  AppendPosition(s, row);
  if (col > 0) {
    s += ';';
    AppendPosition(s, col);
  }
  s += 'H';
  return s;
}

void Consider(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

Renderer::Renderer(RenderOptions options) : options_(options) {}

void Renderer::Resize(int rows, int cols) {
  rows_ = std::max(rows, 1);
  cols_ = std::max(cols, 1);
  Invalidate();
}

void Renderer::Invalidate() { valid_ = false; }

std::string Renderer::Frame(const PageView& page, const PagePlacement& at) {
  // Most frames find nothing changed: compare the cells as given before
  // building the picture.
  const std::array<int, 9> key = {page.rows,       page.cols,       page.mono,
                                  page.cursor.row, page.cursor.col, static_cast<int>(page.cursor.shape),
                                  at.top,          at.left,         at.firstRow};
  const auto cells = page.cells.first(static_cast<std::size_t>(page.rows) * page.cols * 2);
  if (valid_ && key == key_ && std::ranges::equal(raw_, cells)) return {};
  key_ = key;
  raw_.assign(cells.begin(), cells.end());

  out_.clear();
  if (!valid_) {
    // Autowrap on (runs write through line ends), default pen, all clear:
    // from here the terminal shows what shown_ says.
    out_ = "\x1b[?7h\x1b[m\x1b[2J";
    shown_.assign(static_cast<std::size_t>(rows_) * cols_, Cell{});
    pen_ = Cell{};
    penKnown_ = true;
    cursorRow_ = cursorCol_ = -1;
    cursorVisible_ = cursorShape_ = -1;
    valid_ = true;
  }
  Picture(page, at);
  PaintCells();
  const PageCursor& cursor = page.cursor;
  const int row = cursor.row - at.firstRow + at.top, col = cursor.col + at.left;
  const bool onPage = cursor.row >= at.firstRow && cursor.row < page.rows && cursor.col < page.cols;
  const bool onScreen = onPage && row >= 0 && row < rows_ && col >= 0 && col < cols_;
  PlaceCursor(row, col, onScreen ? cursor.shape : CursorShape::Hidden);
  return out_;
}

void Renderer::Picture(const PageView& page, const PagePlacement& at) {
  const auto& pens = page.mono ? kMonoPens : kColourPens;
  want_.assign(static_cast<std::size_t>(rows_) * cols_, Cell{});
  // The terminal cells [top, bottom) x [left, right) show the page.
  const int top = std::max(at.top, at.top - at.firstRow), left = std::max(at.left, 0);
  const int bottom = std::min(rows_, at.top + page.rows - at.firstRow), right = std::min(cols_, at.left + page.cols);
  for (int r = std::max(top, 0); r < bottom; ++r) {
    Cell* want = &want_[static_cast<std::size_t>(r) * cols_];
    const std::uint8_t* cell = &page.cells[(static_cast<std::size_t>(r - at.top + at.firstRow) * page.cols +
                                            (left - at.left)) * 2];
    for (int c = left; c < right; ++c, cell += 2) {
      const std::uint8_t ch = cell[0];
      const Pen& pen = pens[cell[1]];
      const bool blank = pen.glyph != 0 || ch == 0x00 || ch == 0xFF;
      want[c] = Cell{blank ? std::uint8_t{' '} : ch, pen.fg, pen.bg, pen.style};
    }
  }
}

namespace {
// A blank the terminal's erase gives: erase fills with the pen's colours
// but draws no underline.
template <typename C>
bool Erasable(const C& cell) {
  return cell.glyph == ' ' && !(cell.style & kUnderline);
}
}  // namespace

void Renderer::PaintCells() {
  const int n = rows_ * cols_;
  remaining_ = 0;
  for (int i = 0; i < n; ++i) remaining_ += want_[i] != shown_[i];
  if (remaining_ == 0) return;

  // Per row, where its closing run of erasable blanks starts; and whether
  // every row below is all that same blank (then erase below ends the frame).
  std::vector<int> trail(rows_);
  std::vector<char> sameBelow(rows_);
  for (int r = rows_ - 1; r >= 0; --r) {
    const Cell& last = want_[r * cols_ + cols_ - 1];
    int x = cols_;
    if (Erasable(last)) {
      x = cols_ - 1;
      while (x > 0 && want_[r * cols_ + x - 1] == last) --x;
    }
    trail[r] = x;
    sameBelow[r] = r == rows_ - 1 ||
                   (sameBelow[r + 1] && trail[r + 1] == 0 && want_[(r + 1) * cols_] == last);
  }

  for (int i = 0; i < n && remaining_ > 0; ++i) {
    if (want_[i] == shown_[i]) continue;
    const int r = i / cols_, c = i % cols_;
    const Cell w = want_[i];
    if (Erasable(w)) {
      if (remaining_ > 3 && c >= trail[r] && sameBelow[r]) {
        MoveTo(r, c, false);
        SetPen(w);
        out_ += "\x1b[J";
        MarkShown(i, n);
        break;
      }
      int end = c, last = c;
      for (; end < cols_ && want_[r * cols_ + end] == w; ++end) {
        if (shown_[r * cols_ + end] != w) last = end;
      }
      const int count = last - c + 1;
      std::string erase;
      if (end == cols_ && count > 5) {
        erase = "\x1b[K";
        last = cols_ - 1;
      } else if (Csi(count, 'X').size() + Csi(count, 'C').size() < static_cast<std::size_t>(count)) {
        erase = Csi(count, 'X');
      }
      if (!erase.empty()) {
        MoveTo(r, c, false);
        SetPen(w);
        out_ += erase;
        MarkShown(i, r * cols_ + last + 1);
        i = r * cols_ + last;
        continue;
      }
    }
    MoveTo(r, c, true);
    SetPen(w);
    Put(i);
  }
}

void Renderer::MarkShown(int from, int to) {
  for (int k = from; k < to; ++k) {
    if (shown_[k] != want_[k]) {
      shown_[k] = want_[k];
      --remaining_;
    }
  }
}

void Renderer::Put(int index) {
  const cp437::Utf8& u = cp437::kGlyphUtf8[want_[index].glyph];
  out_.append(u.bytes, u.length);
  if (shown_[index] != want_[index]) --remaining_;
  shown_[index] = want_[index];
  ++cursorCol_;  // cols_ after the last column: the wrap is pending
}

bool Renderer::WriteThrough(int row, int from, int to, std::string& bytes) const {
  if (!penKnown_ || to - from > 8) return false;
  for (int k = from; k < to; ++k) {
    const Cell& cell = shown_[row * cols_ + k];
    if (cell.fg != pen_.fg || cell.bg != pen_.bg || cell.style != pen_.style) return false;
    const cp437::Utf8& u = cp437::kGlyphUtf8[cell.glyph];
    bytes.append(u.bytes, u.length);
  }
  return true;
}

std::string Renderer::Horizontal(int row, int from, int to) const {
  if (to == from) return {};
  std::string best = "\x1b[";
  AppendPosition(best, to);
  best += 'G';
  if (to > from) {
    Consider(best, Csi(to - from, 'C'));
    std::string through;
    if (WriteThrough(row, from, to, through)) Consider(best, std::move(through));
  } else {
    if (from - to <= 3) Consider(best, std::string(from - to, '\b'));
    Consider(best, Csi(from - to, 'D'));
  }
  return best;
}

void Renderer::MoveTo(int row, int col, bool forWrite) {
  if (row == cursorRow_ && col == cursorCol_) return;
  std::string best = Cup(row, col);
  if (cursorRow_ >= 0) {
    const bool pending = cursorCol_ == cols_;
    const int down = row - cursorRow_;
    if (!pending) {
      std::string relative = down > 0 ? Csi(down, 'B') : down < 0 ? Csi(-down, 'A') : std::string();
      Consider(best, relative + Horizontal(row, cursorCol_, col));
    }
    // A line feed keeps the column only without output processing, so it
    // goes after a carriage return, where either way it lands in column 0.
    std::string fromLeft = "\r";
    if (down > 0) {
      fromLeft += down <= 3 ? std::string(down, '\n') : Csi(down, 'B');
    } else if (down < 0) {
      fromLeft += Csi(-down, 'A');
    }
    Consider(best, fromLeft + Horizontal(row, 0, col));
    if (pending && down == 1 && (col > 0 || forWrite)) {
      std::string through;
      if (WriteThrough(row, 0, col, through)) Consider(best, std::move(through));
    }
  }
  out_ += best;
  cursorRow_ = row;
  cursorCol_ = col;
}

void Renderer::SetPen(const Cell& pen) {
  if (penKnown_ && pen.fg == pen_.fg && pen.bg == pen_.bg && pen.style == pen_.style) return;
  // Each parameter with a ';' before it.
  auto colour = [&](std::string& s, std::uint8_t index, bool foreground) {
    s += ';';
    if (index == kDefault) {
      s += foreground ? "39" : "49";
    } else if (options_.truecolor) {
      s += foreground ? "38;2;" : "48;2;";
      const std::uint32_t rgb = kVgaOfAnsi[index];
      AppendNumber(s, static_cast<int>(rgb >> 16));
      s += ';';
      AppendNumber(s, static_cast<int>(rgb >> 8 & 0xFF));
      s += ';';
      AppendNumber(s, static_cast<int>(rgb & 0xFF));
    } else if (index < 8) {
      s += foreground ? '3' : '4';
      s += static_cast<char>('0' + index);
    } else {
      s += foreground ? "9" : "10";
      s += static_cast<char>('0' + index - 8);
    }
  };
  // From the reset state; the empty first parameter is the 0 that resets.
  std::string reset;
  if (pen.fg != kDefault) colour(reset, pen.fg, true);
  if (pen.bg != kDefault) colour(reset, pen.bg, false);
  if (pen.style & kBlink) reset += ";5";
  if (pen.style & kUnderline) reset += ";4";
  std::string params = reset;
  if (penKnown_) {
    std::string change;
    if (pen.fg != pen_.fg) colour(change, pen.fg, true);
    if (pen.bg != pen_.bg) colour(change, pen.bg, false);
    if ((pen.style ^ pen_.style) & kBlink) change += pen.style & kBlink ? ";5" : ";25";
    if ((pen.style ^ pen_.style) & kUnderline) change += pen.style & kUnderline ? ";4" : ";24";
    change.erase(0, 1);
    if (change.size() <= params.size()) params = std::move(change);
  }
  out_ += "\x1b[";
  out_ += params;
  out_ += 'm';
  pen_ = pen;
  penKnown_ = true;
}

void Renderer::PlaceCursor(int row, int col, CursorShape shape) {
  if (shape == CursorShape::Hidden) {
    if (cursorVisible_ != 0) out_ += "\x1b[?25l";
    cursorVisible_ = 0;
    return;
  }
  MoveTo(row, col, false);
  if (cursorShape_ != static_cast<int>(shape)) out_ += shape == CursorShape::Underline ? "\x1b[4 q" : "\x1b[2 q";
  if (cursorVisible_ != 1) out_ += "\x1b[?25h";
  cursorShape_ = static_cast<int>(shape);
  cursorVisible_ = 1;
}

}  // namespace host
