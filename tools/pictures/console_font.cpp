#include "console_font.h"

#include <zlib.h>

#include <stdexcept>

namespace pictures {

namespace {

std::vector<std::uint8_t> ReadGzip(const std::string& path) {  // plain files read as they are
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error(path + ": cannot open");
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  int n;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = n < 0;
  gzclose(file);
  if (failed) throw std::runtime_error(path + ": cannot read");
  return bytes;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// One UTF-8 sequence at b[at], advancing at.
char32_t DecodeUtf8(const std::vector<std::uint8_t>& b, std::size_t& at) {
  const std::uint8_t lead = b[at++];
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = lead & (0x7F >> extra);
  for (int i = 0; i < extra && at < b.size(); ++i) c = c << 6 | (b[at++] & 0x3F);
  return c;
}

}  // namespace

ConsoleFont::ConsoleFont(const std::string& path) {
  const std::vector<std::uint8_t> b = ReadGzip(path);
  std::size_t count, glyphBytes, start, height, width = kWidth;
  bool psf2;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    psf2 = false;
    count = b[2] & 1 ? 512 : 256;
    if ((b[2] & 6) == 0) throw std::runtime_error(path + ": no Unicode table");
    glyphBytes = height = b[3];
    start = 4;
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
    psf2 = true;
    if ((Le32(b, 12) & 1) == 0) throw std::runtime_error(path + ": no Unicode table");
    start = Le32(b, 8);
    count = Le32(b, 16);
    glyphBytes = Le32(b, 20);
    height = Le32(b, 24);
    width = Le32(b, 28);
  } else {
    throw std::runtime_error(path + ": not a PSF console font");
  }
  if (width != kWidth || height != kHeight || glyphBytes != kHeight)
    throw std::runtime_error(path + ": not an 8 x 16 font");
  std::size_t at = start + count * glyphBytes;
  if (at > b.size()) throw std::runtime_error(path + ": cut short");
  glyphs_.assign(b.begin() + static_cast<std::ptrdiff_t>(start), b.begin() + static_cast<std::ptrdiff_t>(at));

  // Each glyph's code points, up to its end mark; after a sequence mark come
  // combining sequences, which a cell never needs.
  for (std::size_t glyph = 0; glyph < count && at < b.size(); ++glyph) {
    bool sequences = false;
    while (at < b.size()) {
      if (psf2) {
        const std::uint8_t byte = b[at];
        if (byte == 0xFF) { ++at; break; }
        if (byte == 0xFE) { ++at; sequences = true; continue; }
        const char32_t c = DecodeUtf8(b, at);
        if (!sequences) index_.emplace(c, glyph);
      } else {
        if (at + 1 >= b.size()) { at = b.size(); break; }
        const char32_t c = b[at] | b[at + 1] << 8;
        at += 2;
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) { sequences = true; continue; }
        if (!sequences) index_.emplace(c, glyph);
      }
    }
  }
}

const std::uint8_t* ConsoleFont::Glyph(char32_t c) const {
  const auto found = index_.find(c);
  return found == index_.end() ? nullptr : &glyphs_[found->second * kHeight];
}

}  // namespace pictures
