// The controls' input step: what one look at the keyboard and the left
// button gives under each of its arguments.
#include <gtest/gtest.h>

#include <cstdint>

#include "fronts/headless/headless.h"
#include "toolkit/input/misr.h"
#include "toolkit/input/runinput.h"
#include "pc/bios_keyboard.h"
#include "pc/keycodes.h"
#include "toolkit/toolkit_fixture.h"

namespace {

class RunInputStep : public ToolkitTest {};

TEST_F(RunInputStep, TakesTheKeyElseThePressTheRulesCount) {
  const std::uint16_t a = key::ForAscii('a');
  struct Case {
    const char* name;
    std::uint16_t typed;  // 0: no key waits
    std::int16_t lPress;
    PressRule rule;
    PressAfterKey after;
    bool keyed, pressed;
  };
  const Case cases[] = {
      {"nothing yet", 0, 0, PressRule::kAny, PressAfterKey::kNo, false, false},
      {"a press", 0, 1, PressRule::kAny, PressAfterKey::kNo, false, true},
      {"another value counts as a press", 0, 2, PressRule::kAny, PressAfterKey::kNo, false, true},
      {"only 1 under kOne", 0, 2, PressRule::kOne, PressAfterKey::kNo, false, false},
      {"1 under kOne", 0, 1, PressRule::kOne, PressAfterKey::kNo, false, true},
      {"the key hides the press", a, 1, PressRule::kAny, PressAfterKey::kNo, true, false},
      {"the key and the press", a, 1, PressRule::kAny, PressAfterKey::kYes, true, true},
      {"the key, no press", a, 0, PressRule::kAny, PressAfterKey::kYes, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Session session;  // one look each: a second empty one would wait on the script
    if (c.typed != 0) keyboard::Push(c.typed);
    MSE_LPress = c.lPress;
    const RunInput in = NextRunInput(c.rule, c.after);
    EXPECT_EQ(in.keyed, c.keyed);
    EXPECT_EQ(in.key, c.typed) << "taken, not peeked";
    EXPECT_EQ(in.pressed, c.pressed);
    EXPECT_TRUE(keyboard::Empty());
    EXPECT_EQ(MSE_LPress, c.lPress) << "the press is left for the control";
  }
}

}  // namespace
