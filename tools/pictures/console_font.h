// An 8 x 16 Linux console font (PSF1 or PSF2, gzip-compressed or not) with
// its Unicode table: the glyph of a code point.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pictures {

class ConsoleFont {
 public:
  static constexpr int kWidth = 8, kHeight = 16;

  // Throws std::runtime_error when the file is missing, not such a font, or
  // has no Unicode table.
  explicit ConsoleFont(const std::string& path);

  // The glyph's 16 rows, bit 7 the leftmost pixel; null when the font has none.
  const std::uint8_t* Glyph(char32_t c) const;

 private:
  std::vector<std::uint8_t> glyphs_;  // kHeight bytes each
  std::map<char32_t, std::size_t> index_;
};

}  // namespace pictures
