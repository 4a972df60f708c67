// Paints a 4000-byte screen image with ncurses, the way a curses program
// would show the same cells: one colour pair per foreground and background,
// blink as an attribute. Between two "<<frame>>" marks on standard output lie the
// bytes of that one frame, painted onto the screen ncurses has just cleared.
// Usage: ncurses_paint IMAGE
#define NCURSES_WIDECHAR 1
#include <ncurses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "pc/cp437.h"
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
  for (short fg = 0; fg < 16; ++fg)
    for (short bg = 0; bg < 8; ++bg) init_pair(1 + fg * 8 + bg, fg, bg);
  refresh();
  Mark();

  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const unsigned char ch = image[(r * 80 + c) * 2], attr = image[(r * 80 + c) * 2 + 1];
      const auto fg = static_cast<short>(dos_colours::Ansi(attr & 15)), bg = static_cast<short>(dos_colours::Ansi(attr >> 4 & 7));
      const wchar_t text[2] = {static_cast<wchar_t>(cp437::kGlyph[ch]), 0};
      cchar_t cell;
      setcchar(&cell, text, attr & 0x80 ? A_BLINK : A_NORMAL, static_cast<short>(1 + fg * 8 + bg), nullptr);
      mvadd_wch(r, c, &cell);
    }
  }
  refresh();
  Mark();
  endwin();
  return 0;
}
