#include "fronts/terminal/render/renderer.h"

#include <algorithm>

namespace host {
namespace {

// Erasing below takes a move to its start and ed: where three changed cells
// or fewer are left, writing them costs no more.
constexpr int kFewestCellsToEraseBelow = 4;

// el leaves the cursor where it was, so what comes next pays a move on top
// of el's own bytes: five blanks or fewer are as cheap written.
constexpr int kFewestBlanksToEraseLine = 6;

// The most cells kept beyond the page's own: room for the largest text
// page (132 x 60) moved about by a row or a few columns. A page moved
// further is painted afresh on a cleared terminal.
constexpr long kMostKeptCells = 2L * 132 * 60;

// Where the terminal's cells keep a blank's intensity (the Linux console's
// buffer) and erases give normal intensity, a run of bold blanks is written
// as blanks, for the exact cells, unless erasing it saves more than this.
// The difference does not show: intensity shows on no blank.
constexpr std::size_t kMostBytesForExactBlanks = 4;

// The pens' own reset: sgr0 without the switch out of the line-drawing set
// that some entries add (xterm's ESC ( B, screen's SI). The renderer keeps
// track of the set itself, and a pen change then leaves it as it was.
Capabilities PensOnly(Capabilities caps) {
  const std::string rmacs = Expand(caps.rmacs);
  if (const std::size_t at = caps.sgr0.find(rmacs); !rmacs.empty() && at != std::string::npos)
    caps.sgr0.erase(at, rmacs.size());
  return caps;
}

}  // namespace

Renderer::Renderer(RenderOptions options)
    : caps_(std::move(options.terminal)),
      colours_(ColoursOf(caps_)),
      pens_(caps_, colours_),
      sgr_(PensOnly(caps_), colours_),
      motion_(caps_),
      glyphs_(ChooseGlyphs(caps_)),
      cup_(caps_.cup),
      ech_(caps_.ech),
      rep_(caps_.rep),
      repPrevious_(caps_.repPrevious),
      cuf_(caps_.cuf),
      ss_(caps_.Ss),
      csr_(caps_.csr) {
  lineDrawing_ =
      std::ranges::any_of(glyphs_, [](const GlyphOut& g) { return g.lineDrawing || g.lineDrawingByte != 0; });
  wrapPending_ = caps_.am && caps_.xenl;
}

void Renderer::Resize(int rows, int cols) {
  rows_ = std::max(rows, 1);
  cols_ = std::max(cols, 1);
  motion_.Resize(cols_);
  Invalidate();
}

void Renderer::Invalidate() { valid_ = false; }

// Before a full repaint: modes a shell or a child may have left on put back
// (insert mode, origin mode, reverse screen, charsets, the scroll region),
// autowrap as the renderer relies on it, default pen, all clear.
std::string Renderer::Prologue() { return Modes() + Clear(); }

std::string Renderer::Clear() { return !caps_.clear.empty() ? caps_.clear : cup_(0, 0) + caps_.ed; }

std::string Renderer::Modes() {
  std::string s = caps_.rmir + caps_.resetModes;
  if (csr_.Present()) s += csr_(0, rows_ - 1);
  // Autowrap is on but where it is off for the last cell (am without xenl,
  // with rmam) or the entry says there is none.
  s += AutowrapMode(caps_, caps_.am && (wrapPending_ || caps_.rmam.empty()));
  const std::string charsets = caps_.enacs + caps_.sgr0;
  s += charsets;
  if (!caps_.resetModes.empty()) {
    // G0 ASCII (ESC ( B) and shifted in (SI), where the strings above do not.
    if (charsets.find("\x1b(B") == std::string::npos) s += "\x1b(B";
    if (charsets.find('\x0f') == std::string::npos) s += '\x0f';
  } else if (lineDrawing_) {
    s += caps_.rmacs;
  }
  return s;
}

bool Renderer::Area::Contains(const Area& other) const {
  return other.Empty() || (other.top >= top && other.left >= left && other.Bottom() <= Bottom() && other.Right() <= Right());
}

Renderer::Area Renderer::Area::With(const Area& other) const {
  if (other.Empty()) return *this;
  if (Empty()) return other;
  const int t = std::min(top, other.top), l = std::min(left, other.left);
  return {t, l, std::max(Bottom(), other.Bottom()) - t, std::max(Right(), other.Right()) - l};
}

void Renderer::Restart(const Area& window) {
  // From here the terminal shows what shown_ says, once ClearWithPage
  // has cleared it.
  out_ = Modes();
  clearDue_ = true;
  window_ = window.Empty() ? Area{} : window;
  shown_.assign(static_cast<std::size_t>(window_.rows) * window_.cols, ShownCell{});
  sgr_.Reset();
  lineDrawingOn_ = 0;
  // clear homes the cursor; ed alone leaves it where cup put it.
  motion_.Place(0, 0);
  cursorVisible_ = cursorShape_ = -1;
  valid_ = true;
}

void Renderer::Keep(const Area& window) {
  if (window_.Contains(window)) return;
  const Area both = window_.With(window);
  if (static_cast<long>(both.rows) * both.cols > std::max(kMostKeptCells, static_cast<long>(window.rows) * window.cols)) {
    Restart(window);
    return;
  }
  // The cells around the old window are the default blank on the terminal.
  std::vector<ShownCell> shown(static_cast<std::size_t>(both.rows) * both.cols, ShownCell{});
  for (int r = window_.top; r < window_.Bottom(); ++r) {
    std::copy_n(&shown_[static_cast<std::size_t>(Index(r, window_.left))], window_.cols,
                &shown[static_cast<std::size_t>((r - both.top) * both.cols + window_.left - both.left)]);
  }
  shown_ = std::move(shown);
  window_ = both;
}

bool Renderer::Inside(int row, int col) const {
  return row >= window_.top && row < window_.Bottom() && col >= window_.left && col < window_.Right();
}

int Renderer::Index(int row, int col) const { return (row - window_.top) * window_.cols + col - window_.left; }

ShownCell Renderer::WantAt(int row, int col) const { return Inside(row, col) ? want_[Index(row, col)] : ShownCell{}; }

ShownCell Renderer::ShownAt(int row, int col) const { return Inside(row, col) ? shown_[Index(row, col)] : ShownCell{}; }

int Renderer::RunEnd(int row, int col, const ShownCell& cell) const {
  int end = col;
  while (end < window_.Right() && want_[Index(row, end)] == cell) ++end;
  return end == window_.Right() && cell == ShownCell{} ? cols_ : end;
}

int Renderer::RunStart(int row, const ShownCell& last) const {
  int x = std::min(cols_ - 1, window_.Right());
  while (x > window_.left && want_[Index(row, x - 1)] == last) --x;
  return x == window_.left && last == ShownCell{} ? 0 : x;
}

std::string Renderer::Frame(const PageView& page, const PagePlacement& at) {
  // Most frames find nothing changed: compare the cells as given before
  // building the picture.
  const FrameKey key{page.rows, page.cols, page.mono, page.cursor, at};
  const auto cells = page.cells.first(static_cast<std::size_t>(page.rows) * page.cols * 2);
  if (valid_ && key == key_ && std::ranges::equal(raw_, cells)) return {};
  // Where the page lies as it did, the last picture's rows stand for those
  // of its cells that did not change.
  const bool samePlace =
      valid_ && key.rows == key_.rows && key.cols == key_.cols && key.mono == key_.mono && key.at == key_.at;

  out_.clear();
  // The terminal cells [top, bottom) x [left, right) show the page.
  const int top = std::max({at.top, at.top - at.firstRow, 0}), left = std::max(at.left, 0);
  const int bottom = std::min(rows_, at.top + page.rows - at.firstRow), right = std::min(cols_, at.left + page.cols);
  const Area area{top, left, bottom - top, right - left};
  const Area before = window_;
  if (!valid_) {
    Restart(area);
  } else {
    Keep(area);
  }
  Picture(page, at, samePlace && window_ == before);  // only an invalid renderer restarts
  key_ = key;
  raw_.assign(cells.begin(), cells.end());
  if (clearDue_) ClearWithPage();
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

void Renderer::Picture(const PageView& page, const PagePlacement& at, bool changedRowsOnly) {
  if (!changedRowsOnly) want_.assign(shown_.size(), ShownCell{});
  paintFrom_ = changedRowsOnly ? static_cast<int>(want_.size()) : 0;
  paintTo_ = changedRowsOnly ? 0 : static_cast<int>(want_.size());
  const int top = std::max({at.top, at.top - at.firstRow, 0}), left = std::max(at.left, 0);
  const int bottom = std::min(rows_, at.top + page.rows - at.firstRow), right = std::min(cols_, at.left + page.cols);
  for (int r = top; r < bottom; ++r) {
    const std::size_t from = (static_cast<std::size_t>(r - at.top + at.firstRow) * page.cols + (left - at.left)) * 2;
    const std::uint8_t* cell = &page.cells[from];
    if (changedRowsOnly && std::equal(cell, cell + (right - left) * 2, &raw_[from])) continue;
    ShownCell* want = &want_[static_cast<std::size_t>(Index(r, 0) + window_.left)];
    for (int c = left; c < right; ++c, cell += 2) {
      const std::uint8_t ch = cell[0];
      const Pen& pen = pens_.Of(cell[1], page.mono);
      // Intensity shows on no blank: a bold blank is a blank, save where
      // the terminal's cells keep it.
      const bool blank = pen.hide || ch == 0x00 || ch == 0xFF || ch == ' ';
      const auto blankStyle = static_cast<std::uint8_t>(caps_.blankIntensity ? pen.style : pen.style & ~kBold);
      want[c - window_.left] = blank ? ShownCell{' ', pen.fg, pen.bg, blankStyle} : ShownCell{ch, pen.fg, pen.bg, pen.style};
    }
    paintFrom_ = std::min(paintFrom_, Index(r, left));
    paintTo_ = std::max(paintTo_, Index(r, right - 1) + 1);
  }
  KeepLastCell();
}

// The clear after the prologue: where the terminal has bce and the page
// covers it, in the page's own commonest erasable blank, so that no row's
// background is erased twice (the terminal fills with the pen's colours);
// else in the default pen.
void Renderer::ClearWithPage() {
  const bool covers = window_.top == 0 && window_.left == 0 && window_.rows == rows_ && window_.cols == cols_;
  const ShownCell blank = caps_.bce && covers ? CommonestBlank() : ShownCell{};
  if (!(blank == ShownCell{})) {
    sgr_.Set(blank, out_);
    std::ranges::fill(shown_, blank);
  }
  out_ += Clear();
  clearDue_ = false;
  KeepLastCell();
}

// The erasable blank most of the picture's cells are (a bold one only where
// an erase keeps intensity, see Erasable); the default blank where none is.
ShownCell Renderer::CommonestBlank() const {
  std::vector<std::pair<ShownCell, int>> counts;
  for (const ShownCell& cell : want_) {
    if (!Erasable(cell) || (caps_.blankIntensity && (cell.style & kBold))) continue;
    const auto it = std::ranges::find_if(counts, [&](const auto& c) { return c.first == cell; });
    it == counts.end() ? counts.push_back({cell, 1}) : void(++it->second);
  }
  const auto most = std::ranges::max_element(counts, {}, &std::pair<ShownCell, int>::second);
  return most == counts.end() ? ShownCell{} : most->first;
}

// Without a pending wrap, writing the last cell of the screen would
// scroll it: it stays unwritten unless autowrap can be turned off.
void Renderer::KeepLastCell() {
  if (caps_.am && !caps_.xenl && caps_.rmam.empty() && Inside(rows_ - 1, cols_ - 1))
    want_[Index(rows_ - 1, cols_ - 1)] = shown_[Index(rows_ - 1, cols_ - 1)];
}

// A blank the terminal's erase gives: erase draws no underline or reverse,
// and fills with the pen's colours only where the terminal has bce (else
// with its default colours). Where the terminal's cells keep a blank's
// intensity, an erase gives normal intensity: see EraseRun.
bool Renderer::Erasable(const ShownCell& cell) const {
  return cell.glyph == ' ' && !(cell.style & (kUnderline | kReverse)) &&
         (caps_.bce || (cell.fg == kDefaultColour && cell.bg == kDefaultColour));
}

void Renderer::FindTrails() {
  trail_.assign(static_cast<std::size_t>(window_.rows), 0);
  sameBelow_.assign(static_cast<std::size_t>(window_.rows), 0);
  for (int k = window_.rows - 1; k >= 0; --k) {
    const int r = window_.top + k;
    const ShownCell last = WantAt(r, cols_ - 1);
    trail_[k] = Erasable(last) ? RunStart(r, last) : cols_;
    // Below the window every row is the default blank.
    if (r == rows_ - 1) {
      sameBelow_[k] = 1;
    } else if (k == window_.rows - 1) {
      sameBelow_[k] = last == ShownCell{};
    } else {
      sameBelow_[k] = sameBelow_[k + 1] && trail_[k + 1] == 0 && WantAt(r + 1, 0) == last;
    }
  }
}

void Renderer::PaintCells() {
  const int n = static_cast<int>(want_.size());
  remaining_ = 0;
  for (int i = paintFrom_; i < paintTo_; ++i) remaining_ += want_[i] != shown_[i];
  if (remaining_ == 0) return;
  FindTrails();
  for (int i = paintFrom_; i < n && remaining_ > 0; ++i) {
    if (want_[i] == shown_[i]) continue;
    if (Erasable(want_[i])) {
      if (EraseBelow(i)) break;
      if (EraseRun(i)) continue;
    }
    Write(i);
  }
}

// The cell and all after it to the end of the screen are one erasable
// blank: ed.
bool Renderer::EraseBelow(int index) {
  const int k = index / window_.cols, r = window_.top + k, c = window_.left + index % window_.cols;
  if (remaining_ < kFewestCellsToEraseBelow || c < trail_[k] || !sameBelow_[k] || caps_.ed.empty()) return false;
  motion_.MoveTo(r, c, false, *this, out_);
  sgr_.Set(want_[index], out_);
  out_ += caps_.ed;
  MarkShown(index, static_cast<int>(want_.size()));
  return true;
}

// A run of one erasable blank from the cell: el where it goes to the end of
// the row, else ech where that is shorter than writing the blanks. index
// moves to the run's last changed cell.
bool Renderer::EraseRun(int& index) {
  const int r = window_.top + index / window_.cols, c = window_.left + index % window_.cols;
  const ShownCell w = want_[index];
  const int end = RunEnd(r, c, w);
  int last = c;
  for (int x = c; x < std::min(end, window_.Right()); ++x) {
    if (shown_[Index(r, x)] != w) last = x;
  }
  const int count = last - c + 1;
  std::string erase;
  if (end == cols_ && count >= kFewestBlanksToEraseLine && !caps_.el.empty()) {
    erase = caps_.el;
    last = window_.Right() - 1;
  } else if (ech_.Present()) {
    // Erasing leaves the cursor where it was: count a move past the run.
    const std::size_t past = cuf_.Present() ? cuf_(count).size() : static_cast<std::size_t>(count);
    if (ech_(count).size() + past < static_cast<std::size_t>(count)) erase = ech_(count);
  }
  if (erase.empty()) return false;
  if (caps_.blankIntensity && (w.style & kBold) &&
      erase.size() + kMostBytesForExactBlanks >= static_cast<std::size_t>(count))
    return false;
  motion_.MoveTo(r, c, false, *this, out_);
  sgr_.Set(w, out_);
  out_ += erase;
  MarkShown(index, Index(r, last) + 1);
  index = Index(r, last);
  return true;
}

// The cell written as its glyph, and the run of the same cell after it
// where rep does that; index moves to the last cell written.
void Renderer::Write(int& index) {
  motion_.MoveTo(window_.top + index / window_.cols, window_.left + index % window_.cols, true, *this, out_);
  sgr_.Set(want_[index], out_);
  if (const int repeated = Repeat(index); repeated > 0) {
    index += repeated - 1;
    return;
  }
  Put(index);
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

// The glyph as one byte of the line-drawing set where the set is on, or
// where switching it on for the changed cells that follow on the row saves
// more than the switches cost.
GlyphOut Renderer::Chosen(int index) const {
  const GlyphOut& g = glyphs_[want_[index].glyph];
  if (g.lineDrawingByte == 0) return g;
  const GlyphOut inSet{{g.lineDrawingByte}, 1, true};
  if (lineDrawingOn_ == 1) return inSet;
  const int end = (index / window_.cols + 1) * window_.cols;
  std::size_t saved = 0;
  for (int k = index; k < end && want_[k] != shown_[k]; ++k) {
    const GlyphOut& next = glyphs_[want_[k].glyph];
    if (next.lineDrawingByte == 0) break;
    saved += next.length - 1u;
  }
  return saved > caps_.smacs.size() + caps_.rmacs.size() ? inSet : g;
}

void Renderer::Put(int index) {
  const GlyphOut g = Chosen(index);
  Charset(g.lineDrawing);
  out_.append(g.bytes, g.length);
  if (shown_[index] != want_[index]) --remaining_;
  shown_[index] = want_[index];
  motion_.Advance(1);  // cols_ after the last column: the wrap is pending
}

int Renderer::Repeat(int index) {
  if (!rep_.Present() && !repPrevious_.Present()) return 0;
  const int row = window_.top + index / window_.cols, col = window_.left + index % window_.cols;
  int end = RunEnd(row, col + 1, want_[index]);
  // The last cell of the screen is written alone, where wrapping matters;
  // and a repeat never stops one short of the last column, which libvterm
  // (and the terminals built on it) takes for a pending wrap.
  if ((!wrapPending_ && end == cols_) || end == cols_ - 1) --end;
  const int count = end - col;
  if (count < 2) return 0;
  // rep takes a character of one byte (%c); a glyph of more bytes is
  // written and then repeated, where the terminal repeats it.
  const GlyphOut g = Chosen(index);
  std::string bytes;
  if (g.length == 1 && rep_.Present()) {
    bytes = rep_(static_cast<unsigned char>(g.bytes[0]), count);
  } else if (repPrevious_.Present()) {
    bytes.assign(g.bytes, g.length);
    bytes += repPrevious_(count - 1);
  }
  if (bytes.size() <= g.length || bytes.size() >= static_cast<std::size_t>(count) * g.length) return 0;
  Charset(g.lineDrawing);
  out_ += bytes;
  // A run of the default blank may go on past the window to the row's end
  // on the terminal; of the window's cells it covers the rest of the row.
  const int covered = std::min(count, window_.Right() - col);
  MarkShown(index, index + covered);
  motion_.Advance(count);
  return covered;
}

bool Renderer::Rewrite(int row, int from, int to, std::string& bytes) const {
  if (!sgr_.Known()) return false;
  for (int k = from; k < to; ++k) {
    const ShownCell cell = ShownAt(row, k);
    if (!sgr_.Fits(cell)) return false;
    const GlyphOut& g = glyphs_[cell.glyph];
    if (lineDrawingOn_ == 1 && g.lineDrawingByte != 0) {
      bytes += g.lineDrawingByte;
    } else if (!lineDrawing_ || lineDrawingOn_ == static_cast<int>(g.lineDrawing)) {
      bytes.append(g.bytes, g.length);
    } else {
      return false;
    }
  }
  return true;
}

void Renderer::PlaceCursor(int row, int col, CursorShape shape) {
  if (shape == CursorShape::Hidden) {
    if (cursorVisible_ != 0) out_ += caps_.civis;
    cursorVisible_ = 0;
    return;
  }
  motion_.MoveTo(row, col, false, *this, out_);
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
