// The controlling terminal as the terminal front uses it: raw mode and the
// alternate screen while the screen is up, and the terminal put back as it
// was on every way out (return, exit(), fatal and crash signals), with an
// async-signal-safe restore. One terminal per process.
#pragma once

#include <string>
#include <string_view>

#include "host/terminal/capabilities.h"

namespace host::tty {

// Opens /dev/tty (close-on-exec) and keeps its settings for the restore, and
// the terminal's strings for entering and leaving. False, with the reason in
// `why`, when standard input or output is not a terminal or the terminal
// cannot be opened; then nothing was touched.
bool Open(const Capabilities& terminal, std::string& why);
// Takes the signal handlers back and closes the terminal (after Leave).
void Close();
int Fd();

// Raw mode, alternate screen, application keypad, bracketed paste, mouse
// reporting left on by others off and ours on if it is on, each where the
// terminal has it; what the program writes to stderr is held from now.
// Calling it again while up applies all of it again.
void Enter();
// Cooked mode as it was, normal screen (without one, the cursor on the
// bottom row of the last screen), cursor shown, mouse reporting off,
// pending input (terminal replies) drained, then the held stderr written out.
// Async-signal-safe; does nothing when the screen is not up.
void Leave();

// Mouse reporting (1000/1002/1006, where the terminal has a mouse) while the
// screen is up: the bytes that switch it, and the state Enter restores.
std::string_view MouseReporting(bool on);

// Writes all of the bytes to the terminal.
void Write(std::string_view bytes);
// The terminal's size in cells; false when it does not tell.
bool Size(int& rows, int& cols);

// Signals for the main loop: readable when the window size changed or the
// program resumed after a stop. TakeEvents says which (and empties it).
inline constexpr int kResized = 1, kResumed = 2;
int EventFd();
int TakeEvents();

// While a child program has the terminal, Ctrl-C and Ctrl-\ are its own:
// they do not end this program.
void SetChildRunning(bool running);

}  // namespace host::tty
