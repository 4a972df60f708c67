#include "toolkit/dialog/select.h"

#include <cstring>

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

const std::uint16_t sel_exit_keys[] = {key::kTab, key::kShiftTab, key::kEsc, key::kPadEnter, key::kEnter, 0};

namespace {

const char kChosen[] = {0x28, static_cast<char>(0xFB), 0x29, 0};

// The option whose mark, gap or text holds the cell; -1 for none. The
// earlier option wins where two overlap.
int OptionAt(const ItemList* list, int x, int y) {
  for (int i = 0; list[i].String; ++i) {
    const int length = static_cast<int>(std::strlen(list[i].String));
    if (y == list[i].Row && list[i].Col <= x && x < list[i].Col + length + 4) return i;
  }
  return -1;
}

int Paint(const ItemList* list, SelectData& s) {
  if (s.Prompt) WriteScreen(s.Color, s.PRow, s.PCol, s.Prompt);
  int i = 0;
  for (; list[i].String; ++i) {
    WriteScreen(s.Color, list[i].Row, list[i].Col, i == s.Position ? kChosen : "( )");
    WriteScreen(s.Color, list[i].Row, list[i].Col + 4, list[i].String);
  }
  s.Options = static_cast<std::int16_t>(i);
  return i;
}

void PlaceCursor(const ItemList* list, const SelectData& s) {
  if (s.Position >= 0 && s.Position < s.Options) SetCurPos(list[s.Position].Row, list[s.Position].Col + 1);
}

int Moved(const ItemList* list, SelectData& s) {
  Paint(list, s);
  PlaceCursor(list, s);
  return EV_MOVED;
}

// Around the ring of the options counted by the last paint.
int Step(const ItemList* list, SelectData& s, int by) {
  if (s.Options <= 0) return EV_MOVED;
  s.Position = static_cast<std::int16_t>(((s.Position + by) % s.Options + s.Options) % s.Options);
  return Moved(list, s);
}

int Key(const ItemList* list, SelectData& s, std::uint16_t k) {
  if (IsExitKey(s.ExitKeys, k)) {
    s.EventInfo = k;
    return EV_EXITKEY;
  }
  switch (key::Plain(k)) {
    case key::kUp: case key::kLeft: return Step(list, s, -1);
    case key::kRight: case key::kDown: return Step(list, s, 1);
    default:
      s.EventInfo = k;
      return EV_OTHERKEY;
  }
}

int Run(const ItemList* list, SelectData& s) {
  PlaceCursor(list, s);
  for (;;) {
    const RunInput in = NextRunInput();
    if (in.keyed) return Key(list, s, in.key);
    if (in.pressed) {
      const int i = OptionAt(list, MSE_LpX, MSE_LpY);
      if (i < 0) return EV_MOUSEOUT;
      s.Position = static_cast<std::int16_t>(i);
      return Moved(list, s);
    }
  }
}

}  // namespace

int Select(int request, ItemList* list, SelectData* record) {
  SelectData& s = *record;
  switch (request) {
    case FLD_DEFAULT:
      s = SelectData{};
      s.Color = D_NColor;
      s.ExitKeys = sel_exit_keys;
      return 0;
    case FLD_PAINT: return Paint(list, s);
    case FLD_RUN: return Run(list, s);
    case FLD_MOUSEHIT: {
      const int i = OptionAt(list, MSE_LpX, MSE_LpY);
      if (i < 0) return EV_MOUSEOUT;
      s.Position = static_cast<std::int16_t>(i);
      return EV_MOUSEHIT;
    }
    case FLD_OPEN:
      s.EventInfo = 0;
      if (!s.ExitKeys) s.ExitKeys = sel_exit_keys;
      return 0;
    default: return 0;
  }
}

TORVA_TOOLKIT_END
