// What a DOS attribute looks like on a terminal: the colour depth the
// terminal has, and each attribute's pen in it (colours, style, hidden),
// with the colour meanings of a colour page or the monochrome ones of
// mode 7.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "fronts/terminal/caps/capabilities.h"

namespace host {

inline constexpr std::uint8_t kDefaultColour = 0xFF;  // the terminal's own foreground or background
// Style bits of a pen.
inline constexpr std::uint8_t kBlink = 1, kUnderline = 2, kBold = 4, kReverse = 8;

// A terminal cell as the renderer writes it: glyph and pen.
struct ShownCell {
  std::uint8_t glyph = ' ';           // code page 437 byte; every blank as ' '
  std::uint8_t fg = kDefaultColour;   // the colour as setaf takes it (see Colours)
  std::uint8_t bg = kDefaultColour;   // likewise for setab
  std::uint8_t style = 0;             // kBlink | kUnderline | kBold | kReverse
  bool operator==(const ShownCell& o) const {
    return std::bit_cast<std::uint32_t>(*this) == std::bit_cast<std::uint32_t>(o);
  }
};

// The pen of an attribute: a cell's colours and style, and whether it
// hides the character.
struct Pen {
  bool hide;
  std::uint8_t fg, bg, style;
};

// How colours are written: none (attributes only), eight with bright
// foregrounds as bold, sixteen ANSI indexes, the nearest of the 256-colour
// cube, the exact VGA palette in 24-bit.
enum class Colours : std::uint8_t { None, Eight, Sixteen, Cube, Direct };

Colours ColoursOf(const Capabilities& caps);

// The index of the 256-colour cube or grey ramp nearest to an ANSI
// colour's VGA value.
int CubeOfAnsi(int ansi);

// The pen of each attribute under the terminal's colours, for colour and
// for monochrome meanings; a style the terminal cannot show or end again
// is left out.
class PenTable {
 public:
  PenTable(const Capabilities& caps, Colours colours);
  const Pen& Of(int attr, bool monoPage) const { return (monoPage ? mono_ : colour_)[attr & 0xFF]; }

 private:
  std::array<Pen, 256> colour_, mono_;
};

}  // namespace host
