// The Linux console's font: which code page 437 glyphs it can show. A glyph
// the font lacks would show as a blot, so it is sent as its ASCII stand-in.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace host {

// For each code page 437 byte, whether its glyph is missing from a font
// that covers these code points (the font's Unicode map).
std::array<bool, 256> MissingGlyphs(std::span<const char32_t> covered);

// The code points the console font of the virtual terminal on fd covers
// (GIO_UNIMAP); nothing when fd is no virtual terminal (KDGKBTYPE fails) or
// the map cannot be read.
std::optional<std::vector<char32_t>> ConsoleFontCoverage(int fd);

}  // namespace host
