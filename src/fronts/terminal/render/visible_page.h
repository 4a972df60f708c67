// The PC's screen as the renderer takes it: the visible page of the current
// mode and the BIOS cursor of the active page.
#pragma once

#include <cstdint>
#include <vector>

#include "fronts/terminal/render/page.h"

namespace host {

// The cells point into video memory, or into `wrapped` where the page wraps
// at the end of its segment; either way they hold until the PC runs on.
PageView VisiblePage(std::vector<std::uint8_t>& wrapped);

}  // namespace host
