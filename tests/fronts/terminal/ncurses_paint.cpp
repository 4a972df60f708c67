// Paints a 4000-byte screen image with ncurses, the way a curses program
// would show the same cells in the terminal TERM names: one colour pair per
// foreground and background (the nearest of the 256-colour cube where the
// terminal has it, bright foregrounds as bold where it has eight colours),
// blink as an attribute; without colour, intensity, reverse and hidden text
// as a monochrome monitor shows them. Between two "<<frame>>" marks on
// standard output lie the bytes of that one frame, painted onto the screen
// ncurses has just cleared.
// Usage: ncurses_paint IMAGE
#define NCURSES_WIDECHAR 1
#include <ncurses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "pc/cp437.h"
#include "pc/vga_palette.h"
#include "support/dos_colours.h"

namespace {

constexpr char kMark[] = "<<frame>>";

void Mark() { (void)!write(1, kMark, std::strlen(kMark)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  unsigned char image[4000];
  FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr || std::fread(image, 1, sizeof image, f) != sizeof image) return 2;
  std::fclose(f);

  std::setlocale(LC_ALL, "");
  initscr();
  start_color();
  noecho();
  curs_set(0);
  const bool colour = has_colors();
  const auto terminalColour = [](int dos) {
    const int ansi = vga::AnsiOfDos(dos);
    return static_cast<short>(COLORS >= 256 ? dos_colours::NearestIndex256(ansi) : COLORS >= 16 ? ansi : ansi & 7);
  };
  // With eight colours there are 64 pairs of them, one more than such
  // entries have (pairs#64 counts pair 0): pair 0 is grey on black.
  const bool eight = COLORS < 16;
  if (colour && eight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  const auto pairOf = [&](int fg, int bg) {
    if (!eight) return static_cast<short>(1 + fg * 8 + bg);
    const int n = (fg & 7) * 8 + bg, greyOnBlack = 7 * 8;
    return static_cast<short>(n == greyOnBlack ? 0 : n < greyOnBlack ? n + 1 : n);
  };
  if (colour) {
    for (short fg = 0; fg < 16; ++fg)
      for (short bg = 0; bg < 8; ++bg)
        if (pairOf(fg, bg) != 0) init_pair(pairOf(fg, bg), terminalColour(fg), terminalColour(bg));
  }
  refresh();
  Mark();

  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const unsigned char ch = image[(r * 80 + c) * 2], attr = image[(r * 80 + c) * 2 + 1];
      const int fg = attr & 15, bg = attr >> 4 & 7;
      attr_t attrs = attr & 0x80 ? A_BLINK : A_NORMAL;
      short pair = 0;
      bool hidden = false;
      if (colour) {
        pair = pairOf(fg, bg);
        if (eight && (fg & 8)) attrs |= A_BOLD;
      } else {
        if (dos_colours::Luma(bg) > dos_colours::Luma(fg)) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        hidden = fg == bg;
      }
      const wchar_t text[2] = {static_cast<wchar_t>(hidden ? U' ' : cp437::kGlyph[ch]), 0};
      cchar_t cell;
      setcchar(&cell, text, attrs, pair, nullptr);
      mvadd_wch(r, c, &cell);
    }
  }
  refresh();
  Mark();
  endwin();
  return 0;
}
