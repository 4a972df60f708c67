#include "pc/front.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "pc/clock.h"

namespace pc {
namespace {

// Without a front there is nobody to type: a program that waits for a key
// would wait for ever, so it ends instead.
class Inert final : public Front {
 public:
  void WaitForInput(bool block) override {
    if (!block) return;
    std::fputs("waiting for a key with no front installed\n", stderr);
    std::abort();
  }
};

Front* current = nullptr;

}  // namespace

void Front::PassTime(std::int64_t micros) {
  const std::int64_t left = micros - CurrentClock().MonotonicMicros();
  if (left <= 0) return;
  const timespec pause{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
  nanosleep(&pause, nullptr);
}

int Front::RunProgram(const char* program) { return RunChild(program); }
int Front::ReplaceProgram(const char* program) { return ReplaceProcess(program); }

void SetFront(Front* front) { current = front; }

Front& CurrentFront() {
  static Inert inert;
  return current ? *current : inert;
}

namespace {

volatile sig_atomic_t runningChild = 0;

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
  if (tcgetpgrp(terminal) == child) GiveForeground(terminal, getpgrp());
  raise(SIGTSTP);
  if (tcgetpgrp(terminal) == getpgrp()) GiveForeground(terminal, child);
  kill(-child, SIGCONT);
}

}  // namespace

int RunningChild() { return runningChild; }

int RunChild(const char* program, int terminal) {
  // The child tells an exec failure through a pipe that closes on exec.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const bool job = terminal >= 0;
  const bool foreground = job && tcgetpgrp(terminal) == getpgrp();
  // No signal handler runs before the child is known.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const pid_t pid = fork();
  if (pid < 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (pid == 0) {
    if (job) setpgid(0, 0);
    if (foreground) tcsetpgrp(terminal, getpid());  // before it can read the terminal
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {const_cast<char*>(program), nullptr};
    execv(program, argv);
    const int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  if (job) setpgid(pid, pid);
  if (foreground) GiveForeground(terminal, pid);
  runningChild = pid;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  close(report[1]);
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, job ? WUNTRACED : 0)) != pid || WIFSTOPPED(status)) {
    if (waited == pid) StopWithChild(terminal, pid);
    else if (errno != EINTR) break;
  }
  runningChild = 0;
  if (job && tcgetpgrp(terminal) == pid) GiveForeground(terminal, getpgrp());
  if (waited != pid) return -1;
  if (got == static_cast<ssize_t>(sizeof error)) {
    errno = error;
    return -1;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

int ReplaceProcess(const char* program) {
  char* const argv[] = {const_cast<char*>(program), nullptr};
  execv(program, argv);
  return -1;
}

}  // namespace pc
