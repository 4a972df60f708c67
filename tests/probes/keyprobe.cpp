// keyprobe: shows what GetKey returns and what GetExtendedAscii makes of it
// (with GE_CharTable 0), and the mouse event words of a recorder installed
// with CheckMouse and SetMouseIsr (not with --no-mouse, as in the programs
// of the system). Reads keys as the controls do: KeyReady, then GetKey.
// Ctrl-Q ends it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "toolkit/console/video.h"
#include "fronts/terminal/terminal.h"
#include "toolkit/input/getext.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/misr.h"

namespace {

constexpr std::uint16_t kCtrlQ = 0x1011;
constexpr int kAttr = 0x07, kTitleAttr = 0x70;
constexpr int kKeyRow = 2, kMouseRow = 4;

bool withMouse = true;

// One full row, so that a shorter text leaves nothing of the last one.
void ShowRow(int attr, int row, const char* text) {
  char line[81];
  std::snprintf(line, sizeof line, "%-80s", text);
  WriteScreen(attr, row, 0, line);
}

void ShowKey(std::uint16_t key, int count) {
  char text[81];
  std::snprintf(text, sizeof text, "key %04X  ext %04X  table %u  keys %d", key, GetExtendedAscii(key),
                GE_CharTable, count);
  ShowRow(kAttr, kKeyRow, text);
}

void ShowMouse() {
  char text[81];
  std::snprintf(text, sizeof text, "LPress %d LpX %d LpY %d  LRel %d LrX %d LrY %d", MSE_LPress, MSE_LpX, MSE_LpY,
                MSE_LRel, MSE_LrX, MSE_LrY);
  ShowRow(kAttr, kMouseRow, text);
  std::snprintf(text, sizeof text, "RPress %d RpX %d RpY %d  RRel %d RrX %d RrY %d", MSE_RPress, MSE_RpX, MSE_RpY,
                MSE_RRel, MSE_RrX, MSE_RrY);
  ShowRow(kAttr, kMouseRow + 1, text);
  std::snprintf(text, sizeof text, "Move %d MoveX %d MoveY %d  DoubleClick %d", MSE_Move, MSE_MoveX, MSE_MoveY,
                MSE_DoubleClick);
  ShowRow(kAttr, kMouseRow + 2, text);
}

int Probe() {
  VideoConfig();
  Cls(kAttr, 0, 0, VC_Lines - 1, VC_Cols - 1);
  char title[81];
  std::snprintf(title, sizeof title, "keyprobe  mouse driver %d  Ctrl-Q ends", withMouse ? CheckMouse() : 0);
  ShowRow(kTitleAttr, 0, title);
  SetMouseIsr();  // does nothing until CheckMouse found the driver
  ShowRow(kAttr, kKeyRow, "key ----");
  ShowMouse();

  MouseEventWords shown = MSE_Events;
  int count = 0;
  for (;;) {
    if (KeyReady() != 0) {
      const std::uint16_t key = GetKey();
      ShowKey(key, ++count);
      if (key == kCtrlQ) break;
    } else if (std::memcmp(&shown, &MSE_Events, sizeof shown) != 0) {
      shown = MSE_Events;
      ShowMouse();
    }
  }
  DisableMouseIsr();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  withMouse = !(argc > 1 && std::strcmp(argv[1], "--no-mouse") == 0);
  return host::RunOnTerminal(Probe);
}
