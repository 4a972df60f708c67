#include "input/getkey.h"

#include "input/keyb.h"
#include "input/macro.h"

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
    if (const std::uint16_t key = _GetKey(); key != 0) return key;
  }
}

}  // namespace

std::uint16_t FetchKey(int Consume) {
  std::uint16_t key = MCR_PlaybackHook(Consume);
  if (key == 0) key = Consume ? WaitForKey() : _KeyReady();
  if (key != 0) {
    key = MCR_RecordKeyHook(key);
    if (key != 0 && Consume) MCR_RecordKey(key);
    if (key != 0) key = MCR_TrapKeyHook(key, Consume);
    if (key != 0) key = MCR_MacroKeyHook(key, Consume);
  }
  if (key == 0) MCR_BackFHook();
  return key;
}

std::uint16_t KeyReady() { return FetchKey(0); }

std::uint16_t GetKey() { return FetchKey(1); }

TORVA_TOOLKIT_END
