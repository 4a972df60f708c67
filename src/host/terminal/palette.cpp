#include "host/terminal/palette.h"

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
  return caps.ccc && !caps.initc.empty() && !caps.oc.empty() && caps.colors >= 8 && !caps.setaf.empty() && !caps.direct;
}

std::string VgaPalette(const Capabilities& caps) {
  if (!SetsVgaPalette(caps)) return {};
  std::string bytes;
  for (std::size_t ansi = 0; ansi < vga::kPaletteOfAnsi.size(); ++ansi) {
    const std::uint32_t rgb = vga::kPaletteOfAnsi[ansi];
    bytes += Expand(caps.initc, static_cast<int>(ansi), Permille(rgb, 16), Permille(rgb, 8), Permille(rgb, 0));
  }
  return bytes;
}

std::string PaletteBack(const Capabilities& caps) { return SetsVgaPalette(caps) ? caps.oc : std::string(); }

}  // namespace host
