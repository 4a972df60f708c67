#include "toolkit/dialog/mousebt.h"

#include "toolkit/console/box.h"
#include "toolkit/console/cursor.h"
#include "toolkit/console/video.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/misr.h"
#include "toolkit/input/runinput.h"
#include "pc/keycodes.h"

TORVA_TOOLKIT_BEGIN

const std::uint16_t mb_exit_keys[6] = {key::kEsc, key::kPadEnter, key::kEnter,
                                       key::kTab, key::kShiftTab, 0};

namespace {

constexpr int kActiveFrame = 0;    // double line
constexpr int kInactiveFrame = 1;  // single line

void Paint(const MouseButtonData& b) {
  const int attr = (b.ActiveFlag ? b.RColor : b.NColor) & 0xFF;
  if (b.BoxFlag) {
    Box(attr, b.ActiveFlag ? kActiveFrame : kInactiveFrame, b.UpperRow, b.LeftCol, b.LowerRow,
        b.RightCol);
  }
  if (b.Prompt != nullptr && b.Prompt[0] != 0) WriteScreen(attr, b.PRow, b.PCol, b.Prompt);
}

// The recorded left press lies in the area, border cells included.
bool PressInside(const MouseButtonData& b) {
  // Only the value 1 counts as a hit, while Run ends on any nonzero press.
  return MSE_LPress == 1 && b.UpperRow <= MSE_LpY && MSE_LpY <= b.LowerRow &&
         b.LeftCol <= MSE_LpX && MSE_LpX <= b.RightCol;
}

int Run(MouseButtonData& b) {
  b.ActiveFlag = 1;
  Paint(b);
  SetCurPos(b.PRow, b.PCol + 2);
  for (;;) {
    const RunInput in = NextRunInput();
    if (in.keyed) {
      b.EventInfo = in.key;
      return IsExitKey(b.ExitKeys ? b.ExitKeys : mb_exit_keys, b.EventInfo) ? EV_EXITKEY
                                                                           : EV_OTHERKEY;
    }
    if (in.pressed) return PressInside(b) ? EV_CLICKED : EV_MOUSEOUT;
  }
}

}  // namespace

int MouseButton(int request, MouseButtonData* record) {
  switch (request) {
    case FLD_DEFAULT:
      *record = MouseButtonData{};
      // The record was just zeroed, so callers set their own fields after this request.
      record->NColor = D_NColor;
      record->RColor = D_RColor;
      record->ExitKeys = mb_exit_keys;
      return 0;
    case FLD_OPEN:
      record->EventInfo = 0;
      record->ActiveFlag = 0;
      if (record->ExitKeys == nullptr) record->ExitKeys = mb_exit_keys;
      return 0;
    case FLD_PAINT:
      Paint(*record);
      return 0;
    case FLD_RUN: return Run(*record);
    case FLD_MOUSEHIT: return PressInside(*record) ? EV_MOUSEHIT : EV_MOUSEOUT;
    default: return 0;
  }
}

TORVA_TOOLKIT_END
