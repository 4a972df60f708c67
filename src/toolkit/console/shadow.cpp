#include "toolkit/console/shadow.h"

#include <cstdint>

#include "toolkit/console/video.h"
#include "pc/memory.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

namespace {

std::uint8_t shadowColour = 0;

}  // namespace

void Shadow(int attr, int upperRow, int leftCol, int lowerRow, int rightCol) {
  // A box narrower than two columns or upside down casts no shadow.
  if (rightCol < leftCol + 1 || lowerRow < upperRow) return;
  const std::uint8_t colour = shadowColour;
  const auto fill = static_cast<std::uint8_t>(attr);
  PointerHidden hidden;
  pc::Segment& buffer = pc::Memory(Video());
  const auto shade = [&](int row, int col) {
    const std::uint16_t at = CalcOffset(row, col).offset;
    const std::uint8_t old = buffer[static_cast<std::uint16_t>(at + 1)];
    // A fill colour blanks the cell; else the character stays and the colour
    // is the shadow colour or the old one complemented.
    const std::uint8_t ch = fill != 0 ? 0x20 : buffer[at];
    const std::uint8_t newAttr =
        fill != 0 ? fill : colour != 0 ? colour : static_cast<std::uint8_t>((old & 0x77) ^ 0x77);
    const auto cell = static_cast<std::uint16_t>(newAttr << 8 | ch);
    if (VC_Retrace == 1) {
      Retrace(cell, at);
    } else {
      buffer.SetWord(at, cell);
    }
  };
  for (int row = upperRow + 1; row <= lowerRow + 1; ++row) shade(row, rightCol + 1);
  for (int col = leftCol + 2; col <= rightCol; ++col) shade(lowerRow + 1, col);
}

void SetShadowColor(int colour) { shadowColour = static_cast<std::uint8_t>(colour); }

void toolkit::internal::ResetShadow() { shadowColour = 0; }

TORVA_TOOLKIT_END
