#include "fronts/terminal/render/visible_page.h"

#include "pc/bios_video.h"

namespace host {
namespace {

// The BIOS shape (start line high byte, end line low byte) as a terminal
// shows it: hidden by bit 5 of the start or a start below the end; an
// underline when it starts in the lower half of the cell, else a block.
CursorShape ShapeOf(std::uint16_t shape) {
  const int start = shape >> 8, end = shape & 0xFF;
  if (start & 0x20) return CursorShape::Hidden;
  const int top = start & 0x1F, bottom = end & 0x1F;
  if (top > bottom) return CursorShape::Hidden;
  return top * 2 > bottom ? CursorShape::Underline : CursorShape::Block;
}

}  // namespace

PageView VisiblePage(std::vector<std::uint8_t>& wrapped) {
  const pc::Display d = pc::CurrentDisplay();
  const bios::CursorInfo cursor = bios::GetCursor(bios::GetVideoState().page);
  return PageView{.cells = pc::VisibleCells(d, wrapped),
                  .rows = d.rows,
                  .cols = d.columns,
                  .mono = d.mono,
                  .cursor = {cursor.row, cursor.col, ShapeOf(cursor.shape)}};
}

}  // namespace host
