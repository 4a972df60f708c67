#include "pc/bios_keyboard.h"

#include <algorithm>
#include <deque>
#include <iterator>

#include "pc/front.h"
#include "pc/keycodes.h"
#include "pc_internal.h"

namespace {

std::deque<std::uint16_t> buffer;
std::uint16_t shiftFlags = 0;
std::uint64_t activity = 0;

// Whether only an enhanced keyboard gives the word: F11, F12 and every other
// scan code past 0x84 (the grey keys' 0xE0 aside), and these, whose scan
// codes a standard keyboard has too.
bool EnhancedOnly(std::uint16_t word) {
  using key::Pad;
  static const std::uint16_t kBelowF11[] = {
      key::kAltEsc,
      key::kAltBackspace,
      key::kAltEnter,
      key::AltEnhanced('['),
      key::AltEnhanced(']'),
      key::AltEnhanced(';'),
      key::AltEnhanced('\''),
      key::AltEnhanced('`'),
      key::AltEnhanced('\\'),
      key::AltEnhanced(','),
      key::AltEnhanced('.'),
      key::AltEnhanced('/'),
      key::PadKey(Pad::Star, false, key::kAltHeld),
      key::PadKey(Pad::Minus, false, key::kAltHeld),
      key::PadKey(Pad::Plus, false, key::kAltHeld),
      key::PadKey(Pad::Five, false, 0),  // with Num Lock off
  };
  return (word >> 8) >= 0x85 || std::ranges::find(kBelowF11, word) != std::end(kBelowF11);
}

// What the standard functions make of a stored word: grey keys lose their
// 0xE0, the keypad Enter and slash become the main keys', and keys only an
// enhanced keyboard has are skipped (0).
std::uint16_t Standard(std::uint16_t word) {
  const auto scan = static_cast<std::uint8_t>(word >> 8), ch = static_cast<std::uint8_t>(word);
  if (scan == 0xE0) return ch == 0x2F ? 0x352F : static_cast<std::uint16_t>(0x1C00 | ch);
  if (EnhancedOnly(word)) return 0;
  return key::Plain(word);
}

std::uint16_t Take(bool enhanced) {
  for (;;) {
    while (buffer.empty()) pc::CurrentFront().WaitForInput(true);
    const std::uint16_t word = buffer.front();
    buffer.pop_front();
    ++activity;
    if (enhanced) return word;
    if (const std::uint16_t key = Standard(word); key != 0 || word == 0) return key;
  }
}

bool Peek(bool enhanced, std::uint16_t& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!enhanced) {
      while (!buffer.empty() && buffer.front() != 0 && Standard(buffer.front()) == 0) buffer.pop_front();
    }
    if (!buffer.empty()) {
      key = enhanced ? buffer.front() : Standard(buffer.front());
      ++activity;
      return true;
    }
    // Nothing waits: give the front its short wait, then look once more.
    if (attempt == 0) {
      pc::internal::KeyboardLooked();
      pc::CurrentFront().WaitForInput(false);
    }
  }
  return false;
}

}  // namespace

namespace bios {

std::uint16_t ReadKey() { return Take(false); }
bool PeekKey(std::uint16_t& key) { return Peek(false, key); }
std::uint16_t ShiftState() { return shiftFlags & 0xFF; }
std::uint16_t ReadKeyEnhanced() { return Take(true); }
bool PeekKeyEnhanced(std::uint16_t& key) { return Peek(true, key); }
std::uint16_t ShiftStateEnhanced() { return shiftFlags; }

}  // namespace bios

namespace keyboard {

void Push(std::uint16_t word) { buffer.push_back(word); }
bool Empty() { return buffer.empty(); }
void Clear() { buffer.clear(); }
void SetShiftFlags(std::uint16_t flags) { shiftFlags = flags; }
std::uint64_t Activity() { return activity; }

}  // namespace keyboard

void pc::internal::ResetKeyboard() {
  buffer.clear();
  shiftFlags = 0;
}
