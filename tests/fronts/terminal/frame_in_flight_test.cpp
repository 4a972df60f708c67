// One question in flight: pcprobe on a pty whose terminal (libvterm)
// answers the front's status question late. The question goes once the
// frames since the last fill the link's window; while its answer is owed
// the program takes every key and writes no frame; once it comes, one frame
// shows the page as it is by then.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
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

// The program up, the first frame's answer given half a second late and
// the rest at once: the front learns that the terminal answers, over a
// link slow enough that a few hundred bytes fill its window.
bool UpAndAnswered(PtyTerminal& term) {
  const bool up = term.ReadUntil([&] {
    return term.Row(24).find("READY") != std::string::npos && Count(term.Output(), kStatusQuery) > 0;
  });
  term.ReadUntil([] { return false; }, 500ms);
  term.Write(term.TakeAnswers());
  ReadUntilQuiet(term);
  term.Write(term.TakeAnswers());
  ReadUntilQuiet(term);
  return up;
}

// Types `x` until a frame carries the question; the keys typed.
int TypeUntilAsked(PtyTerminal& term, std::size_t from) {
  int keys = 0;
  while (keys < 1000 && Count(term.Output(), kStatusQuery, from) == 0) {
    term.Write("x");
    ++keys;
    term.ReadUntil([&] { return Count(term.Output(), kStatusQuery, from) > 0; }, 20ms);
  }
  return keys;
}

TEST(FrameInFlight, ATerminalThatAnswersLateGetsEveryKeyAndTheFinalScreen) {
  PtyTerminal term("--label=LATE");
  ASSERT_TRUE(UpAndAnswered(term)) << term.Output();

  // Frames go unasked until they fill the window; then it owes the answer:
  // keys typed meanwhile are all taken, no frame goes, and the question is
  // asked once more when its answer is late against those before.
  const std::size_t from = term.Output().size();
  (void)term.TakeAnswers();
  const int unasked = TypeUntilAsked(term, from);
  ASSERT_GT(unasked, 1) << "the question after every frame";
  constexpr int kKeys = 300;
  for (int i = unasked; i < kKeys; i += 10) {
    term.Write(std::string(static_cast<std::size_t>(std::min(10, kKeys - i)), 'x'));
    term.ReadUntil([] { return false; }, 20ms);
  }
  term.ReadUntil([&] { return Count(term.Output(), kStatusQuery, from) > 1; });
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

  // Keys until a frame asks, then the next key at once: the frame waits,
  // and the question goes again while it does.
  const int keys = TypeUntilAsked(term, term.Output().size());
  ASSERT_TRUE(term.ReadUntilRow(2, CountLine(keys, 0x2D78))) << term.Row(2);
  (void)term.TakeAnswers();  // lost
  const std::size_t from = term.Output().size();
  const auto typed = std::chrono::steady_clock::now();
  term.Write("x");
  EXPECT_TRUE(term.ReadUntil([&] { return Count(term.Output(), kStatusQuery, from) > 0; }))
      << "not asked again; since: " << term.Output().substr(from);
  EXPECT_EQ(term.Row(2).find(CountLine(keys + 1, 0x2D78)), std::string::npos) << "a frame went before the answer";
  term.Write(term.TakeAnswers());
  EXPECT_TRUE(term.ReadUntil([&] {
    term.Write(term.TakeAnswers());
    return term.Row(2).find(CountLine(keys + 1, 0x2D78)) != std::string::npos;
  })) << term.Row(2);
  std::printf("the key after a lost answer shown after %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - typed).count());
  term.Write("\x11");  // Ctrl-Q
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
