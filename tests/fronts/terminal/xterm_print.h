// xterm's print of its screen, read back as cells: the print action with
// printAttributes 2 writes each row ended by CR LF, every cell after an SGR
// of its own (colours as 30-37/90-97, 38:5:N or 38:2::R:G:B and the
// background forms).
#pragma once

#include <string>
#include <vector>

#include "support/vterm_screen.h"

namespace xterm_print {

// The rows of one printed page. A row ends at the last cell xterm drew a
// character in: cells only erased after that are not printed, so their
// colours are not known from the print.
std::vector<std::vector<render_test::TermCell>> ReadPage(const std::string& page);

}  // namespace xterm_print
