/*
 * Routes waits and program starts to the front in use, held in one pointer that is stored but
 * never deleted. A null pointer selects a built-in front that aborts on a blocking wait. A front
 * that overrides nothing else sleeps, spawns a child and waits, or replaces the process.
 */
#include "pc/front.h"

#include <spawn.h>
#include <sys/wait.h>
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
  // 2,500,000 microseconds become 2 s and 500,000,000 ns, which keeps the nanosecond field below a
  // full second.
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

int RunChild(const char* program) {
  char* const argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid;
  // posix_spawn returns its error code, so it is copied to errno for the caller.
  if (const int error = posix_spawn(&pid, program, nullptr, nullptr, argv, environ); error != 0) {
    errno = error;
    return -1;
  }
  int status = 0;
  pid_t waited;
  // A signal can interrupt the wait; trying again keeps the child from being left unreaped.
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return waited == pid ? ShellStatus(status) : -1;
}

int ShellStatus(int waitStatus) {
  // Signal 9 gives 137.
  return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

int ReplaceProcess(const char* program) {
  char* const argv[] = {const_cast<char*>(program), nullptr};
  execv(program, argv);
  return -1;
}

}  // namespace pc
