#include "pc/mouse_driver.h"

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

bool Installed() { return pc::CurrentSettings().mouse == pc::MouseVector::Driver; }
int CellWidth() { return pc::bda::Word(pc::bda::kColumns) == 40 ? 16 : 8; }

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
  x = static_cast<std::uint16_t>(col * CellWidth());
  y = static_cast<std::uint16_t>(row * 8);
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
}
