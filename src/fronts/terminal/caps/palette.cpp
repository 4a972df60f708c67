#include "fronts/terminal/caps/palette.h"

#include <cstddef>

#include "pc/vga_palette.h"

namespace host {
namespace {

// initc takes each channel in 0-1000. Rounded up, the terminal's own
// scaling back to 0-255 (rounded down, as terminfo's entries do) gives the
// channel itself.
int Permille(std::uint32_t rgb, int shift) {
  const auto channel = static_cast<int>(rgb >> shift & 0xFF);
  return (channel * 1000 + 254) / 255;
}

int HexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The channels of a colour value rgb:R/G/B (one to four hex digits each) in 0-1000,
// rounded up as Permille; false for another form.
bool PermilleOfValue(const std::string& value, int (&permille)[3]) {
  if (!value.starts_with("rgb:")) return false;
  unsigned channel[3] = {};
  int digits[3] = {};
  int k = 0;
  for (std::size_t i = 4; i < value.size(); ++i) {
    if (value[i] == '/') {
      if (++k > 2) return false;
      continue;
    }
    const int v = HexDigit(value[i]);
    if (v < 0 || ++digits[k] > 4) return false;
    channel[k] = channel[k] * 16 + static_cast<unsigned>(v);
  }
  if (k != 2) return false;
  for (int c = 0; c < 3; ++c) {
    if (digits[c] == 0) return false;
    const unsigned most = (1u << (4 * digits[c])) - 1;
    permille[c] = static_cast<int>((channel[c] * 1000 + most - 1) / most);
  }
  return true;
}

// A reported colour as it goes back: where colours are set by OSC 4, its
// value as it stands; in another form (the Linux console's), from the value's
// channels; empty where the value cannot be read so.
std::string ColourBack(const std::string& form, int n, const std::string& value) {
  if (form.starts_with("\x1b]4;")) return "\x1b]4;" + std::to_string(n) + ";" + value + "\x1b\\";
  int permille[3];
  return PermilleOfValue(value, permille) ? Expand(form, n, permille[0], permille[1], permille[2]) : std::string();
}

const std::string& SetForm(const Capabilities& caps) {
  static const std::string osc = kOscColour;
  return caps.initc.empty() ? osc : caps.initc;
}

}  // namespace

bool SetsVgaPalette(const Capabilities& caps) {
  if (caps.colors < 8 || caps.setaf.empty() || caps.direct) return false;
  for (std::size_t n = 0; n < caps.reportedColours.size(); ++n) {
    const std::string& value = caps.reportedColours[n];
    const bool back = value.empty() ? caps.paletteEmpties && !caps.oc.empty()
                                   : !ColourBack(SetForm(caps), static_cast<int>(n), value).empty();
    if (!back) return false;
  }
  return true;
}

std::string VgaPalette(const Capabilities& caps) {
  if (!SetsVgaPalette(caps)) return {};
  const std::string& form = SetForm(caps);
  std::string bytes;
  for (std::size_t ansi = 0; ansi < vga::kPaletteOfAnsi.size(); ++ansi) {
    const std::uint32_t rgb = vga::kPaletteOfAnsi[ansi];
    bytes += Expand(form, static_cast<int>(ansi), Permille(rgb, 16), Permille(rgb, 8), Permille(rgb, 0));
  }
  return bytes;
}

std::string PaletteBack(const Capabilities& caps) {
  if (!SetsVgaPalette(caps)) return {};
  std::string bytes = caps.oc;
  for (std::size_t n = 0; n < caps.reportedColours.size(); ++n) {
    if (!caps.reportedColours[n].empty())
      bytes += ColourBack(SetForm(caps), static_cast<int>(n), caps.reportedColours[n]);
  }
  return bytes;
}

}  // namespace host
