// The PC's program start and its pause on a POSIX system.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "pc/clock.h"
#include "pc/front.h"

namespace pc {

void Front::PassTime(std::int64_t micros) {
  const std::int64_t left = micros - CurrentClock().MonotonicMicros();
  if (left <= 0) return;
  const timespec pause{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
  nanosleep(&pause, nullptr);
}

int RunChild(const char* program) {
  char* const argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid;
  if (const int error = posix_spawn(&pid, program, nullptr, nullptr, argv, environ); error != 0) {
    errno = error;
    return -1;
  }
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return waited == pid ? ShellStatus(status) : -1;
}

int ShellStatus(int waitStatus) {
  return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

int ReplaceProcess(const char* program) {
  char* const argv[] = {const_cast<char*>(program), nullptr};
  execv(program, argv);
  return -1;
}

}  // namespace pc
