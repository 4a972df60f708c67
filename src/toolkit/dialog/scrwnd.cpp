#include "toolkit/dialog/scrwnd.h"

#include <algorithm>
#include <cstring>

#include "toolkit/console/box.h"
#include "toolkit/console/cursor.h"
#include "toolkit/console/video.h"
#include "toolkit/dialog/listcore.h"
#include "toolkit/input/misr.h"
#include "pc/keycodes.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

const std::uint16_t sw_exit_keys[] = {key::kShiftTab, key::kTab, key::kPadEnter, key::kEnter, key::kEsc, 0};
int sw_bar_char = kStartBarChar;
int sw_thumb_char = kStartThumbChar;

namespace {

using Rec = ScrollWindowData;

constexpr int kRefused = 7;
constexpr std::uint16_t kMousePause = 15;  // hundredths

unsigned Lines(const Rec& w) { return static_cast<unsigned>(w.WindowLines); }
unsigned Cols(const Rec& w) { return static_cast<unsigned>(w.WindowCols); }

bool Usable(const Rec& w) { return w.Array && w.WindowLines > 0 && w.WindowCols > 0; }

// A bar needs its two arrows and one track cell at least.
bool VBarFits(const Rec& w) { return w.ScrollBar != 0 && w.WindowLines >= 3 && Lines(w) < w.Lines; }
bool HBarFits(const Rec& w) { return w.ScrollBar != 0 && w.WindowCols >= 3 && Cols(w) < w.Length; }

void Layout(Rec& w) {
  w.Lines = LW_Count(w.Array, &w.Length);
  // Windows below the callers' limits still get a usable layout.
  w.WindowLines = static_cast<std::int16_t>(std::max(1, w.LowerRow - w.UpperRow - 1));
  w.WindowCols = static_cast<std::int16_t>(std::max(1, w.RightCol - w.LeftCol - 1));
  if (w.Position >= w.Lines) w.TopLine = w.Position = 0;
}

// A cell of a bar: a row of the right column, or a column of the bottom line.
void BarCell(const Rec& w, bool vertical, int at, int ch) {
  if (vertical) WriteChar(w.BarColor, at, w.RightCol, 1, ch);
  else WriteChar(w.BarColor, w.LowerRow, at, 1, ch);
}

// A thumb is rewritten only when its place changes; the comparison uses the
// place before the limit.
void Thumb(const Rec& w, bool vertical, int place, int limit, std::int16_t& old) {
  if (place == old) return;
  if (old >= 0) BarCell(w, vertical, old, sw_bar_char);
  const int shown = std::min(place, limit);
  BarCell(w, vertical, shown, sw_thumb_char);
  old = static_cast<std::int16_t>(shown);
}

// The products can pass 16 bits: they are taken in 32.
void Thumbs(Rec& w) {
  if (VBarFits(w)) {
    const std::uint32_t along = static_cast<std::uint32_t>(w.Position) * (Lines(w) - 2u) / w.Lines;
    Thumb(w, true, w.UpperRow + 2 + static_cast<int>(along), w.LowerRow - 2, w.OldVBlock);
  }
  if (HBarFits(w)) {
    const std::uint32_t along = static_cast<std::uint32_t>(w.FirstCol) * (Cols(w) - 2u) / (w.Length - Cols(w));
    Thumb(w, false, w.LeftCol + 2 + static_cast<int>(along), w.RightCol - 2, w.OldHBlock);
  }
}

int Frame(Rec& w) {
  w.OldVBlock = w.OldHBlock = -1;
  if (!w.Array) return -2;
  Layout(w);
  if (w.FrameType >= 0) Box(w.NColor, w.FrameType, w.UpperRow, w.LeftCol, w.LowerRow, w.RightCol);
  if (VBarFits(w)) {
    w.VScroll = 1;
    WriteChar(w.BarColor, w.UpperRow + 1, w.RightCol, 1, 0x18);
    WriteChar(w.BarColor, w.LowerRow - 1, w.RightCol, 1, 0x19);
    DrawLine(w.BarColor, w.UpperRow + 2, w.RightCol, w.LowerRow - w.UpperRow - 3, 1, sw_bar_char);
  }
  if (HBarFits(w)) {
    w.HScroll = 1;
    LW_HBar(w.BarColor, w.LowerRow, w.LeftCol, w.RightCol, sw_bar_char);
  }
  Thumbs(w);
  if (w.Title) LW_Title(w.TitleColor, w.UpperRow, w.LeftCol, w.RightCol, w.Title);
  return 0;
}

void PlaceCursor(const Rec& w) { SetCurPos(w.Position - w.TopLine + w.UpperRow + 1, w.LeftCol + 1); }

void PaintLines(Rec& w, bool cursor) {
  Video();
  Thumbs(w);
  if (cursor) PlaceCursor(w);
  const int line = VC_Cols == 40 ? 80 : 160;
  int offset = (w.UpperRow + 1) * line + (w.LeftCol + 1) * 2;
  unsigned k = w.TopLine;
  for (int row = 0; row < w.WindowLines; ++row, ++k, offset += line) {
    int colour = k == w.Position ? w.RColor : w.NColor;
    const char* text = "";
    if (k < w.Lines) {
      if (w.TagArray && w.TagArray[k] == 1) colour = w.TagColor;
      if (std::strlen(w.Array[k]) > w.FirstCol) text = w.Array[k] + w.FirstCol;
    }
    WriteOffLen(colour, offset, w.WindowCols, text);
  }
}

int Repaint(Rec& w) {
  PaintLines(w, true);
  return EV_MOVED;
}

int Shifted(Rec& w) {
  PaintLines(w, false);
  return EV_MOVED;
}

int Up(Rec& w) {
  if (w.Position == 0) return EV_ATSTART;
  --w.Position;
  if (w.Position < w.TopLine) w.TopLine = w.Position;
  return Repaint(w);
}

int Down(Rec& w) {
  if (w.Position + 1u >= w.Lines) return EV_ATEND;
  ++w.Position;
  if (w.Position >= w.TopLine + Lines(w)) ++w.TopLine;
  return Repaint(w);
}

int Home(Rec& w) {
  if (w.Position == 0) return EV_ATSTART;
  w.Position = w.TopLine = 0;
  return Repaint(w);
}

int End(Rec& w) {
  if (w.Lines == 0 || w.Position == w.Lines - 1u) return EV_ATEND;
  w.Position = static_cast<std::uint16_t>(w.Lines - 1u);
  w.TopLine = static_cast<std::uint16_t>(Lines(w) < w.Lines ? w.Lines - Lines(w) : 0);
  return Repaint(w);
}

int PageDown(Rec& w) {
  if (w.TopLine + 2u * Lines(w) > w.Lines) return End(w);
  w.TopLine = static_cast<std::uint16_t>(w.TopLine + Lines(w));
  w.Position = w.TopLine;
  return Repaint(w);
}

int PageUp(Rec& w) {
  if (w.TopLine < Lines(w)) return Home(w);
  w.TopLine = static_cast<std::uint16_t>(w.TopLine - Lines(w));
  w.Position = w.TopLine;
  return Repaint(w);
}

// The target becomes the bottom row when it lies outside the window.
int GoTo(Rec& w, long n) {
  if (n < 0 || n >= w.Lines) return kRefused;
  w.Position = static_cast<std::uint16_t>(n);
  if (w.Position < w.TopLine || w.Position >= w.TopLine + Lines(w))
    w.TopLine = static_cast<std::uint16_t>(w.Position + 1u < Lines(w) ? 0 : w.Position + 1u - Lines(w));
  return Repaint(w);
}

int ShiftRight(Rec& w) {
  if (w.FirstCol + Cols(w) >= w.Length) return EV_ATEND;
  ++w.FirstCol;
  return Shifted(w);
}

int ShiftLeft(Rec& w) {
  if (w.FirstCol == 0) return EV_ATSTART;
  --w.FirstCol;
  return Shifted(w);
}

int WindowRight(Rec& w) {
  if (w.FirstCol + 2u * Cols(w) < w.Length) w.FirstCol = static_cast<std::uint16_t>(w.FirstCol + Cols(w));
  else if (w.FirstCol + Cols(w) < w.Length) w.FirstCol = static_cast<std::uint16_t>(w.Length - Cols(w));
  else return EV_ATEND;
  return Shifted(w);
}

int WindowLeft(Rec& w) {
  if (w.FirstCol >= Cols(w)) w.FirstCol = static_cast<std::uint16_t>(w.FirstCol - Cols(w));
  else if (w.FirstCol > 0) w.FirstCol = 0;
  else return EV_ATSTART;
  return Shifted(w);
}

int Movement(Rec& w, std::uint16_t k) {
  switch (key::Plain(k)) {
    case key::kUp: return Up(w);
    case key::kDown: return Down(w);
    case key::kPgDn: return PageDown(w);
    case key::kPgUp: return PageUp(w);
    case key::kHome: case key::kCtrlHome: return Home(w);
    case key::kEnd: case key::kCtrlEnd: return End(w);
    case key::kRight: return ShiftRight(w);
    case key::kLeft: return ShiftLeft(w);
    default: return 0;
  }
}

// The line shown on a screen row, in the record's 16-bit arithmetic.
long LineAt(const Rec& w, int y) { return static_cast<std::uint16_t>(w.TopLine + (y - w.UpperRow - 1)); }

unsigned VStep(const Rec& w) { return std::max(1u, w.Lines / std::max(1u, Lines(w) - 2u)); }

int DragDown(Rec& w) {
  const int r = GoTo(w, static_cast<long>(w.Position) + VStep(w));
  return r == kRefused ? End(w) : r;
}

int DragUp(Rec& w) {
  if (w.Position == 0) return EV_ATSTART;
  return GoTo(w, static_cast<long>(w.Position) - std::min<unsigned>(VStep(w), w.Position));
}

// Columns of text per track cell of the horizontal bar. Lines replaced by
// shorter ones since the frame hide nothing: one shift.
int HorizontalDrag(Rec& w, int (*shift)(Rec&)) {
  const unsigned hidden = w.Length > Cols(w) ? w.Length - Cols(w) : 0u;
  const unsigned shifts = std::max(1u, hidden / std::max(1u, Cols(w) - 2u));
  int r = 0;
  for (unsigned i = 0; i < shifts; ++i) r = shift(w);
  LW_RideThumb(w);
  return r;
}

// The vertical bar on the right column; the pointer is not moved on a drag,
// so the thumb follows it until it reaches the pointer's row.
struct VBar {
  Rec& w;
  int Press() const { return MSE_LpY; }
  int Thumb() const { return w.OldVBlock; }
  int Moved() const { return MSE_MoveY; }
  const int LowArrow = w.UpperRow + 1, HighArrow = w.LowerRow - 1;
  int StepBack() const { return Up(w); }
  int PageBack() const { return PageUp(w); }
  int StepForward() const { return Down(w); }
  int PageForward() const { return PageDown(w); }
  int DragBack() const { return DragUp(w); }
  int DragForward() const { return DragDown(w); }
};

// The horizontal bar on the bottom line.
struct HBar : LW_HBarPlaces<Rec> {
  int StepBack() const { return ShiftLeft(w); }
  int PageBack() const { return WindowLeft(w); }
  int StepForward() const { return ShiftRight(w); }
  int PageForward() const { return WindowRight(w); }
  int DragBack() const { return HorizontalDrag(w, ShiftLeft); }
  int DragForward() const { return HorizontalDrag(w, ShiftRight); }
};

// The scroll window's side of a run and of a press on a line.
struct Ops {
  Rec& w;
  int Move(std::uint16_t k) const { return Movement(w, k); }
  unsigned Count() const { return w.Lines; }
  long At(int, int y) const { return LineAt(w, y); }
  long Current() const { return w.Position; }
  void Flip() const {
    if (w.Lines > 0) w.TagArray[w.Position] ^= 1;
  }
  void Paint() const { PaintLines(w, true); }
  int Go(long n) const {
    const int r = GoTo(w, n);
    if (r == kRefused) PaintLines(w, true);
    return r;
  }
  // A bar answers only where it was drawn, apart from its thumb's last place.
  int Press(int x, int y) {
    if (x == w.RightCol && (w.VScroll == 1 || y == w.OldVBlock)) {
      VBar bar{w};
      return LW_BarPress(kMousePause, bar, y);
    }
    if (y == w.LowerRow && (w.HScroll == 1 || x == w.OldHBlock)) {
      HBar bar{{w}};
      return LW_BarPress(kMousePause, bar, x);
    }
    if (GoTo(w, LineAt(w, y)) == kRefused) End(w);
    PaintLines(w, true);
    return LW_AfterPress(EV_MOUSEMOVED, w.TagArray != nullptr, *this);
  }
};

int Run(Rec& w) {
  PlaceCursor(w);
  Ops ops{w};
  return LW_Run(w, kMousePause, ops);
}

// The scroll window's own places at the start: the top line, the first
// column, no bar drawn.
void Restart(Rec& w) {
  w.VScroll = w.HScroll = 0;
  w.FirstCol = w.TopLine = 0;
  w.OldVBlock = -1;
}

}  // namespace

