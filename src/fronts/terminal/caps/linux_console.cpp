#include "fronts/terminal/caps/linux_console.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

#include "pc/cp437.h"

namespace host {

std::array<bool, 256> MissingGlyphs(std::span<const char32_t> covered) {
  std::vector<char32_t> sorted(covered.begin(), covered.end());
  std::ranges::sort(sorted);
  std::array<bool, 256> missing{};
  for (int b = 0; b < 256; ++b) missing[b] = !std::ranges::binary_search(sorted, cp437::kGlyph[b]);
  return missing;
}

std::optional<std::vector<char32_t>> ConsoleFontCoverage(int fd) {
  char type = 0;
  if (ioctl(fd, KDGKBTYPE, &type) != 0) return std::nullopt;
  // The kernel says how many entries there are when the buffer is too small.
  std::vector<unipair> pairs(512);
  for (int attempt = 0; attempt < 4; ++attempt) {
    unimapdesc map{static_cast<unsigned short>(pairs.size()), pairs.data()};
    if (ioctl(fd, GIO_UNIMAP, &map) == 0) {
      std::vector<char32_t> covered;
      for (int k = 0; k < map.entry_ct; ++k) covered.push_back(pairs[k].unicode);
      return covered;
    }
    if (errno != ENOMEM || map.entry_ct <= pairs.size()) return std::nullopt;
    pairs.resize(map.entry_ct);
  }
  return std::nullopt;
}

}  // namespace host
