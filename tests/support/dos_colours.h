// How a terminal shows the DOS colours beyond the VGA palette itself
// (pc/vga_palette.h): in 256 colours and on a monochrome monitor, stated once
// for the tests and apart from the renderer's own mapping.
#pragma once

#include <cstdint>

#include "pc/vga_palette.h"

namespace dos_colours {

// The colour xterm's 256-colour palette gives an index of 16-255: the
// 6 x 6 x 6 cube, then 24 greys.
constexpr std::uint32_t RgbOf256(int index) {
  if (index >= 232) {
    const auto v = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  constexpr std::uint32_t kLevel[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return kLevel[i / 36] << 16 | kLevel[i / 6 % 6] << 8 | kLevel[i % 6];
}

// The ANSI index of the VGA colour nearest to a colour.
constexpr int NearestAnsi(std::uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int a = 0; a < 16; ++a) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long delta = static_cast<long>(rgb >> shift & 0xFF) - static_cast<long>(vga::kPaletteOfAnsi[a] >> shift & 0xFF);
      d += delta * delta;
    }
    if (bestDistance < 0 || d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

// The sixteen-colour forms of SGR as a terminal reads them: 30-37 and 90-97
// set the foreground's ANSI index, 40-47 and 100-107 the background's, 39 and
// 49 the terminal's default (-1). False for any other parameter.
constexpr bool ApplyAnsiColour(int parameter, int& fg, int& bg) {
  if (parameter >= 30 && parameter <= 37) fg = parameter - 30;
  else if (parameter >= 90 && parameter <= 97) fg = parameter - 90 + 8;
  else if (parameter == 39) fg = -1;
  else if (parameter >= 40 && parameter <= 47) bg = parameter - 40;
  else if (parameter >= 100 && parameter <= 107) bg = parameter - 100 + 8;
  else if (parameter == 49) bg = -1;
  else return false;
  return true;
}

// The 256-colour index of 16-255 nearest to the VGA colour of an ANSI index.
constexpr int NearestIndex256(int ansi) {
  int best = 16;
  long bestDistance = -1;
  for (int index = 16; index < 256; ++index) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long delta = static_cast<long>(RgbOf256(index) >> shift & 0xFF) - static_cast<long>(vga::kPaletteOfAnsi[ansi] >> shift & 0xFF);
      d += delta * delta;
    }
    if (bestDistance < 0 || d < bestDistance) {
      best = index;
      bestDistance = d;
    }
  }
  return best;
}

// How bright a DOS colour looks on a monochrome monitor (relative luminance
// of its VGA colour, times 1000).
constexpr int Luma(int colour) {
  const std::uint32_t rgb = vga::kPaletteOfAnsi[vga::AnsiOfDos(colour)];
  return 299 * static_cast<int>(rgb >> 16) + 587 * static_cast<int>(rgb >> 8 & 0xFF) + 114 * static_cast<int>(rgb & 0xFF);
}

}  // namespace dos_colours
