#include "shown_cells.h"

#include <sstream>
#include <string_view>

#include "fronts/terminal/caps/palette.h"
#include "pc/cp437.h"
#include "pc/vga_palette.h"
#include "support/dos_colours.h"

namespace shown_cells {
namespace {

using vga::AnsiOfDos;
using render_test::TermCell;

// What a cell must look like. Colours: ANSI index; -1 default; for the
// 256-colour cube and direct colour the VGA colour checked by RGB.
struct Expected {
  char32_t ch;  // ' ' for a blank
  int fg, bg;
  bool blink, underline, bold, reverse;
};

bool IsBlank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

bool HasColour(const host::Capabilities& caps) { return caps.colors >= 8 && !caps.setaf.empty(); }

// The attribute in DOS colours: monochrome meanings on a mono page.
struct Look {
  bool hidden;
  int fg, bg;
  bool underline;
};
Look LookOf(std::uint8_t attr, bool mono) {
  if (!mono) return {false, attr & 15, attr >> 4 & 7, false};
  const int bright = attr & 8 ? 15 : 7;
  switch (attr & 0x77) {
    case 0x00: return {true, 0, 0, false};
    case 0x70: return {false, 0, 7, false};
    case 0x01: return {false, bright, 0, true};
    default: return {false, bright, 0, false};
  }
}

Expected Expect(std::uint8_t ch, std::uint8_t attr, bool mono, const host::Capabilities& caps) {
  const Look look = LookOf(attr, mono);
  Expected e{IsBlank(ch) || look.hidden ? U' ' : cp437::kGlyph[ch], -1, -1, (attr & 0x80) != 0, look.underline,
             false, false};
  if (!HasColour(caps)) {
    // A monochrome monitor: the brighter colour is the text's.
    e.reverse = dos_colours::Luma(look.bg) > dos_colours::Luma(look.fg);
    e.bold = (look.fg & 8) != 0;
    if (!mono && look.fg == look.bg) e.ch = U' ';
  } else if (caps.colors == 8 && caps.setafBright.empty() && !caps.direct) {
    e.fg = AnsiOfDos(look.fg & 7);
    e.bg = AnsiOfDos(look.bg);
    e.bold = (look.fg & 8) != 0;
  } else {
    e.fg = AnsiOfDos(look.fg);
    e.bg = AnsiOfDos(look.bg);
  }
  return e;
}

bool ColourOk(int shown, std::uint32_t rgb, int expected, const host::Capabilities& caps) {
  // Where the screen sets the palette to the VGA's, the sixteen are exact.
  if (expected < 0 || (!caps.direct && (caps.colors < 256 || host::SetsVgaPalette(caps)))) return shown == expected;
  if (caps.direct) return shown == -2 && rgb == vga::kPaletteOfAnsi[expected];
  // Not an index of the user's sixteen, and nearest to the VGA colour.
  return shown >= 16 && dos_colours::NearestAnsi(dos_colours::RgbOf256(shown)) == expected;
}

// A byte the entry's acsc gives a line-drawing key that lies outside DEC's
// set (0x5F-0x7E). The terminal draws its own glyph for it (rxvt's arrows,
// block, board and lantern at A-G, the Linux console's + , - . 0), where
// libvterm, whose set is DEC's alone, shows the byte itself.
bool TerminalsOwnByte(char32_t shown, std::string_view acsc) {
  if (shown >= 0x5F) return false;
  for (std::size_t i = 1; i < acsc.size(); i += 2)
    if (static_cast<unsigned char>(acsc[i]) == shown) return true;
  return false;
}

bool GlyphOk(char32_t shown, const Expected& e, std::uint8_t ch, const host::Capabilities& caps) {
  if (e.ch == U' ') return shown == 0 || shown == U' ';
  const char standIn = cp437::kAsciiStandIn[ch];
  if (caps.utf8 && !caps.glyphMissing[ch]) return shown == e.ch;
  if (shown == static_cast<unsigned char>(standIn)) return true;
  // Or through the line-drawing set: frames as lines, shades as blocks; a
  // frame never as ASCII where the terminal has line drawing.
  if (caps.utf8 || caps.acsc.empty()) return false;
  const bool frame = ch >= 0xB3 && ch <= 0xDA;
  const bool box = shown >= 0x2500 && shown <= 0x259F;
  return frame ? box : box || shown > 0x7F || TerminalsOwnByte(shown, caps.acsc);
}

std::string Describe(const TermCell& t) {
  std::ostringstream s;
  s << "U+" << std::hex << static_cast<std::uint32_t>(t.ch) << std::dec << " fg " << t.fg << " bg " << t.bg
    << (t.blink ? " blink" : "") << (t.underline ? " underline" : "") << (t.bold ? " bold" : "")
    << (t.reverse ? " reverse" : "");
  if (t.fg == -2 || t.bg == -2) s << std::hex << " rgb " << t.fgRgb << "/" << t.bgRgb;
  return s.str();
}

}  // namespace

char32_t ColourGlyph(std::uint8_t ch, std::uint8_t attr, const host::Capabilities& caps) {
  const Expected e = Expect(ch, attr, false, caps);
  const bool standIn = e.ch != U' ' && (!caps.utf8 || caps.glyphMissing[ch]);
  return standIn ? static_cast<char32_t>(static_cast<unsigned char>(cp437::kAsciiStandIn[ch])) : e.ch;
}

std::string CellMismatch(const TermCell& t, std::uint8_t ch, std::uint8_t attr, bool mono,
                         const host::Capabilities& caps) {
  const Expected e = Expect(ch, attr, mono, caps);
  const bool ok = GlyphOk(t.ch, e, ch, caps) && ColourOk(t.fg, t.fgRgb, e.fg, caps) &&
                  ColourOk(t.bg, t.bgRgb, e.bg, caps) && t.blink == e.blink && t.underline == e.underline &&
                  (e.ch == U' ' || t.bold == e.bold) && t.reverse == e.reverse;  // intensity shows on no blank
  if (ok) return {};
  return "char " + std::to_string(ch) + " attr " + std::to_string(attr) + ": " + Describe(t);
}

std::string Mismatches(const render_test::VtermScreen& term, int termRows, int termCols, const scene::Page& page,
                       const host::Capabilities& caps) {
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < termRows; ++r) {
    for (int c = 0; c < termCols; ++c) {
      const TermCell t = term.Cell(r, c);
      bool ok;
      std::string what;
      if (r >= page.Rows() || c >= page.Cols()) {
        ok = (t.ch == 0 || t.ch == U' ') && t.fg == -1 && t.bg == -1 && !t.blink && !t.underline && !t.reverse;
        what = "beyond the screen";
        if (!ok) what += ": " + Describe(t);
      } else {
        what = CellMismatch(t, page.Char(r, c), page.Attr(r, c), page.Mono(), caps);
        ok = what.empty();
      }
      if (!ok && shown++ < 8) out << "(" << r << "," << c << ") " << what << "\n";
    }
  }
  return out.str();
}

std::string NonAscii(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return "byte " + std::to_string(static_cast<unsigned char>(bytes[i])) + " at " + std::to_string(i);
  return {};
}

}  // namespace shown_cells
