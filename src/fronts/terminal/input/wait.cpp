#include "fronts/terminal/input/wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "pc/clock.h"

namespace host {

std::int64_t NowMicros() { return pc::CurrentClock().MonotonicMicros(); }

Woken WaitFor(int input, int signals, std::int64_t deadline) {
  for (;;) {
    timespec timeout{};
    if (deadline != kForever) {
      const std::int64_t left = std::max<std::int64_t>(0, deadline - NowMicros());
      timeout = {static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
    }
    pollfd fds[2] = {{input, POLLIN, 0}, {signals, POLLIN, 0}};
    const int ready = ppoll(fds, 2, deadline == kForever ? nullptr : &timeout, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    // Any other failure of ppoll (no memory for it) counts as the deadline.
    return {(fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0, (fds[1].revents & POLLIN) != 0};
  }
}

}  // namespace host
