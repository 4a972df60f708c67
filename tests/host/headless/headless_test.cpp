// The headless front: scripts, waits and the virtual clock.
#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "host/headless/headless_screen.h"
#include "pc/bios_keyboard.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/memory.h"

namespace {

TEST(Headless, BlockingReadTakesTheScriptInOrder) {
  headless::Session s;
  int seen = 0;
  s.Key(0x1E61).Then([&] { seen = 1; }).Key(0x3062);
  EXPECT_EQ(bios::ReadKey(), 0x1E61);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(bios::ReadKey(), 0x3062);
  EXPECT_EQ(seen, 1);
  EXPECT_THROW(bios::ReadKey(), headless::ScriptExhausted);
}

TEST(Headless, ASingleEmptyPeekTakesNothingAPollDoes) {
  headless::Session s;
  s.Key(0x1E61);
  std::uint16_t k = 0;
  EXPECT_FALSE(bios::PeekKey(k));  // a flush's look
  EXPECT_FALSE(s.ScriptDone());
  EXPECT_TRUE(bios::PeekKey(k));  // polling again: the key comes
  EXPECT_EQ(k, 0x1E61);
  EXPECT_EQ(bios::ReadKey(), 0x1E61);
  EXPECT_FALSE(bios::PeekKey(k));
  EXPECT_THROW(bios::PeekKey(k), headless::ScriptExhausted);
}

TEST(Headless, VirtualClockCrossesMidnightAndTicks) {
  headless::Session s;
  s.Clock().Set(pc::LocalTime{1999, 12, 31, 5, 23, 59, 59, 95});
  const std::uint32_t before = pc::TimerTicks();
  s.Clock().Advance(100000);  // 0.1 s
  const dos::Date d = dos::GetDate();
  EXPECT_EQ(d.year, 2000);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.weekday, 6);
  EXPECT_EQ(dos::GetTime().hours, 0);
  EXPECT_GE(pc::TimerTicks() - before, 1u);
}

TEST(Headless, ScreenTextAndDiff) {
  headless::Session s;
  pc::Memory(0xB800).SetWord(0, 0x1FC9);  // ╔
  EXPECT_EQ(headless::RowText(0).substr(0, 3), "╔");
  EXPECT_EQ(headless::AttrAt(0, 0), 0x1F);
  EXPECT_EQ(headless::DiffText({"╔"}), "");
  EXPECT_NE(headless::DiffText({"x"}), "");
  headless::Image a = headless::ScreenImage(), b = a;
  b[1] = 0x70;
  EXPECT_NE(headless::DiffImages(a, b).find("( 0, 0)"), std::string::npos);
}

}  // namespace
