#include "host/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "pc/vga_palette.h"

namespace host {
namespace {

constexpr std::uint8_t kDefault = 0xFF;
constexpr std::uint8_t kBlink = 1, kUnderline = 2, kBold = 4, kReverse = 8;

constexpr int Channel(std::uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

// The colour of a 256-colour index above 15: the 6 x 6 x 6 cube, then the
// grey ramp (the xterm palette every 256-colour terminal shares).
constexpr std::uint32_t RgbOfIndex(int index) {
  if (index >= 232) {
    const auto v = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return static_cast<std::uint32_t>(kLevel[i / 36]) << 16 | static_cast<std::uint32_t>(kLevel[i / 6 % 6]) << 8 |
         static_cast<std::uint32_t>(kLevel[i % 6]);
}

// Each VGA colour (ANSI order) as its nearest index of 16-255, so that it
// looks the same whatever the user's palette for 0-15.
constexpr std::array<std::uint8_t, 16> kCubeOfAnsi = [] {
  std::array<std::uint8_t, 16> cube{};
  for (int a = 0; a < 16; ++a) {
    int best = 16, bestDistance = 1 << 30;
    for (int index = 16; index < 255; ++index) {
      int d = 0;
      for (int shift : {16, 8, 0}) {
        const int delta = Channel(vga::kPaletteOfAnsi[a], shift) - Channel(RgbOfIndex(index), shift);
        d += delta * delta;
      }
      if (d < bestDistance) {
        best = index;
        bestDistance = d;
      }
    }
    cube[a] = static_cast<std::uint8_t>(best);
  }
  return cube;
}();

// Brightness of a DOS colour as a monochrome monitor shows it.
constexpr int Luma(int dos) {
  const std::uint32_t rgb = vga::kPaletteOfAnsi[vga::AnsiOfDos(dos)];
  return 299 * Channel(rgb, 16) + 587 * Channel(rgb, 8) + 114 * Channel(rgb, 0);
}

// What an attribute shows, in DOS colours.
struct Look {
  bool hide;
  int fg, bg;
  bool blink, underline;
};

constexpr Look ColourLook(int a) { return {false, a & 15, a >> 4 & 7, (a & 0x80) != 0, false}; }

// Monochrome meanings: 0x00 invisible, 0x70 reverse, foreground 1 on
// background 0 underlined, bit 3 intensity, bit 7 blink; all else normal.
constexpr Look MonoLook(int a) {
  const bool blink = a & 0x80;
  const int bright = a & 8 ? 15 : 7;
  switch (a & 0x77) {
    case 0x00: return {true, 0, 0, blink, false};
    case 0x70: return {false, 0, 7, blink, false};
    case 0x01: return {false, bright, 0, blink, true};
    default: return {false, bright, 0, blink, false};
  }
}

// A parsed SGR string: bytes before it (a charset switch in some sgr0),
// its parameters, bytes after it.
struct Sgr {
  std::string_view before, params, after;
};

bool ParseSgr(std::string_view s, Sgr& sgr) {
  const std::size_t csi = s.find("\x1b[");
  if (csi == std::string_view::npos) return false;
  std::size_t end = csi + 2;
  while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == ';')) ++end;
  if (end >= s.size() || s[end] != 'm') return false;
  sgr = {s.substr(0, csi), s.substr(csi + 2, end - csi - 2), s.substr(end + 1)};
  return sgr.after.find("\x1b[") == std::string_view::npos;
}

// The pen strings one after another. Where every one is an SGR, as one:
// the parameters of a CSI m apply in order, so the join means the same.
std::string Combine(std::initializer_list<std::string_view> parts) {
  std::string before, params, after, plain;
  bool sgrs = true, first = true;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    plain += part;
    Sgr sgr;
    if (!sgrs || !ParseSgr(part, sgr)) {
      sgrs = false;
      continue;
    }
    before += sgr.before;
    if (!first) params += ';';
    params += sgr.params;
    after += sgr.after;
    first = false;
  }
  if (!sgrs || first) return plain;
  return before + "\x1b[" + params + "m" + after;
}

void Consider(std::string& best, bool& found, const std::string& candidate) {
  if (!found || candidate.size() < best.size()) best = candidate;
  found = true;
}

// n times the one-step string, for short moves.
bool Repeated(const std::string& step, int n, std::string& bytes) {
  if (step.empty() || n > 4) return false;
  bytes.clear();
  for (int k = 0; k < n; ++k) bytes += step;
  return true;
}

}  // namespace

