// What the list window and the scroll window share: the requests they answer
// alike, the poll of a run, a press on the window, the
// wait-and-repeat and the thumb drag of a scroll bar, the drag tagging, and
// the frame's title and horizontal bar. The two records start with the same
// fields, so the pieces that read a record take either.
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/build.h"
#include "toolkit/console/box.h"
#include "toolkit/console/video.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/misr.h"
#include "toolkit/input/runinput.h"
#include "pc/keycodes.h"
#include "toolkit/util/waittime.h"

TORVA_TOOLKIT_BEGIN

// The start values of the bars' track and thumb characters.
inline constexpr int kStartBarChar = 0xB0;
inline constexpr int kStartThumbChar = 0xDB;

// Brings in the mouse events that wait (an empty keyboard peek does) and
// tells whether the left button is still down. A key typed meanwhile ends the
// hold: the events behind it cannot arrive before it is read.
bool LW_LeftHeld();
// Counts the strings of a null-ended array (at most 0xFFFF) and finds the
// longest.
std::uint16_t LW_Count(const char* const* array, std::uint16_t* longest);
// The title centred on the top frame line between the corners.
void LW_Title(int colour, int row, int leftCol, int rightCol, const char* title);
// A horizontal scroll bar on the frame line: arrows at both ends, the track
// between them.
void LW_HBar(int colour, int row, int leftCol, int rightCol, int track);

// FLD_DEFAULT's common part: the whole screen, a single frame, the bar on,
// the dialog colours.
template <class Record>
void LW_Defaults(Record& w, const std::uint16_t* exitKeys) {
  w = Record{};
  w.NColor = w.TitleColor = D_NColor;
  w.RColor = w.BarColor = w.TagColor = D_RColor;
  if (VC_Segment == 0) VideoConfig();
  w.LowerRow = static_cast<std::int16_t>(VC_Lines - 1);
  w.RightCol = static_cast<std::int16_t>(VC_Cols - 1);
  w.FrameType = 1;
  w.ScrollBar = 1;
  w.ExitKeys = exitKeys;
}

// The inner area blanked in NColor.
template <class Record>
void LW_Clear(const Record& w) {
  Cls(w.NColor, w.UpperRow + 1, w.LeftCol + 1, w.LowerRow - 1, w.RightCol - 1);
}

// FLD_MOUSEHIT: a left press on the window, frame included.
template <class Record>
int LW_MouseHit(const Record& w) {
  return MSE_LPress == 1 && w.UpperRow <= MSE_LpY && MSE_LpY <= w.LowerRow && w.LeftCol <= MSE_LpX &&
                 MSE_LpX <= w.RightCol
             ? EV_MOUSEHIT
             : EV_MOUSEOUT;
}

// The requests both windows answer alike: FLD_DEFAULT and FLD_OPEN, which
// also call restart(w) for the window's own places (its first item or line, its
// other bar), FLD_MOUSEHIT and the window's clear request. Nothing for the
// others.
template <class Record, class Restart>
std::optional<int> LW_Request(int request, int clearRequest, Record& w, const std::uint16_t* exitKeys,
                              Restart restart) {
  switch (request) {
    case FLD_DEFAULT: LW_Defaults(w, exitKeys); break;
    case FLD_OPEN:
      w.EventInfo = 0;
      w.Position = 0;
      if (!w.ExitKeys) w.ExitKeys = exitKeys;
      break;
    case FLD_MOUSEHIT: return LW_MouseHit(w);
    default:
      if (request != clearRequest) return std::nullopt;
      LW_Clear(w);
      return 0;
  }
  w.OldHBlock = -1;  // no thumb drawn yet
  restart(w);
  return 0;
}

// The horizontal bar on the bottom frame line, as LW_BarPress reads a press
// on it: its places are columns. A window's bar adds the movements.
template <class Record>
struct LW_HBarPlaces {
  Record& w;
  int Press() const { return MSE_LpX; }
  int Thumb() const { return w.OldHBlock; }
  int Moved() const { return MSE_MoveX; }
  const int LowArrow = w.LeftCol + 1, HighArrow = w.RightCol - 1;
};

// After a thumb drag's step: the pointer back on the horizontal thumb, so
// that the next movement continues the drag.
template <class Record>
void LW_RideThumb(const Record& w) {
  MSE_MoveX = w.OldHBlock;
  SetMousePos(w.OldHBlock, w.LowerRow);
}

// The wait-and-repeat of a press on a scroll bar: the action (given the
// result so far, giving the new one), then a pause, again and again while the
// button stays down and stillThere() holds.
template <class Action, class StillThere>
int LW_Repeat(std::uint16_t pause, Action action, StillThere stillThere) {
  int result = EV_MOUSEOUT;
  do {
    result = action(result);
    WaitTime(pause);
  } while (LW_LeftHeld() && stillThere());
  return result;
}

// The thumb of LW_BarPress following the pointer without pauses until the
// release: the last step's result, 0 when it never moved.
template <class Bar>
int LW_DragThumb(Bar& bar) {
  int result = 0;
  while (LW_LeftHeld()) {
    if (bar.Moved() > bar.Thumb()) result = bar.DragForward();
    else if (bar.Moved() < bar.Thumb()) result = bar.DragBack();
  }
  return result;
}

