#include "input/misr.h"

#include "console/video.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"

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
    MSE_DoubleClick = 0;
    MSE_LPress = 1;
    MSE_LRel = 0;
    const auto now = static_cast<std::uint16_t>(pc::bda::DWord(pc::bda::kTimerTicks));
    const auto elapsed = static_cast<std::uint16_t>(now - lastPressTick);  // wraps as the count does
    if (col == MSE_LpX && row == MSE_LpY && elapsed <= kDoubleClickTicks) MSE_DoubleClick = 1;
    lastPressTick = now;
    MSE_LpX = col;
    MSE_LpY = row;
  }
  if (events & mouse::kLeftRelease) {
    MSE_LRel = 1;
    MSE_LPress = 0;
    MSE_LrX = col;
    MSE_LrY = row;
  }
  if (events & mouse::kRightPress) {
    MSE_DoubleClick = 0;
    MSE_RPress = 1;
    MSE_RRel = 0;
    MSE_RpX = col;
    MSE_RpY = row;
  }
  if (events & mouse::kRightRelease) {
    MSE_RRel = 1;
    MSE_RPress = 0;
    MSE_RrX = col;
    MSE_RrY = row;
  }
}
