// Job control on the terminal front: a child program runs as a shell runs a
// job, the program stops with it and takes its place again, and a child is
// ended with the program when the program is told to end.
#pragma once

#include <sys/types.h>

namespace host::job {

// fork/exec/wait, as pc::RunChild, with the child in a process group of its
// own that has the terminal's foreground while it runs (so Ctrl-C and Ctrl-Z
// are the child's); the foreground comes back when it ends, whoever the
// child left it to. When it stops, this program stops too (its shell sees
// it stopped); resumed, it resumes the child, and gives it the foreground
// whenever its shell gives it to this program (also after a `bg`, at the
// `fg`). -1 when it could not start.
int Run(const char* program, int terminal);

// The pid of the child Run waits for, 0 when none; it is also the child's
// process group. Safe to read in a signal handler.
pid_t Running();

// The child's process group is told `sig` and given a short while to end,
// then killed; the terminal's foreground comes back to this program.
// Async-signal-safe.
void EndRunning(int terminal, int sig);

// Whose the terminal's foreground is.
enum class Foreground { Ours, Others, Gone };
// Gone when the terminal cannot tell (EIO after a hang-up, ENOTTY).
// Async-signal-safe.
Foreground ForegroundOf(int terminal);

// A stop of this program's process group would take effect: the group is
// not orphaned, so a shell of its session can continue it. The kernel
// throws away a stop sent by the terminal to an orphaned group (the program
// leads its own session, as under `tmux new` or `ssh -t host prog`, or its
// shell is gone). Where the parent shares the group, the session's leader
// (the shell with job control) in a group of its own tells.
bool StopCanBeResumed();

}  // namespace host::job
