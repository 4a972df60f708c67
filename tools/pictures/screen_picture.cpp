#include "screen_picture.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "pc/bios_video.h"
#include "pc/cp437.h"
#include "pc/vga_palette.h"

namespace pictures {

namespace {

constexpr int kColumns = 80, kRows = 25;
constexpr int kWidth = kColumns * ConsoleFont::kWidth, kHeight = kRows * ConsoleFont::kHeight;

// Console fonts draw the two pointers of code page 437 (0x10, 0x11) as the
// triangles next to them in Unicode.
char32_t StandIn(char32_t c) {
  switch (c) {
    case U'\u25BA': return U'\u25B6';
    case U'\u25C4': return U'\u25C0';
    default: return c;
  }
}

const std::uint8_t* GlyphOf(std::uint8_t character, const std::vector<ConsoleFont>& fonts) {
  const char32_t c = cp437::kGlyph[character];
  for (char32_t wanted : {c, StandIn(c)})
    for (const ConsoleFont& font : fonts)
      if (const std::uint8_t* glyph = font.Glyph(wanted)) return glyph;
  char message[64];
  std::snprintf(message, sizeof message, "no font has a glyph for character 0x%02X", character);
  throw std::runtime_error(message);
}

void Put(Pixels& pixels, int x, int y, int colour) {
  const std::uint32_t rgb = vga::kPalette[static_cast<std::size_t>(colour)];
  std::uint8_t* p = &pixels.rgb[static_cast<std::size_t>((y * kWidth + x) * 3)];
  p[0] = static_cast<std::uint8_t>(rgb >> 16);
  p[1] = static_cast<std::uint8_t>(rgb >> 8);
  p[2] = static_cast<std::uint8_t>(rgb);
}

// The cursor's scan lines in a 16-line cell: shapes given for the 8-line
// cells of a CGA (end line below 8) count double, as the VGA BIOS shows them.
// Empty (first > last) when the cursor is hidden.
std::pair<int, int> CursorLines(std::uint16_t shape) {
  const int start = shape >> 8, end = shape & 0xFF;
  if (start & 0x20) return {1, 0};
  const int scale = (end & 0x1F) < 8 ? 2 : 1;
  return {(start & 0x1F) * scale, std::min((end & 0x1F) * scale + scale - 1, ConsoleFont::kHeight - 1)};
}

}  // namespace

Screen CaptureScreen() {
  Screen screen;
  screen.cells = headless::ScreenImage();
  const bios::CursorInfo cursor = bios::GetCursor(bios::GetVideoState().page);
  screen.cursorRow = cursor.row;
  screen.cursorCol = cursor.col;
  screen.cursorShape = cursor.shape;
  return screen;
}

Pixels DrawScreen(const Screen& screen, const std::vector<ConsoleFont>& fonts) {
  Pixels pixels{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 3)};
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const std::size_t at = static_cast<std::size_t>((row * kColumns + col) * 2);
      const std::uint8_t attribute = screen.cells[at + 1];
      const int fg = attribute & 0x0F, bg = attribute >> 4 & 0x07;
      const std::uint8_t* glyph = GlyphOf(screen.cells[at], fonts);
      const bool cursorHere = row == screen.cursorRow && col == screen.cursorCol;
      const auto [first, last] = CursorLines(screen.cursorShape);
      for (int y = 0; y < ConsoleFont::kHeight; ++y) {
        const bool cursorLine = cursorHere && y >= first && y <= last;
        for (int x = 0; x < ConsoleFont::kWidth; ++x) {
          const bool ink = cursorLine || (glyph[y] & (0x80 >> x)) != 0;
          Put(pixels, col * ConsoleFont::kWidth + x, row * ConsoleFont::kHeight + y, ink ? fg : bg);
        }
      }
    }
  }
  return pixels;
}

}  // namespace pictures
