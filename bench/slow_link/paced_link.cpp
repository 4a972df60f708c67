#include "paced_link.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace slow_link {
namespace {

constexpr std::size_t kRelayBytes = 2 << 20;
// The line takes bytes in slices of this long, so the pace holds to 10 ms.
constexpr double kSliceSeconds = 0.01;
// Bytes taken within this long of the line coming free follow the last ones
// without a gap.
constexpr auto kBackToBack = std::chrono::milliseconds(20);

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

// argv and envp for execve, pointing into strings that outlive the call.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (const std::string& s : strings) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

}  // namespace

PacedLink::PacedLink(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& dir, LinkOptions options)
    : options_(options),
      term_(options.rows, options.cols),
      pty_([argvp = Pointers(argv), envp = Pointers(env), dir] {
        if (chdir(dir.c_str()) != 0) _exit(126);
        execve(argvp[0], argvp.data(), envp.data());
        _exit(127);
      }),
      lineFree_(Clock::now()),
      lastByte_(lineFree_),
      lastChange_(lineFree_) {
  shown_ = Snapshot();
}

void PacedLink::TypeKey(int vtermKey) {
  term_.TypeKey(vtermKey);
  SendAnswers();
}

void PacedLink::TypeChar(char32_t c) {
  term_.TypeChar(c);
  SendAnswers();
}

void PacedLink::Resize(int rows, int cols) {
  term_.Resize(rows, cols);
  options_.rows = rows;
  options_.cols = cols;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(pty_.Master(), TIOCSWINSZ, &size);
}

void PacedLink::SendAnswers() {
  const std::string out = term_.TakeOutput();
  if (!out.empty() && !gone_) pty_.Write(out);
}

std::string PacedLink::Snapshot() const {
  std::string s;
  s.reserve(static_cast<std::size_t>(options_.rows) * options_.cols * 16 + 16);
  const auto put = [&s](auto v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); };
  for (int r = 0; r < options_.rows; ++r) {
    for (int c = 0; c < options_.cols; ++c) {
      const render_test::TermCell cell = term_.Cell(r, c);
      put(cell.ch == 0 ? char32_t{' '} : cell.ch);  // erased or written blank: the same to the eye
      put(cell.fg);
      put(cell.bg);
      put(cell.fg == -2 ? cell.fgRgb : 0u);
      put(cell.bg == -2 ? cell.bgRgb : 0u);
      put(static_cast<char>(cell.blink | cell.underline << 1 | cell.bold << 2 | cell.reverse << 3));
    }
  }
  put(term_.CursorRow());
  put(term_.CursorCol());
  put(term_.CursorVisible());
  return s;
}

bool PacedLink::Waiting() { return relayHead_ < relay_.size() || (!gone_ && Readable(pty_.Master())); }

void PacedLink::Step(Clock::time_point until) {
  const int master = pty_.Master();
  char buffer[1 << 16];
  const auto readMaster = [&](std::size_t most) -> std::size_t {
    if (gone_ || !Readable(master)) return 0;
    const ssize_t n = read(master, buffer, std::min(most, sizeof buffer));
    if (n <= 0) {
      if (n == 0 || errno != EINTR) gone_ = true;  // EIO: the pty hung up
      return 0;
    }
    return static_cast<std::size_t>(n);
  };

  if (options_.relay) {
    // The relay reads the pty as fast as it writes, while it has room.
    while (relay_.size() - relayHead_ < kRelayBytes) {
      const std::size_t n = readMaster(kRelayBytes - (relay_.size() - relayHead_));
      if (n == 0) break;
      relay_.append(buffer, n);
    }
  }

  Clock::time_point now = Clock::now();
  if (now >= lineFree_) {
    const std::size_t slice =
        options_.rate > 0 ? std::max<std::size_t>(1, static_cast<std::size_t>(options_.rate * kSliceSeconds))
                          : sizeof buffer;
    std::string_view taken;
    if (options_.relay) {
      taken = std::string_view(relay_).substr(relayHead_, slice);
      relayHead_ += taken.size();
    } else {
      taken = std::string_view(buffer, readMaster(slice));
    }
    if (!taken.empty()) {
      term_.Feed(taken);
      output_.append(taken);
      bytes_ += taken.size();
      lastByte_ = now;
      if (options_.rate > 0) {
        // A line that had bytes to send sends them back to back: waking late
        // must not slow it down. After a pause it starts afresh.
        if (now - lineFree_ > kBackToBack) lineFree_ = now;
        lineFree_ += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(taken.size()) / options_.rate));
      }
      if (relayHead_ == relay_.size()) {
        relay_.clear();
        relayHead_ = 0;
      }
      std::string shown = Snapshot();
      if (shown != shown_) {
        shown_ = std::move(shown);
        lastChange_ = now;
      }
      SendAnswers();
      return;
    }
  }

  // Nothing to take yet: sleep until the line is free, bytes come, or
  // `until`, at most 10 ms (the relay keeps reading meanwhile).
  now = Clock::now();
  auto wake = std::min(until, now + std::chrono::milliseconds(10));
  if (lineFree_ > now) wake = std::min(wake, lineFree_);
  const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count());
  if (ms <= 0) return;
  // Woken by the pty only where its bytes would be taken now: by the relay
  // while it has room, by the line once it is free.
  const bool relayRoom = relay_.size() - relayHead_ < kRelayBytes;
  if (!gone_ && (options_.relay ? relayRoom : lineFree_ <= now)) {
    pollfd p{master, POLLIN, 0};
    poll(&p, 1, ms);
  } else {
    usleep(static_cast<useconds_t>(ms) * 1000);
  }
}

bool PacedLink::PumpUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    Step(deadline);
  }
  return true;
}

bool PacedLink::PumpUntilQuiet(Clock::duration quiet, Clock::time_point deadline) {
  const auto start = Clock::now();
  return PumpUntil(
      [&] {
        if (Waiting()) return false;
        return gone_ || Clock::now() - std::max(lastByte_, start) >= quiet;
      },
      deadline);
}

}  // namespace slow_link
