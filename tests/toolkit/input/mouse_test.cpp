// The mouse event recorder, fed through the PC's mouse driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "toolkit/console/video.h"
#include "fronts/headless/headless.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/misr.h"
#include "pc/clock.h"
#include "pc/keycodes.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "toolkit/toolkit_fixture.h"

namespace {

using mouse::kLeftPress, mouse::kLeftRelease, mouse::kMove, mouse::kRightPress, mouse::kRightRelease;

// Only the video mode and the mouse vector differ from the defaults, so a test can ask for 40
// columns or for a PC without a mouse driver.
pc::Settings WithMode(int mode, pc::MouseVector vector = pc::MouseVector::Driver) {
  pc::Settings settings;
  settings.mode = mode;
  settings.mouse = vector;
  return settings;
}

// The base class resets the toolkit before the session is built and again after it is destroyed.
// The settings come in through the constructor because the session needs them when it is built,
// before SetUp runs.
class Mouse : public ToolkitTest {
 protected:
  explicit Mouse(const pc::Settings& settings = {}) : session(settings) {}

  void SetUp() override {
    // The order matters: SetMouseIsr installs nothing until CheckMouse has found the driver. If
    // the assertion fails, gtest skips the test body.
    VideoConfig();
    ASSERT_EQ(CheckMouse(), 1);
    SetMouseIsr();
  }

  // Moves the virtual clock on to the middle of the next timer tick whose low
  // word is `low`, so that the readings around an event all see it.
  void SetTickCount(std::uint16_t low) {
    constexpr std::int64_t kTimerHz = 1193180, kPerTick = 65536;
    const std::uint32_t now = pc::TimerTicks();
    // The 16-bit difference is the forward distance modulo 65536: from low word 65530 to 5 it is
    // 11 ticks, not a step back.
    std::int64_t target = now + static_cast<std::uint16_t>(low - now);
    // Multiplies before dividing to keep the fraction: tick 100 gives (6553600 + 32768) / 1193180
    // s, about 5.52 s. It captures by reference, so it follows the change to target below.
    auto middle = [&] { return (target * kPerTick * 1000000 + kPerTick * 500000) / kTimerHz; };
    const std::int64_t micros = session.Clock().MonotonicMicros();
    // When the middle of that tick is already reached, the next tick with the same low word is
    // 65536 later; this keeps the distance given to Advance positive.
    if (middle() <= micros) target += 65536;
    session.Clock().Advance(middle() - micros);
    ASSERT_EQ(static_cast<std::uint16_t>(pc::bda::DWord(pc::bda::kTimerTicks)), low);
  }

