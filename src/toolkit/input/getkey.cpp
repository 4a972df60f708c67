#include "toolkit/input/getkey.h"

#include "toolkit/input/keyb.h"
#include "toolkit/input/macro.h"

TORVA_TOOLKIT_BEGIN

namespace {

// The take path's keyboard read. With a background function it is called
// whenever no key waits (the peek itself waits a few milliseconds in the
// platform); without one the read blocks. Zero words are read past.
std::uint16_t WaitForKey() {
  for (;;) {
    if (MCR_BackFRegistered() && _KeyReady() == 0) {
      MCR_BackFHook();
      continue;
    }
    if (const std::uint16_t k = _GetKey(); k != 0) return k;
  }
}

}  // namespace

std::uint16_t FetchKey(int Consume) {
  std::uint16_t k = MCR_PlaybackHook(Consume);
  if (k == 0) k = Consume ? WaitForKey() : _KeyReady();
  if (k != 0) {
    k = MCR_RecordKeyHook(k);
    if (k != 0 && Consume) MCR_RecordKey(k);
    if (k != 0) k = MCR_TrapKeyHook(k, Consume);
    if (k != 0) k = MCR_MacroKeyHook(k, Consume);
  }
  if (k == 0) MCR_BackFHook();
  return k;
}

std::uint16_t KeyReady() { return FetchKey(0); }

std::uint16_t GetKey() { return FetchKey(1); }

bool IsExitKey(const std::uint16_t* exitKeys, std::uint16_t k) {
  for (; exitKeys != nullptr && *exitKeys != 0; ++exitKeys) {
    if (*exitKeys == k) return true;
  }
  return false;
}

TORVA_TOOLKIT_END
