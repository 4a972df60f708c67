// The controlling terminal as the terminal front uses it: raw mode and the
// alternate screen while the screen is up, and the terminal put back as it
// was on every way out (return, exit(), fatal and crash signals), with an
// async-signal-safe restore. One terminal per process.
#pragma once

#include <string>
#include <string_view>

namespace host::tty {

// Opens /dev/tty (close-on-exec) and keeps its settings for the restore.
// False, with the reason in `why`, when standard input or output is not a
// terminal or the terminal cannot be opened; then nothing was touched.
bool Open(std::string& why);
// Takes the signal handlers back and closes the terminal (after Leave).
void Close();
int Fd();

// Raw mode, alternate screen, application keypad, bracketed paste, mouse
// reporting if it is on, the kitty keyboard mode if the terminal knows it; what the program writes to stderr is held from now.
// Calling it again while up applies all of it again.
void Enter();
// Cooked mode as it was, the kitty keyboard mode popped, normal screen,
// cursor shown, mouse reporting off,
// pending input (terminal replies) drained, then the held stderr written out.
// Async-signal-safe; does nothing when the screen is not up.
void Leave();

// Mouse reporting (1000/1002/1006) while the screen is up: the bytes that
// switch it, and the state Enter restores.
std::string_view MouseReporting(bool on);

// The terminal knows the kitty keyboard protocol: from now on its
// "disambiguate escape codes" mode is on while the screen is up (pushed by
// Enter, popped by Leave), so programs started meanwhile get the keys as
// they were.
void UseKittyKeys();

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
