// Writes the setup program's constant screen to standard output: its 4000
// bytes, for tests that compare renderings of it without linking its toolkit
// build.
#include <cstdio>

#include "setup.h"

int main() { return std::fwrite(scr, 1, 4000, stdout) == 4000 ? 0 : 1; }
