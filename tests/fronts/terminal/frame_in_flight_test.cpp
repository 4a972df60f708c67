// One frame in flight: pcprobe on a pty whose terminal (libvterm) answers
// the front's status question late. While the answer is owed the program
// takes every key and writes no frame; once it comes, one frame shows the
// page as it is by then.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pty_terminal.h"

namespace {

using namespace std::chrono_literals;

const std::string kStatusQuery = "\x1b[5n";

// pcprobe's count and checksum line after `keys` presses of one key.
std::string CountLine(int keys, std::uint16_t word) {
  std::uint32_t sum = 2166136261u;
  for (int i = 0; i < keys; ++i) sum = (sum ^ word) * 16777619u;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", sum);
  return "COUNT " + std::to_string(keys) + " SUM " + hex;
}

// Reads until the program has been quiet for a while: no output for 300 ms.
void ReadUntilQuiet(PtyTerminal& term) {
  for (std::size_t seen = term.Output().size();;) {
    term.ReadUntil([] { return false; }, 300ms);
    if (term.Output().size() == seen) return;
    seen = term.Output().size();
  }
}

// The program up, every question so far answered at once: the front
// learns that the terminal answers.
bool UpAndAnswered(PtyTerminal& term) {
  const bool up = term.ReadUntil([&] {
    term.Write(term.TakeAnswers());
    return term.Row(24).find("READY") != std::string::npos && Count(term.Output(), kStatusQuery) > 0;
  });
  ReadUntilQuiet(term);
  term.Write(term.TakeAnswers());
  ReadUntilQuiet(term);
  return up;
}

TEST(FrameInFlight, ATerminalThatAnswersLateGetsEveryKeyAndTheFinalScreen) {
  PtyTerminal term("--label=LATE");
  ASSERT_TRUE(UpAndAnswered(term)) << term.Output();

  // Now it owes the answers: keys typed meanwhile are all taken, and one
  // frame goes, with one question after it, asked once more when its answer
  // is late against those before.
  const std::size_t from = term.Output().size();
  (void)term.TakeAnswers();
  constexpr int kKeys = 300;
  for (int i = 0; i < kKeys; i += 10) {
    term.Write(std::string(10, 'x'));
    term.ReadUntil([] { return false; }, 20ms);
  }
  ReadUntilQuiet(term);
  EXPECT_EQ(Count(term.Output(), kStatusQuery, from), 2U) << "frames written while the answer was owed";
  const std::string owed = term.TakeAnswers();
  ASSERT_EQ(Count(owed, "\x1b[0n"), 2U);

  // The late answer: the next frame shows all the keys.
  term.Write(owed);
  const std::string final = CountLine(kKeys, 0x2D78);
  EXPECT_TRUE(term.ReadUntil([&] {
    term.Write(term.TakeAnswers());
    return term.Row(2).find(final) != std::string::npos;
  })) << term.Row(2) << " wanted " << final;

  term.Write("\x11");  // Ctrl-Q
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// One answer lost (as a line may drop it) where every earlier one came at
// once: the question goes again, and its answer lets the next frame go.
TEST(FrameInFlight, ALostAnswerIsAskedForAgain) {
  PtyTerminal term("--label=LOST");
  ASSERT_TRUE(UpAndAnswered(term)) << term.Output();

  // The next key at once: the frame waits, and the question goes again
  // while it does.
  term.Write("x");
  ASSERT_TRUE(term.ReadUntilRow(2, CountLine(1, 0x2D78))) << term.Row(2);
  (void)term.TakeAnswers();  // lost
  const std::size_t from = term.Output().size();
  const auto typed = std::chrono::steady_clock::now();
  term.Write("x");
  EXPECT_TRUE(term.ReadUntil([&] { return Count(term.Output(), kStatusQuery, from) > 0; }))
      << "not asked again; since: " << term.Output().substr(from);
  EXPECT_EQ(term.Row(2).find(CountLine(2, 0x2D78)), std::string::npos) << "a frame went before the answer";
  term.Write(term.TakeAnswers());
  EXPECT_TRUE(term.ReadUntil([&] {
    term.Write(term.TakeAnswers());
    return term.Row(2).find(CountLine(2, 0x2D78)) != std::string::npos;
  })) << term.Row(2);
  std::printf("the key after a lost answer shown after %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - typed).count());
  term.Write("\x11");  // Ctrl-Q
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
