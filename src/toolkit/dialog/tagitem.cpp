#include "toolkit/dialog/tagitem.h"

#include <cstring>

#include "toolkit/build.h"
#include "toolkit/console/box.h"
#include "toolkit/console/cursor.h"
#include "toolkit/console/video.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/listcore.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/misr.h"
#include "toolkit/input/runinput.h"
#include "pc/keycodes.h"

TORVA_TOOLKIT_BEGIN

const std::uint16_t tag_exit_keys[] = {key::kEsc, key::kTab, key::kShiftTab, key::kPadEnter, key::kEnter, 0};

namespace {

bool OnItem(const TagItemData& t, int x, int y) {
  const int length = t.String ? static_cast<int>(std::strlen(t.String)) : 0;
  return y == t.Row && t.Col <= x && x <= t.Col + length + 3;
}

void Paint(const TagItemData& t) {
  WriteScreen(t.Color, t.Row, t.Col, "( )");
  if (t.TagFl) WriteChar(t.Color, t.Row, t.Col + 1, 1, 0xFB);
  if (t.String) WriteScreen(t.Color, t.Row, t.Col + 4, t.String);
}

// A key that is no exit key, or the Space of a press on the item: the
// step's result, over whatever else the step found (0 goes on).
int Act(TagItemData& t, std::uint16_t k) {
  int result = EV_OTHERKEY;
  if (k == key::kSpace) {
    t.TagFl = static_cast<std::int16_t>(t.TagFl ^ 1);
    result = build::kTagToggleEndsRun ? EV_MOVED : 0;
  } else {
    t.EventInfo = k;
  }
  Paint(t);
  return result;
}

// A step's key and press weighed together: the result (0 goes on).
int Step(TagItemData& t, const RunInput& in) {
  int result = 0;
  std::uint16_t k = 0;
  if (in.keyed && IsExitKey(t.ExitKeys, in.key)) {
    t.EventInfo = in.key;
    result = EV_EXITKEY;
  } else if (in.keyed) {
    k = in.key;
  }
  if (in.pressed && OnItem(t, MSE_LpX, MSE_LpY)) {
    MSE_LPress = 0;
    k = key::kSpace;
  } else if (in.pressed) {
    result = EV_MOUSEOUT;
  }
  return k != 0 ? Act(t, k) : result;
}

int Run(TagItemData& t) {
  Paint(t);
  SetCurPos(t.Row, t.Col + 1);
  int result = 0;
  while (result == 0) result = Step(t, NextRunInput(PressRule::kAny, PressAfterKey::kYes));
  return result;
}

}  // namespace

int TagItem(int request, TagItemData* record) {
  TagItemData& t = *record;
  switch (request) {
    case FLD_DEFAULT:
      t = TagItemData{};
      t.Color = D_NColor;
      t.ExitKeys = tag_exit_keys;
      return 0;
    case FLD_PAINT: Paint(t); return 0;
    case FLD_RUN: return Run(t);
    case FLD_MOUSEHIT: return OnItem(t, MSE_LpX, MSE_LpY) ? EV_MOUSEHIT : EV_MOUSEOUT;
    case FLD_OPEN:
      t.EventInfo = 0;
      if (!t.ExitKeys) t.ExitKeys = tag_exit_keys;
      return 0;
    default: return 0;
  }
}

TORVA_TOOLKIT_END
