#include "toolkit/input/keyb.h"

#include "pc/bios_keyboard.h"
#include "pc/memory.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

std::int16_t KB_Enhanced = 0;

namespace {

// BIOS data area 0040:0096, bit 4: an enhanced (101/102-key) keyboard.
constexpr std::uint8_t kEnhancedKeyboardFlag = 0x10;

bool UseEnhanced() { return KB_Enhanced == 1; }

// Whether a word waits (a zero word too), and which.
bool Peek(std::uint16_t& k) { return UseEnhanced() ? bios::PeekKeyEnhanced(k) : bios::PeekKey(k); }

}  // namespace

std::uint16_t _GetKey() { return UseEnhanced() ? bios::ReadKeyEnhanced() : bios::ReadKey(); }

std::uint16_t _KeyReady() {
  std::uint16_t k = 0;
  if (!Peek(k)) return 0;
  // The BIOS leaves a zero word for Ctrl-Break; it is no key.
  if (k == 0) _GetKey();
  return k;
}

std::uint16_t KeyStatus() { return UseEnhanced() ? bios::ShiftStateEnhanced() : bios::ShiftState(); }

int CheckEnhancedKeyb() {
  KB_Enhanced = 0;
  const std::uint16_t standard = KeyStatus();
  const std::uint16_t enhanced = bios::ShiftStateEnhanced();
  if (standard == enhanced && (pc::bda::Byte(pc::bda::kKeyboardFlags) & kEnhancedKeyboardFlag) != 0)
    KB_Enhanced = 1;
  return KB_Enhanced;
}

int ClearKeyBuf() {
  // A zero word (Ctrl-Break) ahead of keys does not end the flush.
  std::uint16_t k = 0;
  while (Peek(k)) _GetKey();
  return 0;
}

void toolkit::internal::ResetKeyb() { KB_Enhanced = 0; }

TORVA_TOOLKIT_END
