#include "toolkit/dialog/listwnd.h"

#include <algorithm>

#include "toolkit/console/box.h"
#include "toolkit/console/cursor.h"
#include "toolkit/console/video.h"
#include "toolkit/dialog/listcore.h"
#include "toolkit/input/misr.h"
#include "pc/keycodes.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

const std::uint16_t lw_exit_keys[] = {key::kShiftTab, key::kTab, key::kPadEnter, key::kEnter, key::kEsc, 0};
int lw_bar_char = kStartBarChar;
int lw_thumb_char = kStartThumbChar;

namespace {

using Rec = ListWindowData;

constexpr int kRefused = 7;  // LW_GOTO past the list; a press past the last item
constexpr std::uint16_t kMousePause = 20;  // hundredths

unsigned Lines(const Rec& w) { return static_cast<unsigned>(w.WindowLines); }
unsigned WindowItems(const Rec& w) { return static_cast<unsigned>(w.TotalWindowItems); }

// The movements and the run work on a layout; a record that never had one
// (or a null Array) is refused like a null Array.
bool Usable(const Rec& w) { return w.Array && w.WindowLines > 0 && w.WindowCols > 0 && w.ColumnWidth > 0; }

// The check against Items matters because PaintItems also asks about the empty slots after the
// last item.
bool Tagged(const Rec& w, unsigned k) { return w.TagArray && k < w.Items && w.TagArray[k] == 1; }

// The bar needs its two arrows and one track cell at least.
bool BarShown(const Rec& w) {
  // A layout gives at least one window column, so a bar that shows implies items, and Thumb can
  // divide by Items.
  return w.ScrollBar != 0 && w.WindowCols < w.TotalCols && w.RightCol - w.LeftCol >= 4;
}

void Layout(Rec& w) {
  std::uint16_t longest = 0;
  w.Items = LW_Count(w.Array, &longest);
  // A list that became shorter than the old position restarts at its top; otherwise a repaint
  // keeps the user's place.
  if (w.Position >= w.Items) {
    w.Position = 0;
    w.FirstItem = 0;
  }
  // Windows below the callers' limits still get a usable layout.
  w.WindowLines = static_cast<std::int16_t>(std::max(1, w.LowerRow - w.UpperRow - 1));
  const unsigned lines = Lines(w);
  // Rounds up: 25 items in 10 lines need 3 columns.
  w.TotalCols = static_cast<std::int16_t>(w.Items / lines + (w.Items % lines != 0));
  const unsigned width = static_cast<unsigned>(std::max(1, w.RightCol - w.LeftCol - 1));
  // StaticWidth alone is not enough: with a ColumnWidth of 0 the width is still computed here.
  if (w.StaticWidth == 0 || w.ColumnWidth == 0) {
    // Grow the column past the longest item plus one blank while a wider
    // column leaves no more spare cells at the right.
    unsigned m = std::min<unsigned>(longest + 1u, width);
    while (m < width && width % (m + 1) <= width % m) ++m;
    // With an inner width of 78 and a longest item of 15, m starts at 16 with 14 cells spare and
    // grows to 19 with 2 spare; 20 would leave 18, so four columns of 19 result.
    w.ColumnWidth = static_cast<std::uint16_t>(m);
  } else if (w.ColumnWidth > width) {
    // Cutting a kept width to the window leaves room for one column, so WindowCols cannot become
    // 0.
    w.ColumnWidth = static_cast<std::uint16_t>(width);
  }
  w.WindowCols = static_cast<std::int16_t>(width / w.ColumnWidth);
  w.TotalWindowItems = static_cast<std::int16_t>(w.WindowLines * w.WindowCols);
}

void Thumb(Rec& w) {
  if (!BarShown(w)) return;
  // The old thumb turns back into track before the new one is drawn; -1 means there is none to
  // erase.
  if (w.OldHBlock >= 0) WriteChar(w.BarColor, w.LowerRow, w.OldHBlock, 1, lw_bar_char);
  const auto track = static_cast<std::uint32_t>(w.RightCol - w.LeftCol - 3);
  // With corners at columns 0 and 79 the track has 76 cells, so item 100 of 200 puts the thumb at
  // 2 + 38 = 40.
  int c = w.LeftCol + 2 + static_cast<int>(w.Position * track / w.Items);
  if (c > w.RightCol - 2) c = w.RightCol - 2;
  WriteChar(w.BarColor, w.LowerRow, c, 1, lw_thumb_char);
  w.OldHBlock = static_cast<std::int16_t>(c);
}

int Frame(Rec& w) {
  // Forgets the old thumb, because the frame line is about to be drawn over it.
  w.OldHBlock = -1;
  if (!w.Array) return -2;
  // The layout comes first because BarShown reads its counts, and the box precedes the bar and
  // title, which share its lines.
  Layout(w);
  if (w.FrameType >= 0) Box(w.NColor, w.FrameType, w.UpperRow, w.LeftCol, w.LowerRow, w.RightCol);
  if (BarShown(w)) {
    LW_HBar(w.BarColor, w.LowerRow, w.LeftCol, w.RightCol, lw_bar_char);
    Thumb(w);
  }
  if (w.Title) LW_Title(w.TitleColor, w.UpperRow, w.LeftCol, w.RightCol, w.Title);
  return 0;
}

// Screen row and column of a visible item's slot.
int SlotRow(const Rec& w, unsigned k) { return w.UpperRow + 1 + static_cast<int>((k - w.FirstItem) % Lines(w)); }
// Items run down a column before going right: with FirstItem 10 and 10 lines, item 27 is 17 slots
// on, in the second column, eighth row. Items before FirstItem have no slot.
int SlotCol(const Rec& w, unsigned k) {
  return w.LeftCol + 1 + static_cast<int>((k - w.FirstItem) / Lines(w) * w.ColumnWidth);
}

void PlaceCursor(const Rec& w) { SetCurPos(SlotRow(w, w.Position), SlotCol(w, w.Position)); }

int SlotColour(const Rec& w, unsigned k) {
  // The tag colour wins over the current item's, so on a tagged item the cursor marks the place,
  // not the colour.
  if (Tagged(w, k)) return w.TagColor;
  return k == w.Position ? w.RColor : w.NColor;
}

void PaintItems(Rec& w, bool cursor) {
  Video();
  Thumb(w);
  if (cursor) PlaceCursor(w);
  const int line = VC_Cols == 40 ? 80 : 160;
  // Offsets count two bytes per cell, so a window at row 0, column 0 starts its items at 160 + 2 =
  // 162 on an 80-column screen.
  const int first = (w.UpperRow + 1) * line + (w.LeftCol + 1) * 2;
  unsigned k = w.FirstItem;
  for (int col = 0; col < w.WindowCols; ++col) {
    int offset = first + col * 2 * w.ColumnWidth;
    for (int row = 0; row < w.WindowLines; ++row, ++k, offset += line)
      WriteOffLen(SlotColour(w, k), offset, w.ColumnWidth, k < w.Items ? w.Array[k] : "");
  }
}

// Reads Array[k] unchecked: k must be an existing item inside the window.
void WriteSlot(const Rec& w, unsigned k) {
  WriteOffLen(SlotColour(w, k), (SlotRow(w, k) * VC_Cols + SlotCol(w, k)) * 2, w.ColumnWidth, w.Array[k]);
}

// Only the two slots and the thumb change.
void SingleMove(Rec& w, unsigned n) {
  Video();
  const unsigned old = w.Position;
  // Position changes before the old slot is written, so SlotColour no longer gives that slot the
  // current item's colour.
  w.Position = static_cast<std::uint16_t>(n);
  WriteSlot(w, old);
  PlaceCursor(w);
  WriteSlot(w, n);
  Thumb(w);
}

int Scroll(Rec& w, unsigned first, unsigned n) {
  w.FirstItem = static_cast<std::uint16_t>(first);
  w.Position = static_cast<std::uint16_t>(n);
  PaintItems(w, true);
  return EV_MOVED;
}

unsigned ColumnBack(const Rec& w) { return w.FirstItem >= Lines(w) ? w.FirstItem - Lines(w) : 0; }

// To an item at most one column outside the window.
int MoveTo(Rec& w, unsigned n) {
  if (n < w.FirstItem) return Scroll(w, ColumnBack(w), n);
  // One column is enough because n is near: with 30 items visible from 0 in columns of 10,
  // stepping down from 29 shows items 10 to 39.
  if (n >= w.FirstItem + WindowItems(w)) return Scroll(w, w.FirstItem + Lines(w), n);
  SingleMove(w, n);
  return EV_MOVED;
}

int Up(Rec& w) { return w.Position == 0 ? EV_ATSTART : MoveTo(w, w.Position - 1u); }

int Down(Rec& w) { return w.Position + 1u >= w.Items ? EV_ATEND : MoveTo(w, w.Position + 1u); }

int NextColumn(Rec& w) {
  unsigned n = w.Position + Lines(w);
  // A short last column stops the move at the last item: from 17 in a list of 25 with 10 lines, 27
  // becomes 24.
  if (n >= w.Items) {
    if (w.Position + 1u >= w.Items) return EV_ATEND;
    n = w.Items - 1u;
  }
  return MoveTo(w, n);
}

int PrevColumn(Rec& w) {
  if (w.Position < Lines(w)) return w.Position == 0 ? EV_ATSTART : MoveTo(w, 0);
  return MoveTo(w, w.Position - Lines(w));
}

int Home(Rec& w) { return w.Position == 0 ? EV_ATSTART : Scroll(w, 0, 0); }

int End(Rec& w) {
  // The test for an empty list comes first; without it Items - 1 would wrap and be stored as a
  // position.
  if (w.Items == 0 || w.Position == w.Items - 1u) return EV_ATEND;
  unsigned first = w.FirstItem;
  while (first + WindowItems(w) < w.Items) first += WindowItems(w);
  // Whole windows are added from the current FirstItem: with 65 items, 30 visible and FirstItem
  // 10, the window ends at 40 and the position at 64.
  return Scroll(w, first, w.Items - 1u);
}

int GoTo(Rec& w, long n) {
  // Callers may pass negative or too large targets; the check precedes the conversion to unsigned
  // and leaves the window unchanged.
  if (n < 0 || n >= w.Items) return kRefused;
  const auto target = static_cast<unsigned>(n);
  unsigned first = w.FirstItem;
  if (target < first) {
    while (first > target) first = first >= Lines(w) ? first - Lines(w) : 0;
  } else if (target < first + WindowItems(w)) {
    SingleMove(w, target);
    return EV_MOVED;
  } else {
    while (target >= first + WindowItems(w)) first += Lines(w);
  }
  // The window moved just far enough: from 0 with 30 visible in columns of 10, target 45 gives
  // FirstItem 20.
  return Scroll(w, first, target);
}

int WindowForward(Rec& w) {
  // The target is the first item after the window, so GoTo stops scrolling once that item's column
  // is the last one visible.
  const int r = GoTo(w, static_cast<long>(w.FirstItem) + w.TotalWindowItems);
  return r == kRefused ? End(w) : r;
}

int WindowBack(Rec& w) {
  const int r = GoTo(w, static_cast<long>(w.FirstItem) - w.TotalWindowItems);
  return r == kRefused ? Home(w) : r;
}

// The movement a key asks for; 0 when it is none.
int Movement(Rec& w, std::uint16_t k) {
  // LW_Run ends on any nonzero result, so a movement's result, even at either end of the list,
  // returns to the caller.
  switch (key::Plain(k)) {
    case key::kUp: return Up(w);
    case key::kDown: return Down(w);
    case key::kRight: return NextColumn(w);
    case key::kLeft: return PrevColumn(w);
    case key::kPgDn: return WindowForward(w);
    case key::kPgUp: return WindowBack(w);
    case key::kHome: case key::kCtrlHome: return Home(w);
    case key::kEnd: case key::kCtrlEnd: return End(w);
    default: return 0;
  }
}

// The item under a cell, in the record's 16-bit arithmetic.
long ItemAt(const Rec& w, int x, int y) {
  // Inverts SlotCol. A press on the right frame line gives the column just after the visible ones,
  // so GoTo scrolls if that item exists.
  const auto column = static_cast<std::uint16_t>(x - w.LeftCol - 1) / w.ColumnWidth;
  return static_cast<std::uint16_t>(column * Lines(w) + static_cast<unsigned>(y - w.UpperRow - 1) + w.FirstItem);
}

// Items per track cell, at least 1: 200 items on 76 cells give steps of 2.
int ThumbStep(const Rec& w) { return std::max(1, w.Items / std::max(1, w.RightCol - w.LeftCol - 3)); }

int RideThumb(const Rec& w, int result) {
  // Must follow the movement, which updates OldHBlock.
  LW_RideThumb(w);
  return result;
}

int DragForward(Rec& w) {
  int r = GoTo(w, static_cast<long>(w.Position) + ThumbStep(w));
  if (r == kRefused) r = End(w);
  return RideThumb(w, r);
}

int DragBack(Rec& w) {
  const int step = ThumbStep(w);
  return RideThumb(w, w.Position < step ? Home(w) : GoTo(w, static_cast<long>(w.Position) - step));
}

// The scroll bar on the bottom line, for a press on it.
struct Bar : LW_HBarPlaces<Rec> {
  int StepBack() const { return PrevColumn(w); }
  int PageBack() const { return WindowBack(w); }
  int StepForward() const { return NextColumn(w); }
  int PageForward() const { return WindowForward(w); }
  // The member hides the function of the same name, hence the leading colons.
  int DragBack() const { return ::DragBack(w); }
  int DragForward() const { return ::DragForward(w); }
};

// The list window's side of a run and of a press on an item.
struct Ops {
  Rec& w;
  int Move(std::uint16_t k) const { return Movement(w, k); }
  unsigned Count() const { return w.Items; }
  long At(int x, int y) const { return ItemAt(w, x, y); }
  long Current() const { return w.Position; }
  void Flip() const {
    // Needs a TagArray; LW_AfterPress flips only when there are tags.
    if (w.Items > 0) w.TagArray[w.Position] ^= 1;
  }
  void Paint() const { PaintItems(w, true); }
  int Go(long n) const {
    const int r = GoTo(w, n);
    // GoTo draws nothing for a refused target, so this repaint is what shows the tag flipped just
    // before.
    PaintItems(w, true);
    return r;
  }
  int Press(int x, int y) {
    if (y == w.LowerRow) {
      Bar bar{{w}};
      return LW_BarPress(kMousePause, bar, x);
    }
    int result = GoTo(w, ItemAt(w, x, y));
    // A press past the last item selects the last one, but result stays kRefused for
    // LW_AfterPress.
    if (result == kRefused) End(w);
    PaintItems(w, true);
    return LW_AfterPress(result, w.TagArray != nullptr, *this);
  }
};

int Run(Rec& w) {
  PlaceCursor(w);
  Ops ops{w};
  return LW_Run(w, kMousePause, ops);
}

}  // namespace

