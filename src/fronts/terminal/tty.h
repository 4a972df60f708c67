// The controlling terminal as the terminal front uses it: raw mode and the
// alternate screen while the screen is up, and the terminal put back as it
// was on every way out (return, exit(), fatal and crash signals), with an
// async-signal-safe restore. One terminal per process.
#pragma once

#include <string>
#include <string_view>

#include "fronts/terminal/caps/capabilities.h"

namespace host::tty {

// Opens /dev/tty (close-on-exec) and keeps its settings for the restore, and
// the terminal's strings for entering and leaving. False, with the reason in
// `why`, when standard input or output is not a terminal or the terminal
// cannot be opened; then nothing was touched.
bool Open(const Capabilities& terminal, std::string& why);
// Takes the signal handlers back and closes the terminal (after Leave).
void Close();
int Fd();

// Raw mode (but for the suspend key, where a stop can be resumed),
// alternate screen, application keypad, bracketed paste, what a child or a
// job run during a stop may have left on off, our mouse reporting on if it
// is on, the VGA palette (UseAnswers), each where the terminal has it, and
// the kitty keyboard mode if the terminal knows it, the program's name as the
// window's title where the terminal can give its own back (Capabilities'
// title strings); what the program writes to stderr is held from now.
// Calling it again while up applies all of it again. The terminal's settings
// for the restore are taken at the first Enter. In the background (another
// process group has the terminal's foreground) it does nothing and answers
// false: changing the settings or writing there would stop the program or
// draw over the shell. Where the terminal is gone it hangs up (HangUp).
bool Enter();
// Cooked mode as it was, the kitty keyboard mode popped, the palette and the
// title given back, normal screen
// (without one, the cursor on the bottom row of the last screen, or where
// the last frame put it), cursor shown, mouse reporting off, answers on
// their way read (AnswersOwed), pending input dropped (but at a stop), then
// the held stderr written out.
// Async-signal-safe; does nothing when the screen is not up.
enum class LeaveCursor { BottomRow, WhereItIs };
void Leave(LeaveCursor cursor = LeaveCursor::BottomRow);

// The terminal is gone (a read or tcgetpgrp fails): ends the program as a
// hang-up does, the child first, also where hang-ups are ignored.
[[noreturn]] void HangUp();

// The screen is up (Enter, and no Leave since).
bool IsUp();

// The terminal's suspend character (Ctrl-Z as a rule), or -1 when it has
// none or a stop could not be resumed (job::StopCanBeResumed: then it is a
// key like the others). A keyboard protocol that reports Ctrl keys as
// sequences keeps the terminal from seeing it, so the front suspends in its
// place.
int SuspendChar();

// Mouse reporting (1000/1002/1006, where the terminal has a mouse) while the
// screen is up: the bytes that switch it, and the state Enter restores.
std::string_view MouseReporting(bool on);

// The terminal knows the kitty keyboard protocol: from now on its
// "disambiguate escape codes" mode is on while the screen is up (pushed by
// Enter, popped by Leave), so programs started meanwhile get the keys as
// they were.
void UseKittyKeys();

// The palette and the window's title the screen sets while it is up and
// gives back on every way out (fronts/terminal/caps/palette, the title strings),
// and whether it turns mouse reporting on: the entry's at Open, these from
// now on (once the terminal has said what it is). The palette and title set
// at once while up.
void UseAnswers(const Capabilities& terminal);

// Writes all of the bytes to the terminal, with the signals that end or
// stop the program held meanwhile: a frame is never cut. But a signal that
// ends the program waits a few seconds at most for a terminal that takes
// nothing: then the terminal counts as gone, the write is given up, and the
// way out restores what it can without waiting for it.
void Write(std::string_view bytes);

// How many answers to the front's questions (the status question, the
// start's device attributes) are on their way, and how long they may take
// once the terminal has taken what was written. Every way out of the
// screen reads them first, for that long at most, so that none reaches the
// shell or a child; a stop keeps the keys read meanwhile for the program
// (TakeTypedAhead), and leaves the rest of what was typed unread.
void AnswersOwed(int count, int waitMillis);
// The keys read at the last stop while its answers were read, once.
std::string TakeTypedAhead();
// The terminal's size in cells; false when it does not tell.
bool Size(int& rows, int& cols);

// Signals for the main loop: readable when the window size changed or the
// program resumed after a stop. TakeEvents says which (and empties it).
inline constexpr int kResized = 1, kResumed = 2;
int EventFd();
int TakeEvents();

// While a child program runs (job::Running), SIGINT and SIGQUIT are its
// own: they do not end this program. SIGTERM and SIGHUP end the child's
// process group first (job::EndRunning) and restore the terminal. A fatal
// signal, once the terminal is restored, goes to the action that was
// there before (the default, or a sanitizer's report).
// A child program had the terminal: the next Enter first switches off what
// it may have left on (mouse reporting, application cursor keys).
void ChildEnded();

}  // namespace host::tty
