#include "fronts/terminal/render/glyphs.h"

#include "pc/cp437.h"

namespace host {
namespace {

// The VT100 line-drawing character (terminfo's acsc key) nearest to each
// code page 437 glyph; 0 where it has none. Double lines become single
// ones.
constexpr std::array<char, 256> kLineDrawingKey = [] {
  std::array<char, 256> key{};
  const auto set = [&key](const char* bytes, char acs) {
    for (const char* b = bytes; *b != 0; ++b) key[static_cast<unsigned char>(*b)] = acs;
  };
  set("\xC4\xCD", 'q');                  // horizontal lines
  set("\xB3\xBA", 'x');                  // vertical lines
  set("\xDA\xC9\xD5\xD6", 'l');          // upper left corners
  set("\xBF\xBB\xB8\xB7", 'k');          // upper right
  set("\xC0\xC8\xD4\xD3", 'm');          // lower left
  set("\xD9\xBC\xBE\xBD", 'j');          // lower right
  set("\xC3\xCC\xC6\xC7", 't');          // tees pointing right
  set("\xB4\xB9\xB5\xB6", 'u');          // tees pointing left
  set("\xC2\xCB\xD1\xD2", 'w');          // tees pointing down
  set("\xC1\xCA\xCF\xD0", 'v');          // tees pointing up
  set("\xC5\xCE\xD8\xD7", 'n');          // crossings
  set("\xB0", 'h');                      // light shade: board of squares
  set("\xB1\xB2", 'a');                  // medium and dark shade: checker board
  set("\xDB", '0');                      // full block
  set("\xF8", 'f');                      // degree
  set("\xF1", 'g');                      // plus/minus
  set("\xF9\xFA\x07", '~');              // bullets
  set("\xF3", 'y');                      // less or equal
  set("\xF2", 'z');                      // greater or equal
  set("\xE3", '{');                      // pi
  set("\x9C", '}');                      // pound sign
  set("\x04", '`');                      // diamond
  set("\x1A\x10", '+');                  // arrows right
  set("\x1B\x11", ',');                  // arrows left
  set("\x18\x1E", '-');                  // arrows up
  set("\x19\x1F", '.');                  // arrows down
  return key;
}();

// DEC's line-drawing set, as the VT100 drew it: the glyphs of 0x60-0x7E;
// 0x20-0x5E stay ASCII. Its less-or-equal and greater-or-equal are left
// out: some draw them slanted (libvterm: U+2A7D, U+2A7E), not as code page
// 437's.
constexpr char32_t kDecLineDrawing[] = U"◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│\0\0π≠£·";
constexpr int kFirstDecLineDrawing = 0x60;

char32_t DecGlyph(char key) {
  const int k = static_cast<unsigned char>(key) - kFirstDecLineDrawing;
  return k >= 0 && k < static_cast<int>(std::size(kDecLineDrawing)) - 1 ? kDecLineDrawing[k] : 0;
}

// The terminal's line-drawing set, by VT100 key: the byte it wants for each
// (0 where it has none).
using LineDrawing = std::array<char, 128>;

GlyphOut Single(char c, bool lineDrawing) { return GlyphOut{{c}, 1, lineDrawing}; }

// Where the line-drawing set is DEC's: the glyph as one byte of it, where
// the entry's acsc has the very glyph.
char DecByte(const LineDrawing& lineDrawing, char32_t glyph) {
  for (int k = kFirstDecLineDrawing; k < 128; ++k) {
    if (lineDrawing[static_cast<std::size_t>(k)] != 0 && DecGlyph(lineDrawing[static_cast<std::size_t>(k)]) == glyph)
      return lineDrawing[static_cast<std::size_t>(k)];
  }
  return 0;
}

// The entry's acsc: pairs of a VT100 key and the byte the terminal wants.
LineDrawing ParseAcsc(const std::string& acsc) {
  LineDrawing lineDrawing{};
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto k = static_cast<unsigned char>(acsc[i]);
    if (k < 128) lineDrawing[k] = acsc[i + 1];
  }
  return lineDrawing;
}

// Glyph b's form: its UTF-8 where the terminal has the glyph, else its
// line-drawing byte where a terminal without UTF-8 has one, else its ASCII
// stand-in.
GlyphOut ChooseForm(const Capabilities& caps, const LineDrawing& lineDrawing, int b) {
  const cp437::Utf8& u = cp437::kGlyphUtf8[b];
  if (caps.utf8 && !caps.glyphMissing[b])
    return GlyphOut{{u.bytes[0], u.bytes[1], u.bytes[2], u.bytes[3]}, u.length, false};
  const char key = kLineDrawingKey[b];
  if (!caps.utf8 && key != 0 && lineDrawing[static_cast<unsigned char>(key)] != 0)
    return Single(lineDrawing[static_cast<unsigned char>(key)], true);
  return Single(cp437::kAsciiStandIn[b], false);
}

}  // namespace

GlyphTable ChooseGlyphs(const Capabilities& caps) {
  // The line-drawing set serves a terminal without UTF-8, and one whose
  // UTF-8 frames may fall back on DEC's bytes.
  const bool decInUtf8 = caps.utf8 && caps.decLineDrawing && caps.utf8LineDrawing;
  const LineDrawing lineDrawing = !caps.utf8 || decInUtf8 ? ParseAcsc(caps.acsc) : LineDrawing{};
  GlyphTable table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = ChooseForm(caps, lineDrawing, b);
    if (decInUtf8 && table[b].length > 1) table[b].lineDrawingByte = DecByte(lineDrawing, cp437::kGlyph[b]);
  }
  return table;
}

}  // namespace host
