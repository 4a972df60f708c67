#include "host/terminal/kitty_query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "host/terminal/tty.h"

namespace host {

bool AskForKittyKeys(KeyDecoder& decoder, std::vector<InputEvent>& events) {
  using Clock = std::chrono::steady_clock;
  tty::Write("\x1b[?u\x1b[c");
  const auto deadline = Clock::now() + std::chrono::milliseconds(kReplyMillis);
  while (!decoder.SeenReplies().deviceAttributes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd fd{tty::Fd(), POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[256];
    const ssize_t n = read(tty::Fd(), buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // the terminal is gone: the main loop finds out
    decoder.Feed(std::string_view(buf, static_cast<std::size_t>(n)), events);
  }
  return decoder.SeenReplies().kittyFlags;
}

}  // namespace host
