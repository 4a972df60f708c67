// The Windows console front: shows the emulated PC in the console the
// program runs in, and takes the console's keys and mouse as the PC's.
#pragma once

namespace host {

// Powers the PC on with its default settings, puts a screen buffer of the
// program's own up in the console (its input modes set for raw keys, the
// mouse and window-size events), runs the program and gives the console back
// as it was, on every way out. Without a console it writes one line on
// stderr and returns 1, touching nothing. Returns the program's result.
int RunOnConsole(int (*program)());

}  // namespace host