  headless::Session session;
};

TEST_F(Mouse, SetMouseIsrClearsTheWords) {
  // A nonzero fill, since SetUp has already cleared the words once and a second call that did
  // nothing would go unnoticed.
  std::memset(&MSE_Events, 0x5A, sizeof MSE_Events);
  SetMouseIsr();
  const MouseEventWords cleared{};
  EXPECT_EQ(std::memcmp(&MSE_Events, &cleared, sizeof cleared), 0);
}

TEST_F(Mouse, PressesReleasesAndMovementOfBothButtons) {
  mouse::Report(kLeftPress, 10, 5);
  EXPECT_EQ(MSE_LPress, 1);
  EXPECT_EQ(MSE_LRel, 0);
  EXPECT_EQ(MSE_LpX, 10);
  EXPECT_EQ(MSE_LpY, 5);
  EXPECT_EQ(MSE_Move, 0);

  mouse::Report(kMove, 12, 6);
  EXPECT_EQ(MSE_Move, 1);
  EXPECT_EQ(MSE_MoveX, 12);
  EXPECT_EQ(MSE_MoveY, 6);
  EXPECT_EQ(MSE_LPress, 1) << "held while the pointer moves";

  mouse::Report(kLeftRelease, 13, 7);
  // MSE_Move speaks only of the latest call: this one carried no move bit, so it falls back to 0.
  EXPECT_EQ(MSE_Move, 0);
  EXPECT_EQ(MSE_LPress, 0);
  EXPECT_EQ(MSE_LRel, 1);
  EXPECT_EQ(MSE_LrX, 13);
  EXPECT_EQ(MSE_LrY, 7);

  mouse::Report(kRightPress, 70, 20);
  EXPECT_EQ(MSE_RPress, 1);
  EXPECT_EQ(MSE_RRel, 0);
  EXPECT_EQ(MSE_RpX, 70);
  EXPECT_EQ(MSE_RpY, 20);
  mouse::Report(kRightRelease, 79, 24);
  EXPECT_EQ(MSE_RPress, 0);
  EXPECT_EQ(MSE_RRel, 1);
  EXPECT_EQ(MSE_RrX, 79);
  EXPECT_EQ(MSE_RrY, 24);

  // A release flag lasts until the next press of the same button, so a control that polls late
  // still finds it.
  mouse::Report(kLeftPress, 1, 1);
  EXPECT_EQ(MSE_LRel, 0) << "cleared by the next press";
  EXPECT_EQ(MSE_LrX, 13) << "the release position stays";
  mouse::Report(kRightPress, 2, 2);
  EXPECT_EQ(MSE_RRel, 0);
}

// Several bits in one call are handled in the order move, left press, left
// release, right press, right release.
TEST_F(Mouse, SeveralEventsInOneCall) {
  // The release is handled after the press, so the button ends up released while both positions
  // are recorded.
  mouse::Report(kLeftPress | kLeftRelease, 4, 3);
  EXPECT_EQ(MSE_LPress, 0);
  EXPECT_EQ(MSE_LRel, 1);
  EXPECT_EQ(MSE_LpX, 4);
  EXPECT_EQ(MSE_LrX, 4);

  mouse::Report(kMove | kLeftPress, 4, 3);  // the press after the move: a double click stands
  EXPECT_EQ(MSE_Move, 1);
  EXPECT_EQ(MSE_DoubleClick, 1);

  mouse::Report(kLeftPress | kRightPress, 4, 3);  // the right press clears it again
  EXPECT_EQ(MSE_DoubleClick, 0);
  EXPECT_EQ(MSE_LPress, 1);
  EXPECT_EQ(MSE_RPress, 1);

  mouse::Report(kRightPress | kRightRelease | kMove, 9, 9);
  EXPECT_EQ(MSE_RPress, 0);
  EXPECT_EQ(MSE_RRel, 1);
  EXPECT_EQ(MSE_MoveX, 9);
}

// Two left presses, each with its cell and the low word of the tick count, and the MSE_DoubleClick
// expected after the second.
struct Clicks {
  int col1, row1;
  std::uint16_t tick1;
  int col2, row2;
  std::uint16_t tick2;
  int doubleClick;
};

class DoubleClicks : public Mouse, public ::testing::WithParamInterface<Clicks> {};

TEST_P(DoubleClicks, ByCellAndTickCount) {
  const Clicks c = GetParam();
  SetTickCount(c.tick1);
  mouse::Report(kLeftPress, c.col1, c.row1);
  mouse::Report(kLeftRelease, c.col1, c.row1);
  // A second call for the same tick would find its middle already reached and move the clock on by
  // 65536 ticks.
  if (c.tick2 != c.tick1) SetTickCount(c.tick2);
  mouse::Report(kLeftPress, c.col2, c.row2);
  EXPECT_EQ(MSE_DoubleClick, c.doubleClick);
}

// The limit is 18 ticks, just under a second, and both cells must match. The distance is taken
// modulo 65536: from 65530 to 5 it is 5 + 65536 - 65530 = 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClicks,
    ::testing::Values(Clicks{5, 5, 100, 5, 5, 110, 1},     // 10 ticks apart
                      Clicks{5, 5, 100, 5, 5, 118, 1},     // 18: still one
                      Clicks{5, 5, 100, 5, 5, 119, 0},     // 19: too slow
                      Clicks{5, 5, 100, 6, 5, 101, 0},     // another column
                      Clicks{5, 5, 100, 5, 6, 101, 0},     // another row
                      Clicks{8, 2, 300, 8, 2, 300, 1},     // within the same tick
                      Clicks{7, 7, 65530, 7, 7, 5, 1},     // 11 across the wrap
                      Clicks{7, 7, 65500, 7, 7, 5, 0}));   // 41 across the wrap

TEST_F(Mouse, MovementClearsTheDoubleClickUntilTheNextOne) {
  SetTickCount(1000);
  mouse::Report(kLeftPress, 3, 3);
  mouse::Report(kLeftPress, 3, 3);
  EXPECT_EQ(MSE_DoubleClick, 1);
  mouse::Report(kMove, 3, 4);
  EXPECT_EQ(MSE_DoubleClick, 0);
  // The move cleared the flag but not the remembered press, so this press still pairs with the one
  // before it in the same cell and tick.
  mouse::Report(kLeftPress, 3, 3);
  EXPECT_EQ(MSE_DoubleClick, 1);
  mouse::Report(kRightPress, 3, 3);
  EXPECT_EQ(MSE_DoubleClick, 0);
}

// The cell of the last press is among the words SetMouseIsr clears, but its tick is not. A press
// at 0,0 five ticks later therefore counts as a double click, although the real press was at
// 30,10.
TEST_F(Mouse, FirstPressAfterSetMouseIsrMeetsTheClearedCellAndTheKeptTick) {
  SetTickCount(2000);
  mouse::Report(kLeftPress, 30, 10);
  SetMouseIsr();
  SetTickCount(2005);
  mouse::Report(kLeftPress, 0, 0);
  EXPECT_EQ(MSE_DoubleClick, 1);
}

// A text cell is 8 by 8 pixels here, so 10,5 becomes 80,40; swapped arguments would give 40,80.
TEST_F(Mouse, SetMousePosTakesColumnThenRow) {
  SetMousePos(10, 5);
  EXPECT_EQ(mouse::PointerX(), 80);
  EXPECT_EQ(mouse::PointerY(), 40);
}

