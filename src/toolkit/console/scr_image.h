// Constant screen images written readably: the characters as 25 rows of text
// in their code page 437 glyphs (each row cp437::Encode<80>("...")), then the
// attributes, rectangle by rectangle, a later one painting over the earlier
// ones. Everything is done at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/build.h"
#include "toolkit/console/scr.h"
#include "pc/cp437.h"

TORVA_TOOLKIT_BEGIN

using ScrImageRow = std::array<std::uint8_t, 80>;
using ScrImage = std::array<std::uint8_t, kScrImageBytes>;

struct ScrImageBuilder {
  constexpr explicit ScrImageBuilder(const std::array<ScrImageRow, 25>& rows) {
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) image[(row * 80 + col) * 2] = rows[row][col];
  }
  // Inclusive rectangle: top, left, bottom, right.
  constexpr void Paint(int top, int left, int bottom, int right, std::uint8_t attr) {
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col) image[(row * 80 + col) * 2 + 1] = attr;
  }

  ScrImage image{};
};

TORVA_TOOLKIT_END
