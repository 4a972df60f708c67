// The PC's text screen as a VGA would show it: 80 x 25 cells of 8 x 16 pixels
// (640 x 400) in the sixteen VGA colours, blink off (a blinking cell shows
// steadily, its background from bits 4-6), the cursor drawn in its shape.
#pragma once

#include <cstdint>
#include <vector>

#include "console_font.h"
#include "fronts/headless/headless_screen.h"
#include "png_file.h"

namespace pictures {

struct Screen {
  headless::Image cells{};
  int cursorRow = 0, cursorCol = 0;
  std::uint16_t cursorShape = 0x2000;  // BIOS: start line high byte, end line low; bit 13 hides
};

// The visible page and the active page's cursor of the PC as it is now.
Screen CaptureScreen();

// Each cell's glyph from the first font that has it. Throws
// std::runtime_error for a character none of the fonts can draw.
Pixels DrawScreen(const Screen& screen, const std::vector<ConsoleFont>& fonts);

}  // namespace pictures
