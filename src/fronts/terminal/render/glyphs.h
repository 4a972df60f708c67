// How each code page 437 byte reaches the terminal: its glyph in UTF-8, a
// character of the terminal's line-drawing set, or its ASCII stand-in.
#pragma once

#include <array>
#include <cstdint>

#include "fronts/terminal/caps/capabilities.h"

namespace host {

struct GlyphOut {
  char bytes[4];
  std::uint8_t length;
  bool lineDrawing;  // sent while the alternate character set is on (smacs)
  // The same glyph as one byte of the line-drawing set, where the set is
  // DEC's and UTF-8 takes more; 0 where there is none. Any other byte goes
  // with the set off: terminals map more of them than DEC's 0x5F-0x7E (tmux
  // and kitty + , - . 0; st and rxvt-unicode A-G).
  char lineDrawingByte = 0;
};

using GlyphTable = std::array<GlyphOut, 256>;

// UTF-8 where the terminal takes it, save the glyphs it lacks, with the
// exact glyphs of a DEC line-drawing set as its bytes besides; otherwise
// frames, shades and the few symbols the entry's acsc has through the
// line-drawing set, and every other glyph as its ASCII stand-in.
GlyphTable ChooseGlyphs(const Capabilities& caps);

}  // namespace host