const std::string& Renderer::Expansion::operator()(int p1, int p2) {
  const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p1)) << 32 | static_cast<std::uint32_t>(p2);
  auto it = byValue_.find(key);
  if (it == byValue_.end()) it = byValue_.emplace(key, Expand(cap_, p1, p2)).first;
  return it->second;
}

Renderer::Renderer(RenderOptions options)
    : caps_(std::move(options.terminal)),
      glyphs_(ChooseGlyphs(caps_)),
      cup_(caps_.cup),
      hpa_(caps_.hpa),
      vpa_(caps_.vpa),
      cuf_(caps_.cuf),
      cub_(caps_.cub),
      cuu_(caps_.cuu),
      cud_(caps_.cud),
      ech_(caps_.ech),
      rep_(caps_.rep),
      setaf_(caps_.setaf),
      setab_(caps_.setab),
      setafBright_(caps_.setafBright),
      ss_(caps_.Ss),
      csr_(caps_.csr) {
  const bool colour = caps_.colors >= 8 && !caps_.setaf.empty() && !caps_.setab.empty();
  colours_ = !colour                            ? Colours::None
             : caps_.direct                     ? Colours::Direct
             : caps_.colors >= 256              ? Colours::Cube
             : caps_.colors >= 16 || setafBright_.Present() ? Colours::Sixteen
                                                            : Colours::Eight;
  for (int a = 0; a < 256; ++a) {
    colourPens_[a] = PenOf(a, false);
    monoPens_[a] = PenOf(a, true);
  }
  lineDrawing_ = std::ranges::any_of(glyphs_, [](const GlyphOut& g) { return g.lineDrawing; });
  sgr0LeavesIt_ = !caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) != std::string::npos;
  wrapPending_ = caps_.am && caps_.xenl;
  Sgr rmul;
  rmulOnly_ = ParseSgr(caps_.rmul, rmul) && rmul.params == "24";
}

Renderer::Pen Renderer::PenOf(int attr, bool monoPage) const {
  const Look look = monoPage ? MonoLook(attr) : ColourLook(attr);
  std::uint8_t style = (look.blink ? kBlink : 0) | (look.underline ? kUnderline : 0);
  Pen pen{look.hide, kDefault, kDefault, 0};
  switch (colours_) {
    case Colours::None:
      // A monochrome monitor: the brighter of the two colours is the
      // text's, intensity is bit 3, and text in its own background colour
      // is hidden.
      if (Luma(look.bg) > Luma(look.fg)) style |= kReverse;
      if (look.fg & 8) style |= kBold;
      if (!monoPage && look.fg == look.bg) pen.hide = true;
      break;
    case Colours::Eight:
      pen.fg = static_cast<std::uint8_t>(vga::AnsiOfDos(look.fg & 7));
      pen.bg = static_cast<std::uint8_t>(vga::AnsiOfDos(look.bg));
      if (look.fg & 8) style |= kBold;
      break;
    case Colours::Sixteen:
    case Colours::Direct:
      pen.fg = static_cast<std::uint8_t>(vga::AnsiOfDos(look.fg));
      pen.bg = static_cast<std::uint8_t>(vga::AnsiOfDos(look.bg));
      break;
    case Colours::Cube:
      pen.fg = kCubeOfAnsi[vga::AnsiOfDos(look.fg)];
      pen.bg = kCubeOfAnsi[vga::AnsiOfDos(look.bg)];
      break;
  }
  // What the terminal cannot show, or cannot end again, is left out.
  const bool resets = !caps_.sgr0.empty();
  if (!resets || caps_.blink.empty()) style &= ~kBlink;
  if (!resets || caps_.smul.empty()) style &= ~kUnderline;
  if (!resets || caps_.bold.empty()) style &= ~kBold;
  if (!resets || caps_.rev.empty()) style &= ~kReverse;
  pen.style = style;
  return pen;
}

void Renderer::Resize(int rows, int cols) {
  rows_ = std::max(rows, 1);
  cols_ = std::max(cols, 1);
  Invalidate();
}

void Renderer::Invalidate() { valid_ = false; }

