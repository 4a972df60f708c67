#include "fronts/terminal/render/pen.h"

#include "fronts/terminal/caps/palette.h"
#include "pc/vga_palette.h"

namespace host {
namespace {

constexpr int Channel(std::uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

// The colour of a 256-colour index above 15: the 6 x 6 x 6 cube, then the
// grey ramp (the xterm palette every 256-colour terminal shares).
constexpr std::uint32_t RgbOfIndex(int index) {
  if (index >= 232) {
    const auto v = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return static_cast<std::uint32_t>(kLevel[i / 36]) << 16 | static_cast<std::uint32_t>(kLevel[i / 6 % 6]) << 8 |
         static_cast<std::uint32_t>(kLevel[i % 6]);
}

constexpr int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    const int delta = Channel(a, shift) - Channel(b, shift);
    d += delta * delta;
  }
  return d;
}

// Each VGA colour (ANSI order) as its nearest index of 16-255, so that it
// looks the same whatever the user's palette for 0-15.
constexpr std::array<std::uint8_t, 16> kCubeOfAnsi = [] {
  std::array<std::uint8_t, 16> cube{};
  for (int a = 0; a < 16; ++a) {
    int best = 16, bestDistance = 1 << 30;
    for (int index = 16; index < 255; ++index) {
      const int d = Distance(vga::kPaletteOfAnsi[a], RgbOfIndex(index));
      if (d < bestDistance) {
        best = index;
        bestDistance = d;
      }
    }
    cube[a] = static_cast<std::uint8_t>(best);
  }
  return cube;
}();

// Brightness of a DOS colour as a monochrome monitor shows it.
constexpr int Luma(int dos) {
  const std::uint32_t rgb = vga::kPaletteOfAnsi[vga::AnsiOfDos(dos)];
  return 299 * Channel(rgb, 16) + 587 * Channel(rgb, 8) + 114 * Channel(rgb, 0);
}

// What an attribute shows, in DOS colours.
struct Look {
  bool hide;
  int fg, bg;
  bool blink, underline;
};

constexpr Look ColourLook(int a) { return {false, a & 15, a >> 4 & 7, (a & 0x80) != 0, false}; }

// Monochrome meanings: 0x00 invisible, 0x70 reverse, foreground 1 on
// background 0 underlined, bit 3 intensity, bit 7 blink; all else normal.
constexpr Look MonoLook(int a) {
  const bool blink = a & 0x80;
  const int bright = a & 8 ? 15 : 7;
  switch (a & 0x77) {
    case 0x00: return {true, 0, 0, blink, false};
    case 0x70: return {false, 0, 7, blink, false};
    case 0x01: return {false, bright, 0, blink, true};
    default: return {false, bright, 0, blink, false};
  }
}

std::uint8_t Ansi(int dos) { return static_cast<std::uint8_t>(vga::AnsiOfDos(dos)); }

// The colours and the style bits they add, for a look under the depth.
Pen ColoursOfLook(const Look& look, Colours colours, bool monoPage) {
  Pen pen{look.hide, kDefaultColour, kDefaultColour, 0};
  switch (colours) {
    case Colours::None:
      // A monochrome monitor: the brighter of the two colours is the
      // text's, intensity is bit 3, and text in its own background colour
      // is hidden.
      if (Luma(look.bg) > Luma(look.fg)) pen.style |= kReverse;
      if (look.fg & 8) pen.style |= kBold;
      if (!monoPage && look.fg == look.bg) pen.hide = true;
      break;
    case Colours::Eight:
      pen.fg = Ansi(look.fg & 7);
      pen.bg = Ansi(look.bg);
      if (look.fg & 8) pen.style |= kBold;
      break;
    case Colours::Sixteen:
    case Colours::Direct:
      pen.fg = Ansi(look.fg);
      pen.bg = Ansi(look.bg);
      break;
    case Colours::Cube:
      pen.fg = kCubeOfAnsi[Ansi(look.fg)];
      pen.bg = kCubeOfAnsi[Ansi(look.bg)];
      break;
  }
  return pen;
}

// The style bits the terminal can show and end again (every end is sgr0).
std::uint8_t StylesShown(const Capabilities& caps) {
  if (caps.sgr0.empty()) return 0;
  return static_cast<std::uint8_t>((caps.blink.empty() ? 0 : kBlink) | (caps.smul.empty() ? 0 : kUnderline) |
                                   (caps.bold.empty() ? 0 : kBold) | (caps.rev.empty() ? 0 : kReverse));
}

Pen PenOf(int attr, bool monoPage, Colours colours, std::uint8_t shown) {
  const Look look = monoPage ? MonoLook(attr) : ColourLook(attr);
  Pen pen = ColoursOfLook(look, colours, monoPage);
  pen.style |= (look.blink ? kBlink : 0) | (look.underline ? kUnderline : 0);
  pen.style &= shown;
  return pen;
}

}  // namespace

Colours ColoursOf(const Capabilities& caps) {
  const bool colour = caps.colors >= 8 && !caps.setaf.empty() && !caps.setab.empty();
  if (!colour) return Colours::None;
  if (caps.direct) return Colours::Direct;
  // The user's sixteen are the VGA's while the screen is up: the short forms
  // show them exactly.
  if (caps.colors >= 256 && !SetsVgaPalette(caps)) return Colours::Cube;
  // Where the bright foregrounds are bold (the Linux console), bold is the
  // pen's intensity, as with eight colours.
  const bool bright = !caps.setafBright.empty() && !caps.brightIsBold;
  return caps.colors >= 16 || bright ? Colours::Sixteen : Colours::Eight;
}

int CubeOfAnsi(int ansi) { return kCubeOfAnsi[static_cast<std::size_t>(ansi & 15)]; }

PenTable::PenTable(const Capabilities& caps, Colours colours) {
  const std::uint8_t shown = StylesShown(caps);
  for (int a = 0; a < 256; ++a) {
    colour_[a] = PenOf(a, false, colours, shown);
    mono_[a] = PenOf(a, true, colours, shown);
  }
}

}  // namespace host
