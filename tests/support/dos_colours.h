// How a terminal shows the DOS colours, stated once for the tests and apart
// from the renderer's own table.
#pragma once

namespace dos_colours {

// The ANSI index of DOS colour 0-15: blue and red, cyan and brown trade
// places; bit 3 is the bright half in both.
constexpr int Ansi(int colour) {
  constexpr int kSwapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwapped[colour & 7] + (colour & 8);
}

}  // namespace dos_colours