// Before a full repaint: modes a shell or a child may have left on put back
// (insert mode, origin mode, reverse screen, charsets, the scroll region),
// autowrap as the renderer relies on it, default pen, all clear.
std::string Renderer::Prologue() {
  std::string s = caps_.rmir + caps_.resetModes;
  if (csr_.Present()) s += csr_(0, rows_ - 1);
  s += wrapPending_ ? caps_.smam : caps_.rmam;
  const std::string charsets = caps_.enacs + caps_.sgr0;
  s += charsets;
  if (!caps_.resetModes.empty()) {
    // G0 ASCII (ESC ( B) and shifted in (SI), where the strings above do not.
    if (charsets.find("\x1b(B") == std::string::npos) s += "\x1b(B";
    if (charsets.find('\x0f') == std::string::npos) s += '\x0f';
  } else if (lineDrawing_) {
    s += caps_.rmacs;
  }
  s += !caps_.clear.empty() ? caps_.clear : cup_(0, 0) + caps_.ed;
  return s;
}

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
    // From here the terminal shows what shown_ says.
    out_ = Prologue();
    shown_.assign(static_cast<std::size_t>(rows_) * cols_, Cell{});
    pen_ = Cell{};
    penKnown_ = true;
    lineDrawingOn_ = 0;
    // clear homes the cursor; ed alone leaves it where cup put it.
    cursorRow_ = cursorCol_ = 0;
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

std::string Renderer::Notice(const std::vector<std::string>& lines) {
  Invalidate();
  std::string s = Prologue() + caps_.civis;
  const int count = std::min(static_cast<int>(lines.size()), rows_);
  const int top = (rows_ - count) / 2;
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    const int length = std::min(static_cast<int>(line.size()), cols_);
    s += cup_(top + i, (cols_ - length) / 2);
    s.append(line, 0, static_cast<std::size_t>(length));
  }
  return s;
}

void Renderer::Picture(const PageView& page, const PagePlacement& at) {
  const auto& pens = page.mono ? monoPens_ : colourPens_;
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
      // Intensity shows on no blank: a bold blank is a blank.
      const bool blank = pen.hide || ch == 0x00 || ch == 0xFF || ch == ' ';
      want[c] = blank ? Cell{' ', pen.fg, pen.bg, static_cast<std::uint8_t>(pen.style & ~kBold)}
                      : Cell{ch, pen.fg, pen.bg, pen.style};
    }
  }
  // Without a pending wrap, writing the last cell of the screen would
  // scroll it: it stays unwritten unless autowrap can be turned off.
  if (caps_.am && !caps_.xenl && caps_.rmam.empty()) want_.back() = shown_.back();
}