int ListWindow(int request, ListWindowData* record, int first, int second) {
  if (request == LW_BARCHARS) {  // the record is not used
    lw_bar_char = first;
    lw_thumb_char = second;
    return 0;
  }
  Rec& w = *record;
  if (const auto answer = LW_Request(request, LW_CLEAR, w, lw_exit_keys, [](Rec& r) { r.FirstItem = 0; }))
    return *answer;
  switch (request) {
    case FLD_PAINT:
      if (Frame(w) != 0) return -2;
      LW_Clear(w);
      PaintItems(w, false);
      return 0;
    case LW_FRAME: return Frame(w);
    default: break;
  }
  const bool known = request == LW_PAINTITEMS || request == FLD_RUN || request == LW_HOME || request == LW_END ||
                     request == LW_UP || request == LW_DOWN || request == LW_GOTO;
  if (!known) return 0;
  if (!Usable(w)) return -2;
  switch (request) {
    case LW_PAINTITEMS: PaintItems(w, false); return 0;
    case FLD_RUN: return Run(w);
    case LW_HOME: return Home(w);
    case LW_END: return End(w);
    case LW_UP: return Up(w);
    case LW_DOWN: return Down(w);
    default: return GoTo(w, first);
  }
}

void toolkit::internal::ResetListWindow() {
  // A bar already on screen keeps its old characters until it is drawn again.
  lw_bar_char = kStartBarChar;
  lw_thumb_char = kStartThumbChar;
}

TORVA_TOOLKIT_END