TEST_F(Mouse, DisableMouseIsrStopsRecordingAndKeepsTheWords) {
  mouse::Report(kLeftPress, 10, 5);
  DisableMouseIsr();
  EXPECT_FALSE(mouse::ReportingWanted());
  // Nothing is delivered now, so MSE_LPress stays 1 although the button has gone up.
  mouse::Report(kLeftRelease | kMove, 20, 6);
  EXPECT_EQ(MSE_LPress, 1);
  EXPECT_EQ(MSE_LpX, 10);
  EXPECT_EQ(MSE_Move, 0);
  SetMouseIsr();
  EXPECT_TRUE(mouse::ReportingWanted());
}

TEST_F(Mouse, EventsFromTheFrontReachTheWordsWhileAControlPolls) {
  // The key is queued last: once KeyReady sees it, both mouse events have been delivered. It is
  // also what ends the loop below.
  session.Mouse(kMove, 40, 12).Mouse(kLeftPress, 41, 12).Key(key::kEnter);
  while (KeyReady() == 0) {
  }
  EXPECT_EQ(MSE_MoveX, 40);
  EXPECT_EQ(MSE_LPress, 1);
  EXPECT_EQ(MSE_LpX, 41);
  EXPECT_EQ(MSE_LpY, 12);
  EXPECT_EQ(GetKey(), key::kEnter);
}

// Pixel positions to text cells and back, in 80 and 40 columns.
struct Conversion {
  int mode;
  // The pixel position handed to the recorder, and the cell it must store.
  std::uint16_t x, y;
  int col, row;
  // The cell handed to SetMousePos, and the pixel position where the pointer must then stand.
  int setCol, setRow;
  std::uint16_t setX, setY;
};

class Conversions : public Mouse, public ::testing::WithParamInterface<Conversion> {
 protected:
  // GetParam is static and gtest sets the parameter before it constructs the fixture, so it can be
  // used for the base class already.
  Conversions() : Mouse(WithMode(GetParam().mode)) {}
};

TEST_P(Conversions, PixelsAndCells) {
  const Conversion c = GetParam();
  // Calls the recorder directly, since it takes pixels where mouse::Report takes cells.
  MouseIsr(kMove | kLeftPress, c.x, c.y);
  EXPECT_EQ(MSE_MoveX, c.col);
  EXPECT_EQ(MSE_MoveY, c.row);
  EXPECT_EQ(MSE_LpX, c.col);
  EXPECT_EQ(MSE_LpY, c.row);
  SetMousePos(c.setCol, c.setRow);
  EXPECT_EQ(mouse::PointerX(), c.setX);
  EXPECT_EQ(mouse::PointerY(), c.setY);
  // The driver's own cell-to-pixel step and the recorder agree.
  mouse::Report(kRightPress, c.setCol, c.setRow);
  EXPECT_EQ(MSE_RpX, c.setCol);
  EXPECT_EQ(MSE_RpY, c.setRow);
}

// Both modes span 640 pixels, so a column is 8 wide in mode 3 and 16 in mode 1: x 120 is column 15
// or, rounded down, 7. Rows are 8 high in both.
INSTANTIATE_TEST_SUITE_P(Modes, Conversions,
                         ::testing::Values(Conversion{3, 120, 16, 15, 2, 10, 5, 80, 40},
                                           Conversion{3, 639, 199, 79, 24, 79, 24, 632, 192},
                                           Conversion{1, 120, 16, 7, 2, 10, 5, 160, 40},
                                           Conversion{1, 639, 199, 39, 24, 39, 24, 624, 192}));

using MouseAbsent = ToolkitTest;

// Uses the plain toolkit fixture, because the SetUp of Mouse insists on a driver.
TEST_F(MouseAbsent, NothingHappensWithoutADriver) {
  for (pc::MouseVector vector : {pc::MouseVector::Null, pc::MouseVector::IretStub}) {
    headless::Session session(WithMode(3, vector));
    EXPECT_EQ(CheckMouse(), 0);
    MSE_Events = {};
    // A mark that would vanish if SetMouseIsr cleared the words without a driver.
    MSE_LpX = 7;
    SetMouseIsr();
    EXPECT_EQ(MSE_LpX, 7) << "SetMouseIsr leaves the words";
    EXPECT_FALSE(mouse::ReportingWanted());
    mouse::Report(kLeftPress, 3, 3);
    EXPECT_EQ(MSE_LPress, 0);
  }
}

using MouseNotAsked = ToolkitTest;

// Finding the driver is not enough to record events. The zeros compared with here come from the
// reset in the fixture.
TEST_F(MouseNotAsked, WithoutSetMouseIsrTheWordsStayZero) {
  headless::Session session;
  ASSERT_EQ(CheckMouse(), 1);
  mouse::Report(kLeftPress | kMove, 3, 3);
  const MouseEventWords zero{};
  EXPECT_EQ(std::memcmp(&MSE_Events, &zero, sizeof zero), 0);
}

}  // namespace
