#include "toolkit/input/misr.h"

#include "toolkit/console/video.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

MouseEventWords MSE_Events{};

namespace {

// Pixels per text cell: 8 x 8, 16 pixels wide in 40 columns.
constexpr int kCellHeight = 8;
int CellWidth() { return VC_Cols == 80 ? 8 : 16; }

// Two left presses on one cell at most this many timer ticks apart (about a
// second) make a double click.
constexpr std::uint16_t kDoubleClickTicks = 18;

// Low word of the timer tick count at the last left press; SetMouseIsr keeps it.
std::uint16_t lastPressTick = 0;

// A button event: its flag set, the opposite flag cleared, the cell kept.
void Mark(std::int16_t& set, std::int16_t& cleared, std::int16_t& x, std::int16_t& y, std::int16_t col,
          std::int16_t row) {
  set = 1;
  cleared = 0;
  x = col;
  y = row;
}

constexpr std::uint16_t kAllEvents =
    mouse::kMove | mouse::kLeftPress | mouse::kLeftRelease | mouse::kRightPress | mouse::kRightRelease;

}  // namespace

void SetMousePos(int Col, int Row) {
  if (MSE_MouseFl == 0) return;
  mouse::SetPointerPos(static_cast<std::uint16_t>(Col * CellWidth()), static_cast<std::uint16_t>(Row * kCellHeight));
}

void SetMouseIsr() {
  if (MSE_MouseFl == 0) return;
  if (VC_Segment == 0) VideoConfig();
  MSE_Events = {};
  mouse::SetEventHandler(kAllEvents, MouseIsr);
}

void DisableMouseIsr() {
  if (MSE_MouseFl == 0) return;
  mouse::SetEventHandler(0, MouseIsr);
}

// Several event bits in one call are handled in this order, so a press and a
// release reported together leave the release.
void MouseIsr(std::uint16_t events, std::uint16_t x, std::uint16_t y) {
  const auto col = static_cast<std::int16_t>(x / CellWidth());
  const auto row = static_cast<std::int16_t>(y / kCellHeight);

  if (events & mouse::kMove) {
    MSE_Move = 1;
    MSE_DoubleClick = 0;
    MSE_MoveX = col;
    MSE_MoveY = row;
  } else {
    MSE_Move = 0;
  }
  if (events & mouse::kLeftPress) {
    const auto now = static_cast<std::uint16_t>(pc::bda::DWord(pc::bda::kTimerTicks));
    const auto elapsed = static_cast<std::uint16_t>(now - lastPressTick);  // wraps as the count does
    const bool again = col == MSE_LpX && row == MSE_LpY && elapsed <= kDoubleClickTicks;
    lastPressTick = now;
    Mark(MSE_LPress, MSE_LRel, MSE_LpX, MSE_LpY, col, row);
    MSE_DoubleClick = again ? 1 : 0;
  }
  if (events & mouse::kLeftRelease) Mark(MSE_LRel, MSE_LPress, MSE_LrX, MSE_LrY, col, row);
  if (events & mouse::kRightPress) {
    MSE_DoubleClick = 0;
    Mark(MSE_RPress, MSE_RRel, MSE_RpX, MSE_RpY, col, row);
  }
  if (events & mouse::kRightRelease) Mark(MSE_RRel, MSE_RPress, MSE_RrX, MSE_RrY, col, row);
}

void toolkit::internal::ResetMouseRecorder() {
  MSE_Events = MouseEventWords{};
  lastPressTick = 0;
}

TORVA_TOOLKIT_END
