#include "host/terminal/palette.h"

#include <algorithm>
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

}  // namespace

bool SetsVgaPalette(const Capabilities& caps) {
  const bool givenBack = std::ranges::all_of(
      caps.reportedColours, [&caps](const std::string& spec) { return !spec.empty() || (caps.paletteEmpties && !caps.oc.empty()); });
  return givenBack && caps.colors >= 8 && !caps.setaf.empty() && !caps.direct;
}

std::string VgaPalette(const Capabilities& caps) {
  if (!SetsVgaPalette(caps)) return {};
  const std::string& form = caps.initc.empty() ? std::string(kOscColour) : caps.initc;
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
      bytes += "\x1b]4;" + std::to_string(n) + ";" + caps.reportedColours[n] + "\x1b\\";
  }
  return bytes;
}

}  // namespace host
