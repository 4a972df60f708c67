#include "toolkit/input/runinput.h"

#include "toolkit/input/getkey.h"
#include "toolkit/input/misr.h"

TORVA_TOOLKIT_BEGIN

RunInput NextRunInput(PressRule press, PressAfterKey after) {
  RunInput in;
  if (KeyReady() != 0) {
    in.keyed = true;
    in.key = GetKey();
    if (after == PressAfterKey::kNo) return in;
  }
  in.pressed = press == PressRule::kOne ? MSE_LPress == 1 : MSE_LPress != 0;
  return in;
}

TORVA_TOOLKIT_END
