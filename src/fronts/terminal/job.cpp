#include "fronts/terminal/job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "pc/front.h"

namespace host::job {
namespace {

// How long a child has to end after this program passed it a signal to end.
constexpr int kChildGraceMillis = 2000;

volatile sig_atomic_t running = 0;
// This program's job holds the terminal's foreground (it was given it, or
// found it, in the foreground of its shell): the foreground is the child's
// while it runs and this program's when it ends, whoever had it meanwhile.
// Not so in the background, where the shell has it.
volatile sig_atomic_t foregroundIsOurs = 0;

// How often, in the background while a child runs, this program looks
// whether its shell gave it the foreground: a shell's `fg` of a running job
// sends no signal. A timer tick.
constexpr long kForegroundLookNanos = 55 * 1000 * 1000;

// Gives the terminal's foreground to a process group, as a shell does: also
// from the background, where the change would otherwise stop this program.
void GiveForeground(int terminal, pid_t group) {
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  tcsetpgrp(terminal, group);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The child stopped (Ctrl-Z is its own): stop with it, so that the shell
// sees the job stopped; when resumed in the foreground, hand the terminal to
// the child again, and resume the child.
void StopWithChild(int terminal, pid_t child) {
  if (foregroundIsOurs) GiveForeground(terminal, getpgrp());
  raise(SIGTSTP);
  foregroundIsOurs = tcgetpgrp(terminal) == getpgrp();
  if (foregroundIsOurs) GiveForeground(terminal, child);
  kill(-child, SIGCONT);
}

// In the background a tick, then the foreground goes on to the child if
// the shell gave it to this program meanwhile.
void LookForForeground(int terminal, pid_t child) {
  const timespec tick{0, kForegroundLookNanos};
  nanosleep(&tick, nullptr);
  if (tcgetpgrp(terminal) != getpgrp()) return;
  foregroundIsOurs = 1;
  GiveForeground(terminal, child);
}

// In the child, between fork and exec: its own process group, and the
// terminal's foreground before it can read the terminal. The exec's error
// goes to `report`.
[[noreturn]] void BecomeJob(const char* program, int terminal, bool foreground, int report) {
  setpgid(0, 0);
  if (foreground) tcsetpgrp(terminal, getpid());
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  char* const argv[] = {const_cast<char*>(program), nullptr};
  execv(program, argv);
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

// Waits for the child to end, stopping with it as often as it stops; in
// the background, looking for the foreground meanwhile.
int WaitForJob(int terminal, pid_t pid) {
  for (;;) {
    int status = 0;
    const pid_t waited = waitpid(pid, &status, WUNTRACED | (foregroundIsOurs ? 0 : WNOHANG));
    if (waited == pid && !WIFSTOPPED(status)) return status;
    if (waited == pid) StopWithChild(terminal, pid);
    else if (waited == 0) LookForForeground(terminal, pid);
    else if (errno != EINTR) return -1;
  }
}

// A process whose parent is in another process group of this session keeps
// the group from being orphaned: that parent (a shell) can continue it.
bool ParentCanResume(pid_t parent) {
  const pid_t group = getpgid(parent);
  return group >= 0 && group != getpgrp() && getsid(parent) == getsid(0);
}

}  // namespace

pid_t Running() { return running; }

int Run(const char* program, int terminal) {
  // The child tells an exec failure through a pipe that closes on exec.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const bool foreground = ForegroundOf(terminal) == Foreground::Ours;
  foregroundIsOurs = foreground;
  // No signal handler runs before the child is known.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const pid_t pid = fork();
  if (pid == 0) BecomeJob(program, terminal, foreground, report[1]);
  if (pid > 0) {
    setpgid(pid, pid);
    if (foreground) GiveForeground(terminal, pid);
    running = pid;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return -1;
  }
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  const int status = WaitForJob(terminal, pid);
  running = 0;
  // As a shell after a job: the child may have left the foreground to a
  // group of its own that is gone now.
  if (foregroundIsOurs) GiveForeground(terminal, getpgrp());
  if (status < 0) return -1;
  if (got == static_cast<ssize_t>(sizeof error)) {
    errno = error;
    return -1;
  }
  return pc::ShellStatus(status);
}

void EndRunning(int terminal, int sig) {
  const pid_t child = running;
  if (child == 0) return;
  kill(-child, sig);
  kill(-child, SIGCONT);  // a stopped child must run to end
  int status;
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; waited += 10) {
    if (waited >= kChildGraceMillis) {
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  if (foregroundIsOurs) GiveForeground(terminal, getpgrp());
}

Foreground ForegroundOf(int terminal) {
  const pid_t group = tcgetpgrp(terminal);
  if (group < 0) return Foreground::Gone;
  return group == getpgrp() ? Foreground::Ours : Foreground::Others;
}

bool StopCanBeResumed() {
  if (ParentCanResume(getppid())) return true;
  // The parent shares this group (a shell without job control, sh -c): the
  // shell with job control above it leads the session, as an interactive
  // shell does, and made this group a job of its own.
  const pid_t session = getsid(0);
  if (session == getpid()) return false;  // a session leader's parent is outside its session
  const pid_t group = getpgid(session);
  return group >= 0 && group != getpgrp();
}

}  // namespace host::job
