// Code page 437: the glyph of every byte as a Unicode code point, the way
// back, UTF-8 both ways, and UTF-8 source text turned into code page 437 at
// compile time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace cp437 {

// 0x01-0x1F and 0x7F are their display glyphs; 0x00 and 0xFF show as blanks.
inline constexpr std::array<char32_t, 256> kGlyph = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};

namespace detail {
struct ByCodePoint {
  char32_t codePoint;
  std::uint8_t byte;
};
// The code points above ASCII that have a byte, sorted for a binary search:
// each glyph of the table once (the first byte that shows it), and U+00A0 as
// 0xFF.
inline constexpr auto kByCodePoint = [] {
  std::array<ByCodePoint, 256> table{};
  std::size_t n = 0;
  for (int b = 1; b < 256; ++b) {
    const char32_t c = kGlyph[b];
    if (c < 0x80) continue;
    bool seen = false;
    for (std::size_t k = 0; k < n; ++k) seen = seen || table[k].codePoint == c;
    if (!seen) table[n++] = {c, static_cast<std::uint8_t>(b)};
  }
  table[n++] = {U'\u00A0', 0xFF};
  for (std::size_t k = n; k < table.size(); ++k) table[k] = {0x7FFFFFFF, 0};
  std::sort(table.begin(), table.end(), [](const ByCodePoint& a, const ByCodePoint& b) { return a.codePoint < b.codePoint; });
  return table;
}();
}  // namespace detail

// The code page 437 byte of a code point: ASCII as itself (control codes
// included), the glyphs of the table, U+00A0 as 0xFF; -1 when it has none.
constexpr int FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  const auto& table = detail::kByCodePoint;
  const auto it = std::lower_bound(table.begin(), table.end(), c,
                                   [](const detail::ByCodePoint& e, char32_t v) { return e.codePoint < v; });
  return it != table.end() && it->codePoint == c ? it->byte : -1;
}

// A code point as UTF-8: up to four bytes.
struct Utf8 {
  char bytes[4];
  std::uint8_t length;
};

constexpr Utf8 EncodeUtf8(char32_t c) {
  const auto byte = [](char32_t v) { return static_cast<char>(v); };
  if (c < 0x80) return {{byte(c)}, 1};
  if (c < 0x800) return {{byte(0xC0 | c >> 6), byte(0x80 | (c & 0x3F))}, 2};
  if (c < 0x10000) return {{byte(0xE0 | c >> 12), byte(0x80 | (c >> 6 & 0x3F)), byte(0x80 | (c & 0x3F))}, 3};
  return {{byte(0xF0 | c >> 18), byte(0x80 | (c >> 12 & 0x3F)), byte(0x80 | (c >> 6 & 0x3F)), byte(0x80 | (c & 0x3F))},
          4};
}

inline void AppendUtf8(std::string& out, char32_t c) {
  const Utf8 u = EncodeUtf8(c);
  out.append(u.bytes, u.length);
}

// The glyph of every byte in UTF-8, looked up once: what a terminal is sent.
inline constexpr auto kGlyphUtf8 = [] {
  std::array<Utf8, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = EncodeUtf8(kGlyph[b]);
  return table;
}();

// The nearest ASCII character to every glyph, for a terminal that cannot
// show the glyph itself: letters without their accents, frames as - = | +,
// shades as . : #.
inline constexpr std::array<char, 256> kAsciiStandIn = [] {
  constexpr char kTable[] =
      " oo*****#o#mfdd*><|!PS_|^v><L-^v"
      " !\"#$%&'()*+,-./0123456789:;<=>?"
      "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
      "`abcdefghijklmnopqrstuvwxyz{|}~^"
      "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
      "aiounNao?--%%!<>.:#|++++++|+++++"
      "++++-++++++++=+++++++++++++#_||\""
      "aBGpEsutFTOd8oen=+><||/~o..vn2# ";
  static_assert(sizeof kTable == 257);
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = kTable[b];
  return table;
}();

// Decodes one UTF-8 sequence at s[i] (well-formed source text assumed),
// advancing i.
constexpr char32_t DecodeUtf8(const char* s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t c = b & (0x3F >> extra);
  while (extra-- > 0) c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return c;
}

// UTF-8 text of exactly N code points, every one with a code page 437 byte,
// as those N bytes. Used on constant screens: a wrong length or a character
// without a byte fails the build.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> Encode(const char* utf8) {
  std::array<std::uint8_t, N> out{};
  std::size_t i = 0, n = 0;
  while (utf8[i] != 0) {
    const int b = FromUnicode(DecodeUtf8(utf8, i));
    if (b < 0 || n >= N) throw "text does not fit code page 437 or its length";
    out[n++] = static_cast<std::uint8_t>(b);
  }
  if (n != N) throw "text is shorter than its length";
  return out;
}

}  // namespace cp437
