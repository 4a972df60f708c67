// Writes the launcher's constant screen to standard output: its 4000 bytes,
// for tests that compare renderings of it without linking its toolkit build.
#include <cstdio>

#include "menu_scr.h"

int main() { return std::fwrite(menu_scr, 1, 4000, stdout) == 4000 ? 0 : 1; }
