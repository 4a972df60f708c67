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

int Run(TagItemData& t) {
  Paint(t);
  SetCurPos(t.Row, t.Col + 1);
  int result = 0;
  while (result == 0) {
    std::uint16_t k = 0;
    if (KeyReady()) {
      k = GetKey();
      if (IsExitKey(t.ExitKeys, k)) {
        t.EventInfo = k;
        result = EV_EXITKEY;
        k = 0;
      }
    }
    if (MSE_LPress) {
      if (OnItem(t, MSE_LpX, MSE_LpY)) {
        MSE_LPress = 0;
        k = key::kSpace;
      } else {
        result = EV_MOUSEOUT;
      }
    }
    if (k != 0) {
      if (k == key::kSpace) {
        t.TagFl = static_cast<std::int16_t>(t.TagFl ^ 1);
        // Over whatever else this pass found: the run ends, or goes on.
        if constexpr (build::kTagToggleEndsRun) {
          result = EV_MOVED;
        } else {
          result = 0;
        }
      } else {
        t.EventInfo = k;
        result = EV_OTHERKEY;
      }
      Paint(t);
    }
  }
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
