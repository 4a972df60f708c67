// The terminal front: shows the emulated PC in the terminal the program runs
// in, and takes the terminal's keys and mouse as the PC's.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace host {

// Powers the PC on with its default settings, puts the terminal front up (raw
// mode, alternate screen, /dev/tty), runs the program and restores the
// terminal, on every way out. Without a terminal on
// standard input and output it writes one line on stderr and returns 1,
// touching nothing. Returns the program's result.
int RunOnTerminal(int (*program)());
// The same, with the keys besides ESC that end the program (key words):
// they still reach it while the notice of a terminal too small for the
// screen stands, which holds every other key back.
int RunOnTerminal(int (*program)(), std::initializer_list<std::uint16_t> exitKeys);

}  // namespace host
