// The one wait on real descriptors: pipes standing in for the tty and the
// signal pipe.
#include "fronts/terminal/input/wait.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace host {
namespace {

struct WaitCase {
  const char* name;
  bool inputReady, signalsReady;
  bool watchInput;  // false: -1 in the input's place, as in the background
  Woken woken;
};

TEST(WaitFor, WakesForWhatIsReadyOrAtTheDeadline) {
  const WaitCase cases[] = {
      {"input", true, false, true, {true, false}},
      {"a signal", false, true, true, {false, true}},
      {"both", true, true, true, {true, true}},
      {"neither: the deadline", false, false, true, {false, false}},
      {"input not watched", true, false, false, {false, false}},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    int input[2], signals[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(signals), 0);
    if (c.inputReady) {
      ASSERT_EQ(write(input[1], "x", 1), 1);
    }
    if (c.signalsReady) {
      ASSERT_EQ(write(signals[1], "x", 1), 1);
    }
    const std::int64_t start = NowMicros();
    const Woken woken = WaitFor(c.watchInput ? input[0] : -1, signals[0], start + 20000);
    EXPECT_EQ(woken.input, c.woken.input);
    EXPECT_EQ(woken.signals, c.woken.signals);
    if (!woken.input && !woken.signals) {
      EXPECT_GE(NowMicros(), start + 20000);
    }
    for (int fd : {input[0], input[1], signals[0], signals[1]}) close(fd);
  }
}

TEST(WaitFor, TheEndOfTheTerminalIsInput) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  close(input[1]);
  EXPECT_TRUE(WaitFor(input[0], -1, kForever).input);
  close(input[0]);
}

// A handler that writes nothing to the signal pipe does not end the wait.
TEST(WaitFor, ASignalThatSaysNothingWaitsOn) {
  struct sigaction sa {}, previous{};
  sa.sa_handler = [](int) {};
  sigaction(SIGUSR1, &sa, &previous);
  const pid_t self = getpid();
  const pid_t poker = fork();
  if (poker == 0) {
    usleep(5000);
    kill(self, SIGUSR1);
    _exit(0);
  }
  const std::int64_t start = NowMicros();
  const Woken woken = WaitFor(-1, -1, start + 50000);
  EXPECT_FALSE(woken.input || woken.signals);
  EXPECT_GE(NowMicros(), start + 50000);
  waitpid(poker, nullptr, 0);
  sigaction(SIGUSR1, &previous, nullptr);
}

TEST(Sooner, ForeverIsNoDeadline) {
  EXPECT_EQ(Sooner(kForever, kForever), kForever);
  EXPECT_EQ(Sooner(kForever, 5), 5);
  EXPECT_EQ(Sooner(7, kForever), 7);
  EXPECT_EQ(Sooner(7, 5), 5);
}

}  // namespace
}  // namespace host
