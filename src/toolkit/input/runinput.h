// The input step of a control's run: one look at the keyboard and the
// mouse, giving the next key, or the left press that waits, or nothing yet.
// Every control's run loop calls it until what it found ends the run.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Which recorded left presses a control takes.
enum class PressRule : std::uint8_t {
  kAny,  // MSE_LPress not 0
  kOne   // MSE_LPress exactly 1, the value the recorder sets: another value
         // a program stored there is no press (the list windows)
};

// Whether a step that took a key also looks at the left press.
enum class PressAfterKey : std::uint8_t {
  kNo,  // the key alone: the press waits for a later step
  kYes  // both in the one step (the tag item weighs them together)
};

struct RunInput {
  bool keyed = false;     // a key was taken
  std::uint16_t key = 0;  // it: 0 when the macro layer swallowed it
  bool pressed = false;   // a left press the rule takes waits in MSE_LPress
};

// One step: the key, when one is ready, taken; the left press when no key
// was (or, with PressAfterKey::kYes, also when one was).
RunInput NextRunInput(PressRule press = PressRule::kAny, PressAfterKey after = PressAfterKey::kNo);

TORVA_TOOLKIT_END
