#include "host/terminal/job.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "pc/front.h"

namespace host::job {
namespace {

// How long a child has to end after this program passed it a signal to end.
constexpr int kChildGraceMillis = 2000;

volatile sig_atomic_t running = 0;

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

// Waits for the child to end, stopping with it as often as it stops.
int WaitForJob(int terminal, pid_t pid) {
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, WUNTRACED)) != pid || WIFSTOPPED(status)) {
    if (waited == pid) StopWithChild(terminal, pid);
    else if (errno != EINTR) return -1;
  }
  return status;
}

// The process group and session of a /proc entry's process, and its parent.
struct ProcessIds {
  pid_t parent = 0, group = 0, session = 0;
};
bool ReadIds(const char* pid, ProcessIds& ids) {
  std::ifstream in(std::string("/proc/") + pid + "/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos &&
         std::sscanf(stat.c_str() + close + 1, " %*c %d %d %d", &ids.parent, &ids.group, &ids.session) == 3;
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
  if (tcgetpgrp(terminal) == pid) GiveForeground(terminal, getpgrp());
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
  if (tcgetpgrp(terminal) == child) GiveForeground(terminal, getpgrp());
}

Foreground ForegroundOf(int terminal) {
  const pid_t group = tcgetpgrp(terminal);
  if (group < 0) return Foreground::Gone;
  return group == getpgrp() ? Foreground::Ours : Foreground::Others;
}

bool StopCanBeResumed() {
  if (ParentCanResume(getppid())) return true;
  if (getsid(0) == getpid()) return false;  // a session leader's parent is outside its session
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool can = false;
  while (const dirent* e = readdir(proc)) {
    ProcessIds ids;
    if (!can && e->d_name[0] >= '1' && e->d_name[0] <= '9' && ReadIds(e->d_name, ids) && ids.group == getpgrp())
      can = ParentCanResume(ids.parent);
  }
  closedir(proc);
  return can;
}

}  // namespace host::job
