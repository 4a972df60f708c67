// The sixteen colours of a VGA in text mode, and the way from the DOS
// attribute's colour numbers to the ANSI ones a terminal uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vga {

// 0xRRGGBB by DOS colour number (blue is 1, red 4; bit 3 the bright half),
// as the VGA BIOS programs its DAC.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The ANSI index of DOS colour 0-15: blue and red, cyan and brown trade
// places; bit 3 is the bright half in both. The swap is its own inverse.
constexpr int AnsiOfDos(int dos) {
  constexpr int kSwapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwapped[dos & 7] + (dos & 8);
}

// The palette by ANSI index.
inline constexpr std::array<std::uint32_t, 16> kPaletteOfAnsi = [] {
  std::array<std::uint32_t, 16> byAnsi{};
  for (int dos = 0; dos < 16; ++dos) byAnsi[static_cast<std::size_t>(AnsiOfDos(dos))] = kPalette[static_cast<std::size_t>(dos)];
  return byAnsi;
}();

}  // namespace vga
