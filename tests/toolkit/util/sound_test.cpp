// The speaker and the timed waits on the PC's ports and the virtual clock.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fronts/headless/headless.h"
#include "pc/ports.h"
#include "toolkit/util/gettime.h"
#include "toolkit/util/sound.h"
#include "toolkit/util/waittime.h"

namespace {

using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

// The time of day the last GetTime left in the globals, in hundredths.
std::int32_t LastHundredths() { return ((GT_Hours * 60 + GT_Minutes) * 60 + GT_Seconds) * 100 + GT_Hundreths; }

std::int32_t Hundredths() {
  GetTime();
  return LastHundredths();
}

// The DOS clock moves in timer ticks: a reading in the tick of the one before
// waits for the next tick.
constexpr std::int32_t kTickHundredths = 6;  // 5.49, rounded up

TEST(Sound, ProgramsTheDivisorOnChannel2) {
  struct {
    std::uint16_t hz;
    std::uint16_t divisor;
  } cases[] = {{440, 2712}, {19, 62804}, {65535, 18}, {1000, 1193}};
  for (const auto& c : cases) {
    headless::Session s;
    Sound(c.hz);
    const Writes expected = {{0x43, 0xB6},
                             {0x42, static_cast<std::uint8_t>(c.divisor & 0xFF)},
                             {0x42, static_cast<std::uint8_t>(c.divisor >> 8)}};
    EXPECT_EQ(s.PortWrites(), expected) << c.hz;
  }
  headless::Session s;
  Sound(440);
  EXPECT_EQ(s.PortWrites()[1].second, 0x98);
  EXPECT_EQ(s.PortWrites()[2].second, 0x0A);
}

TEST(Sound, BelowNineteenHertzChangesNothing) {
  headless::Session s;
  Sound(18);
  Sound(0);
  EXPECT_TRUE(s.PortWrites().empty());
}

TEST(Sound, OnAndOffSetAndClearOnlyTheTwoLowBits) {
  headless::Session s;
  ports::Out(0x61, 0xF0);
  SoundOn();
  EXPECT_EQ(ports::In(0x61) & 0xF3, 0xF3);
  SoundOff();
  EXPECT_EQ(ports::In(0x61) & 0xF3, 0xF0);
}

TEST(SoundForADuration, SoundsForTheDurationAndLeavesTheSpeakerOff) {
  for (std::uint8_t before : {std::uint8_t{0x00}, std::uint8_t{0x03}, std::uint8_t{0xFD}}) {
    headless::Session s;
    ports::Out(0x61, before);
    const std::int32_t start = Hundredths();
    TSound(440, 10);
    EXPECT_GE(Hundredths() - start, 10);
    EXPECT_EQ(ports::In(0x61) & 0x03, 0) << int(before);
    const Writes& w = s.PortWrites();
    // 0x61 on, then the tone, then 0x61 off.
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[1], (std::pair<std::uint16_t, std::uint8_t>{0x61, before | 0x03}));
    EXPECT_EQ(w[2], (std::pair<std::uint16_t, std::uint8_t>{0x43, 0xB6}));
    EXPECT_EQ(w[5], (std::pair<std::uint16_t, std::uint8_t>{0x61, before & 0xFC}));
  }
}

TEST(SoundForADuration, BelowNineteenHertzStillWaitsAndSwitches) {
  headless::Session s;
  const std::int32_t start = Hundredths();
  TSound(10, 20);
  EXPECT_GE(Hundredths() - start, 20);
  for (const auto& [port, value] : s.PortWrites()) EXPECT_EQ(port, 0x61);
  EXPECT_EQ(s.PortWrites().size(), 2u);
}

TEST(WaitTime, LastsAtLeastTheDuration) {
  for (const std::uint16_t duration : std::initializer_list<std::uint16_t>{0, 1, 10, 55, 600}) {
    headless::Session s;
    s.Clock().Set(pc::LocalTime{2001, 5, 6, 0, 12, 0, 0, 0});
    const std::int32_t start = Hundredths();
    WaitTime(duration);
    const std::int32_t elapsed = LastHundredths() - start;  // at its last reading
    EXPECT_GE(elapsed, duration);
    // Its first reading is a tick after ours; it stops at the first reading
    // past the end.
    EXPECT_LE(elapsed, duration + 2 * kTickHundredths);
    // It slept from tick to tick, with no reading between.
    ASSERT_FALSE(s.TimePassedTo().empty());
    const std::int64_t perTick = 65536LL * 1000000 / 1193180;
    for (std::size_t i = 1; i < s.TimePassedTo().size(); ++i)
      EXPECT_NEAR(static_cast<double>(s.TimePassedTo()[i] - s.TimePassedTo()[i - 1]), static_cast<double>(perTick), 1) << duration;
  }
}

TEST(WaitTime, EndsAcrossMidnight) {
  headless::Session s;
  s.Clock().Set(pc::LocalTime{1999, 12, 31, 5, 23, 59, 59, 95});
  WaitTime(10);  // its last reading is left in the globals
  EXPECT_EQ(GT_Hours, 0);
  EXPECT_EQ(GT_Minutes, 0);
  EXPECT_EQ(GT_Seconds, 0);
  EXPECT_GE(GT_Hundreths, 5);
  EXPECT_LE(GT_Hundreths, 5 + kTickHundredths);
}

}  // namespace
