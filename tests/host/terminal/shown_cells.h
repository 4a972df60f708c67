// What a terminal must show for a page under given capabilities, stated
// apart from the renderer, and the check of libvterm's screen against it.
#pragma once

#include <string>

#include "host/terminal/capabilities.h"
#include "scene.h"
#include "vterm_screen.h"

namespace shown_cells {

// Empty when the terminal shows the page (and default blanks beyond it);
// else the first differing cells.
std::string Mismatches(const render_test::VtermScreen& term, int termRows, int termCols, const scene::Page& page,
                       const host::Capabilities& caps);

// Empty when every glyph went out as ASCII (no UTF-8 locale).
std::string NonAscii(const std::string& bytes);

}  // namespace shown_cells