// A press at `at` along a scroll bar, given by bar: Press() the pressed
// place read anew, Thumb() the thumb's place, Moved() the pointer's place at
// its latest movement, LowArrow and HighArrow the arrows' places, and the
// movements StepBack, PageBack, StepForward, PageForward, DragBack and
// DragForward. Before the thumb the arrow steps and the track pages back,
// after it forward, each repeated while held there; on the thumb it follows
// the pointer without pauses until the release (0 when it never moved).
template <class Bar>
int LW_BarPress(std::uint16_t pause, Bar& bar, int at) {
  if (at < bar.Thumb()) {
    return LW_Repeat(
        pause,
        [&](int r) {
          return bar.Press() == bar.LowArrow ? bar.StepBack() : bar.Press() < bar.Thumb() ? bar.PageBack() : r;
        },
        [&] { return bar.Press() < bar.Thumb(); });
  }
  if (at > bar.Thumb()) {
    return LW_Repeat(
        pause,
        [&](int r) {
          return bar.Press() == bar.HighArrow ? bar.StepForward() : bar.Press() > bar.Thumb() ? bar.PageForward() : r;
        },
        [&] { return bar.Press() > bar.Thumb(); });
  }
  return LW_DragThumb(bar);
}

// The rest of a left press on an item, after the current item went under
// the pointer (result so far). A double click flips the current item's tag,
// or chooses it (EV_CLICKED) without tags. With tags, moving with the button
// held flips the tag of every item the pointer leaves (EV_DRAGTAGGED).
// ops: long At(int col, int row), the item under a cell; long Current();
// void Flip(), the current item's tag; void Paint(), the repaint with the
// cursor; int Go(long n), the move to item n with its repaint.
template <class Ops>
int LW_AfterPress(int result, bool tags, Ops& ops) {
  if (MSE_DoubleClick) {
    if (tags) {
      ops.Flip();
      ops.Paint();
      MSE_LPress = 0;
    } else {
      result = EV_CLICKED;
    }
  }
  if (!tags) return result;
  while (LW_LeftHeld() && MSE_Move == 0) {
  }
  if (!MSE_Move) return result;
  long last = ops.Current();
  do {
    const long n = ops.At(MSE_MoveX, MSE_MoveY);
    if (n != last) {
      ops.Flip();
      ops.Go(n);
      last = n;
    }
  } while (LW_LeftHeld());
  return EV_DRAGTAGGED;
}

// A key of a run (LW_Run), not 0: the run's result.
template <class Record, class Ops>
int LW_RunKey(Record& w, std::uint16_t k, Ops& ops) {
  if (IsExitKey(w.ExitKeys, k)) {
    w.EventInfo = k;
    return EV_EXITKEY;
  }
  if (const int r = ops.Move(k)) return r;
  if (k == key::kSpace && w.TagArray && ops.Count() > 0) {
    w.TagArray[w.Position] ^= 1;
    ops.Paint();
  }
  w.EventInfo = k;
  return EV_OTHERKEY;
}

// The left press of a run lies inside the window, frame lines right and
// below included.
template <class Record>
bool LW_PressInRun(const Record& w) {
  return w.LeftCol < MSE_LpX && MSE_LpX <= w.RightCol && w.UpperRow < MSE_LpY && MSE_LpY <= w.LowerRow;
}

// A left press inside the window, after the pause: the run's result.
template <class Ops>
int LW_RunPress(std::uint16_t pause, Ops& ops) {
  const int x = MSE_LpX, y = MSE_LpY;
  WaitTime(pause);
  const int result = ops.Press(x, y);
  MSE_LPress = 0;
  return result == EV_MOVED ? EV_MOUSEMOVED : result;
}

// A run after the cursor was placed: polls until a key or a press gives a
// result. ops: int Move(key), the movement a key asks for (0: none);
// unsigned Count(), the items; void Paint(), the repaint with the cursor;
// int Press(x, y), a left press inside the window, frame lines right and
// below included. Exit keys win over movements; Space flips the current
// item's tag; the keys the window does not use end the run in EventInfo. A
// press outside the window ends it with EV_MOUSEOUT, the press left for the
// dialog; one on the top line or the left column is ignored.
template <class Record, class Ops>
int LW_Run(Record& w, std::uint16_t pause, Ops& ops) {
  for (;;) {
    const RunInput in = NextRunInput(PressRule::kOne);
    if (in.keyed && in.key == 0) {  // swallowed by the macro layer
      w.EventInfo = 0;
    } else if (in.keyed) {
      return LW_RunKey(w, in.key, ops);
    } else if (in.pressed && LW_PressInRun(w)) {
      return LW_RunPress(pause, ops);
    } else if (in.pressed && LW_MouseHit(w) == EV_MOUSEOUT) {
      return EV_MOUSEOUT;
    }
  }
}

TORVA_TOOLKIT_END
