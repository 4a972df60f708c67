#include "pc/mouse_driver.h"

#include <algorithm>

#include "pc/bios_video.h"

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc_internal.h"

namespace mouse {
namespace {

int hides = 1;  // the pointer starts hidden
std::uint16_t x = 0, y = 0;
std::uint16_t mask = 0;
EventHandler handler = nullptr;
bool inHandler = false;

// A front cannot move its own pointer (a terminal's is the user's). Once the
// program moved ours while a button is down, the two part: until the buttons
// are released, reports move ours by the front's movement, as a PC mouse's
// mickeys do.
bool relative = false;
int frontCol = 0, frontRow = 0;  // the front's latest report
std::uint16_t buttonsDown = 0;   // kLeftPress and kRightPress bits

bool Installed() { return pc::CurrentSettings().mouse == pc::MouseVector::Driver; }
int CellWidth() { return pc::bda::Word(pc::bda::kColumns) == 40 ? 16 : 8; }

// The pointer moved by whole cells, kept on the screen.
std::uint16_t Moved(std::uint16_t from, int cells, int cellSize, int screenCells) {
  const int to = from + cells * cellSize;
  return static_cast<std::uint16_t>(std::clamp(to, 0, (screenCells - 1) * cellSize));
}

void TrackButtons(std::uint16_t events) {
  if (events & kLeftPress) buttonsDown |= kLeftPress;
  if (events & kLeftRelease) buttonsDown &= static_cast<std::uint16_t>(~kLeftPress);
  if (events & kRightPress) buttonsDown |= kRightPress;
  if (events & kRightRelease) buttonsDown &= static_cast<std::uint16_t>(~kRightPress);
}

}  // namespace

void ShowPointer() {
  if (Installed() && hides > 0) --hides;
}

void HidePointer() {
  if (Installed()) ++hides;
}

void SetPointerPos(std::uint16_t px, std::uint16_t py) {
  if (!Installed()) return;
  x = px;
  y = py;
  if (buttonsDown != 0) relative = true;
}

void SetEventHandler(std::uint16_t m, EventHandler h) {
  if (!Installed()) return;
  mask = m;
  handler = h;
}

int HideCount() { return hides; }
std::uint16_t PointerX() { return x; }
std::uint16_t PointerY() { return y; }
bool ReportingWanted() { return Installed() && handler && mask; }

void Report(std::uint16_t events, int col, int row) {
  if (!Installed()) return;
  if (relative) {
    const pc::Display display = pc::CurrentDisplay();
    x = Moved(x, col - frontCol, CellWidth(), display.columns);
    y = Moved(y, row - frontRow, 8, display.rows);
  } else {
    x = static_cast<std::uint16_t>(col * CellWidth());
    y = static_cast<std::uint16_t>(row * 8);
  }
  frontCol = col;
  frontRow = row;
  TrackButtons(events);
  if (buttonsDown == 0) relative = false;  // the next report puts ours under the front's again
  if (!handler || !(events & mask)) return;
  inHandler = true;
  handler(static_cast<std::uint16_t>(events & mask), x, y);
  inHandler = false;
}

}  // namespace mouse

bool pc::internal::InInterrupt() { return mouse::inHandler; }

void pc::internal::ResetMouse() {
  mouse::hides = 1;
  mouse::x = mouse::y = 0;
  mouse::mask = 0;
  mouse::handler = nullptr;
  mouse::inHandler = false;
  mouse::relative = false;
  mouse::frontCol = mouse::frontRow = 0;
  mouse::buttonsDown = 0;
}
