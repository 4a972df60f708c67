// The terminal front: shows the emulated PC in the terminal the program runs
// in, and takes the terminal's keys and mouse as the PC's.
#pragma once

namespace host {

// Powers the PC on with its default settings, puts the terminal front up (raw
// mode, alternate screen, /dev/tty), runs the program and restores the
// terminal, on every way out. Without a terminal on
// standard input and output it writes one line on stderr and returns 1,
// touching nothing. Returns the program's result.
int RunOnTerminal(int (*program)());

}  // namespace host