void Renderer::PaintCells() {
  const int n = rows_ * cols_;
  remaining_ = 0;
  for (int i = 0; i < n; ++i) remaining_ += want_[i] != shown_[i];
  if (remaining_ == 0) return;

  // A blank the terminal's erase gives: erase draws no underline or
  // reverse, and fills with the pen's colours only where the terminal has
  // bce (else with its default colours).
  const auto erasable = [this](const Cell& cell) {
    return cell.glyph == ' ' && !(cell.style & (kUnderline | kReverse)) &&
           (caps_.bce || (cell.fg == kDefault && cell.bg == kDefault));
  };
  // Per row, where its closing run of erasable blanks starts; and whether
  // every row below is all that same blank (then erase below ends the frame).
  std::vector<int> trail(rows_);
  std::vector<char> sameBelow(rows_);
  for (int r = rows_ - 1; r >= 0; --r) {
    const Cell& last = want_[r * cols_ + cols_ - 1];
    int x = cols_;
    if (erasable(last)) {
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
    if (erasable(w)) {
      if (remaining_ > 3 && c >= trail[r] && sameBelow[r] && !caps_.ed.empty()) {
        MoveTo(r, c, false);
        SetPen(w);
        out_ += caps_.ed;
        MarkShown(i, n);
        break;
      }
      int end = c, last = c;
      for (; end < cols_ && want_[r * cols_ + end] == w; ++end) {
        if (shown_[r * cols_ + end] != w) last = end;
      }
      const int count = last - c + 1;
      std::string erase;
      if (end == cols_ && count > 5 && !caps_.el.empty()) {
        erase = caps_.el;
        last = cols_ - 1;
      } else if (ech_.Present()) {
        // Erasing leaves the cursor where it was: count a move past the run.
        const std::size_t past = cuf_.Present() ? cuf_(count).size() : static_cast<std::size_t>(count);
        if (ech_(count).size() + past < static_cast<std::size_t>(count)) erase = ech_(count);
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
    if (const int repeated = Repeat(i); repeated > 0) {
      i += repeated - 1;
      continue;
    }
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

void Renderer::Charset(bool lineDrawing) {
  if (!lineDrawing_ || lineDrawingOn_ == static_cast<int>(lineDrawing)) return;
  out_ += lineDrawing ? caps_.smacs : caps_.rmacs;
  lineDrawingOn_ = lineDrawing;
}

void Renderer::Put(int index) {
  const GlyphOut& g = glyphs_[want_[index].glyph];
  Charset(g.lineDrawing);
  out_.append(g.bytes, g.length);
  if (shown_[index] != want_[index]) --remaining_;
  shown_[index] = want_[index];
  ++cursorCol_;  // cols_ after the last column: the wrap is pending
  if (cursorCol_ == cols_ && !wrapPending_) cursorRow_ = cursorCol_ = -1;
}

int Renderer::Repeat(int index) {
  if (!rep_.Present()) return 0;
  const int row = index / cols_, col = index % cols_;
  int end = col + 1;
  while (end < cols_ && want_[row * cols_ + end] == want_[index]) ++end;
  // The last cell of the screen is written alone, where wrapping matters;
  // and a repeat never stops one short of the last column, which libvterm
  // (and the terminals built on it) takes for a pending wrap.
  if ((!wrapPending_ && end == cols_) || end == cols_ - 1) --end;
  const int count = end - col;
  if (count < 2) return 0;
  // rep takes a character of one byte (%c): terminals repeat no other.
  const GlyphOut& g = glyphs_[want_[index].glyph];
  if (g.length != 1) return 0;
  const std::string& bytes = rep_(static_cast<unsigned char>(g.bytes[0]), count);
  if (bytes.empty() || bytes.size() >= static_cast<std::size_t>(count)) return 0;
  Charset(g.lineDrawing);
  out_ += bytes;
  MarkShown(index, index + count);
  cursorCol_ += count;
  if (cursorCol_ == cols_ && !wrapPending_) cursorRow_ = cursorCol_ = -1;
  return count;
}

bool Renderer::WriteThrough(int row, int from, int to, std::string& bytes) const {
  if (!penKnown_ || to - from > 8) return false;
  for (int k = from; k < to; ++k) {
    const Cell& cell = shown_[row * cols_ + k];
    const bool samePen = cell.style == pen_.style || (cell.glyph == ' ' && cell.style == (pen_.style & ~kBold));
    if (cell.fg != pen_.fg || cell.bg != pen_.bg || !samePen) return false;
    const GlyphOut& g = glyphs_[cell.glyph];
    if (lineDrawing_ && lineDrawingOn_ != static_cast<int>(g.lineDrawing)) return false;
    bytes.append(g.bytes, g.length);
  }
  return true;
}

bool Renderer::Horizontal(int row, int from, int to, std::string& best) {
  best.clear();
  if (to == from) return true;
  bool found = false;
  std::string candidate;
  if (hpa_.Present()) Consider(best, found, hpa_(to));
  if (to > from) {
    if (cuf_.Present()) Consider(best, found, cuf_(to - from));
    if (Repeated(caps_.cuf1, to - from, candidate)) Consider(best, found, candidate);
    candidate.clear();
    if (WriteThrough(row, from, to, candidate)) Consider(best, found, candidate);
  } else {
    if (cub_.Present()) Consider(best, found, cub_(from - to));
    if (Repeated(caps_.cub1, from - to, candidate)) Consider(best, found, candidate);
  }
  return found;
}

bool Renderer::Down(int count, bool afterReturn, std::string& best) {
  best.clear();
  if (count == 0) return true;
  bool found = false;
  std::string candidate;
  if (cud_.Present()) Consider(best, found, cud_(count));
  // A line feed keeps the column only without output processing, so it
  // goes after a carriage return, where either way it lands in column 0.
  if ((afterReturn || caps_.cud1 != "\n") && Repeated(caps_.cud1, count, candidate)) Consider(best, found, candidate);
  return found;
}

bool Renderer::Up(int count, std::string& best) {
  best.clear();
  bool found = false;
  std::string candidate;
  if (cuu_.Present()) Consider(best, found, cuu_(count));
  if (Repeated(caps_.cuu1, count, candidate)) Consider(best, found, candidate);
  return found;
}

void Renderer::MoveTo(int row, int col, bool forWrite) {
  if (row == cursorRow_ && col == cursorCol_) return;
  std::string best = cup_(row, col);
  bool found = true;
  if (row == 0 && col == 0 && !caps_.home.empty()) Consider(best, found, caps_.home);
  if (cursorRow_ >= 0) {
    const bool pending = cursorCol_ == cols_;
    const int down = row - cursorRow_;
    std::string vertical, horizontal;
    if (!pending) {
      const bool moved = down > 0 ? Down(down, false, vertical) : down < 0 ? Up(-down, vertical) : true;
      if (moved && Horizontal(row, cursorCol_, col, horizontal)) Consider(best, found, vertical + horizontal);
      if (down != 0 && vpa_.Present() && Horizontal(row, cursorCol_, col, horizontal))
        Consider(best, found, vpa_(row) + horizontal);
    }
    if (!caps_.cr.empty()) {
      const bool moved = down > 0 ? Down(down, true, vertical) : down < 0 ? Up(-down, vertical) : true;
      if (moved && Horizontal(row, 0, col, horizontal)) Consider(best, found, caps_.cr + vertical + horizontal);
    }
    if (pending && down == 1 && (col > 0 || forWrite)) {
      std::string through;
      if (WriteThrough(row, 0, col, through)) Consider(best, found, through);
    }
  }
  out_ += best;
  cursorRow_ = row;
  cursorCol_ = col;
}

const std::string& Renderer::ForegroundString(std::uint8_t colour) {
  if (colours_ == Colours::Direct) return setaf_(static_cast<int>(vga::kPaletteOfAnsi[colour]));
  if (colour >= 8 && colour < 16 && setafBright_.Present()) return setafBright_(colour - 8);
  return setaf_(colour);
}

const std::string& Renderer::BackgroundString(std::uint8_t colour) {
  return setab_(colours_ == Colours::Direct ? static_cast<int>(vga::kPaletteOfAnsi[colour]) : colour);
}

void Renderer::SetPen(const Cell& pen) {
  if (penKnown_ && pen.fg == pen_.fg && pen.bg == pen_.bg && pen.style == pen_.style) return;
  // A blank looks the same in the bold pen: keep it rather than reset.
  if (penKnown_ && pen.glyph == ' ' && pen.fg == pen_.fg && pen.bg == pen_.bg && pen.style == (pen_.style & ~kBold))
    return;
  const auto styles = [this](std::uint8_t bits) {
    return std::string(bits & kBlink ? caps_.blink : "") + (bits & kBold ? caps_.bold : "") +
           (bits & kUnderline ? caps_.smul : "") + (bits & kReverse ? caps_.rev : "");
  };
  // From the reset state.
  const std::string fg = pen.fg != kDefault ? ForegroundString(pen.fg) : std::string();
  const std::string bg = pen.bg != kDefault ? BackgroundString(pen.bg) : std::string();
  std::string bytes = Combine({caps_.sgr0.empty() ? caps_.op : caps_.sgr0, fg, bg, styles(pen.style)});
  // From the pen as it is, where what goes off has a string of its own: an
  // underline with SGR 24, default colours with op.
  const std::uint8_t off = penKnown_ ? static_cast<std::uint8_t>(pen_.style & ~pen.style) : 0xFF;
  const bool toDefault = (pen.fg == kDefault && pen_.fg != kDefault) || (pen.bg == kDefault && pen_.bg != kDefault);
  if (penKnown_ && (off & ~kUnderline) == 0 && (!(off & kUnderline) || rmulOnly_) && (!toDefault || !caps_.op.empty())) {
    const std::string change = Combine({off & kUnderline ? caps_.rmul : "", toDefault ? caps_.op : "",
                                        pen.fg != pen_.fg || toDefault ? fg : "",
                                        pen.bg != pen_.bg || toDefault ? bg : "",
                                        styles(static_cast<std::uint8_t>(pen.style & ~pen_.style))});
    if (change.size() <= bytes.size()) {
      out_ += change;
      pen_ = pen;
      return;
    }
  }
  out_ += bytes;
  if (sgr0LeavesIt_ && !caps_.sgr0.empty()) lineDrawingOn_ = 0;
  pen_ = pen;
  penKnown_ = true;
}

void Renderer::PlaceCursor(int row, int col, CursorShape shape) {
  if (shape == CursorShape::Hidden) {
    if (cursorVisible_ != 0) out_ += caps_.civis;
    cursorVisible_ = 0;
    return;
  }
  MoveTo(row, col, false);
  const bool newShape = cursorShape_ != static_cast<int>(shape);
  if (ss_.Present()) {
    // DECSCUSR: 4 a steady underline, 2 a steady block.
    if (newShape) out_ += ss_(shape == CursorShape::Underline ? 4 : 2);
    if (cursorVisible_ != 1) out_ += caps_.cnorm;
  } else if (newShape || cursorVisible_ != 1) {
    // The terminal's own forms: normal is its underline, very visible its
    // block (on the Linux console, CSI ? n c); from hidden, normal first.
    const bool block = shape == CursorShape::Block && !caps_.cvvis.empty();
    if (!block || cursorVisible_ != 1) out_ += caps_.cnorm;
    if (block) out_ += caps_.cvvis;
  }
  cursorShape_ = static_cast<int>(shape);
  cursorVisible_ = 1;
}

}  // namespace host
