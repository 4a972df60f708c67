// What a terminal must show for a page under given capabilities, stated
// apart from the renderer, and the check of libvterm's screen against it.
#pragma once

#include <cstdint>
#include <string>

#include "fronts/terminal/caps/capabilities.h"
#include "scene.h"
#include "support/vterm_screen.h"

namespace shown_cells {

// Empty when a terminal's cell shows the page's character and attribute as
// it must under the capabilities; else both, described.
std::string CellMismatch(const render_test::TermCell& shown, std::uint8_t ch, std::uint8_t attr, bool mono,
                         const host::Capabilities& caps);

// The glyph a colour terminal must show for a page cell under the
// capabilities: the page's, or its stand-in; ' ' for a blank.
char32_t ColourGlyph(std::uint8_t ch, std::uint8_t attr, const host::Capabilities& caps);

// Empty when the terminal shows the page (and default blanks beyond it);
// else the first differing cells.
std::string Mismatches(const render_test::VtermScreen& term, int termRows, int termCols, const scene::Page& page,
                       const host::Capabilities& caps);

// Empty when every glyph went out as ASCII (no UTF-8 locale).
std::string NonAscii(const std::string& bytes);

}  // namespace shown_cells