int ScrollWindow(int request, ScrollWindowData* record, int first, int second) {
  if (request == SW_BARCHARS) {  // the record is not used
    sw_bar_char = first;
    sw_thumb_char = second;
    return 0;
  }
  Rec& w = *record;
  if (const auto answer = LW_Request(request, SW_CLEAR, w, sw_exit_keys, Restart)) return *answer;
  switch (request) {
    case FLD_PAINT:
      if (Frame(w) != 0) return -2;
      PaintLines(w, false);
      return 0;
    case SW_FRAME: return Frame(w);
    case SW_RECOUNT:
      if (!w.Array) return -2;
      Layout(w);
      PaintLines(w, false);
      return 0;
    default: break;
  }
  const bool known = request == SW_PAINTLINES || request == FLD_RUN || request == SW_HOME || request == SW_END ||
                     request == SW_UP || request == SW_DOWN || request == SW_GOTO || request == SW_PAGEUP ||
                     request == SW_PAGEDOWN;
  if (!known) return 0;
  if (!Usable(w)) return -2;
  switch (request) {
    case SW_PAINTLINES: PaintLines(w, false); return 0;
    case FLD_RUN: return Run(w);
    case SW_HOME: return Home(w);
    case SW_END: return End(w);
    case SW_UP: return Up(w);
    case SW_DOWN: return Down(w);
    case SW_PAGEUP: return PageUp(w);
    case SW_PAGEDOWN: return PageDown(w);
    default: return GoTo(w, first);
  }
}

void toolkit::internal::ResetScrollWindow() {
  sw_bar_char = kStartBarChar;
  sw_thumb_char = kStartThumbChar;
}

TORVA_TOOLKIT_END
