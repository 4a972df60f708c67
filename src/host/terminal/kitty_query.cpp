#include "host/terminal/kitty_query.h"

#include <unistd.h>

#include <cerrno>

#include "host/terminal/tty.h"
#include "host/terminal/wait.h"

namespace host {

bool AskForKittyKeys(Pacing& input, bool askVersion) {
  tty::Write(askVersion ? "\x1b[?u\x1b[>q\x1b[c" : "\x1b[?u\x1b[c");
  const std::int64_t deadline = NowMicros() + kReplyMillis * 1000;
  // Signals are the main loop's: they wait for it.
  while (!input.Decoder().SeenReplies().deviceAttributes && NowMicros() < deadline &&
         WaitFor(tty::Fd(), -1, deadline).input) {
    char buf[256];
    const ssize_t n = read(tty::Fd(), buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // the terminal is gone: the main loop finds out
    input.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  return input.Decoder().SeenReplies().kittyFlags;
}

}  // namespace host
