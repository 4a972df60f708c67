#include "pc/dos.h"

#include "pc/bios_keyboard.h"
#include "pc/clock.h"
#include "pc/front.h"
#include "pc/keycodes.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc_internal.h"

namespace dos {
namespace {
int pendingScan = -1;  // the second byte of an extended key for ReadCharNoEcho
}

Date GetDate() {
  const pc::LocalTime t = pc::CurrentClock().Now();
  return Date{static_cast<std::uint8_t>(t.weekday), static_cast<std::uint8_t>(t.day),
              static_cast<std::uint8_t>(t.month), static_cast<std::uint16_t>(t.year)};
}

Time GetTime() {
  // The time of day moves on with the timer's ticks: reading it reads the tick count.
  pc::ReadTimerTicks();
  const pc::LocalTime t = pc::CurrentClock().Now();
  return Time{static_cast<std::uint8_t>(t.hour), static_cast<std::uint8_t>(t.minute),
              static_cast<std::uint8_t>(t.second), static_cast<std::uint8_t>(t.hundredths)};
}

Vector GetInterruptVector(std::uint8_t number) {
  if (number == 0x33) {
    switch (pc::CurrentSettings().mouse) {
      case pc::MouseVector::Null:
        return Vector{0, 0, 0};
      case pc::MouseVector::IretStub:
        return Vector{0xF000, 0xFF53, 0xCF};
      case pc::MouseVector::Driver:
        return Vector{0xC800, 0x0010, 0xE9};  // the driver's entry jump
    }
  }
  return Vector{0xF000, 0xFF53, 0xCF};
}

std::uint8_t ReadCharNoEcho() {
  if (pendingScan >= 0) {
    const auto scan = static_cast<std::uint8_t>(pendingScan);
    pendingScan = -1;
    return scan;
  }
  // As DOS does on an enhanced keyboard, every key counts (F11, F12 too),
  // and the grey keys come as extended keys.
  const bool enhanced = pc::bda::Byte(pc::bda::kKeyboardFlags) & 0x10;
  const std::uint16_t k = enhanced ? bios::ReadKeyEnhanced() : bios::ReadKey();
  if ((k & 0xFF) == 0 || key::IsGrey(k)) {
    pendingScan = k >> 8;
    return 0;
  }
  return static_cast<std::uint8_t>(k);
}

int Exec(const char* program) { return pc::CurrentFront().RunProgram(program); }

int ExecReplace(const char* program) { return pc::CurrentFront().ReplaceProgram(program); }

}  // namespace dos

void pc::internal::ResetDos() { dos::pendingScan = -1; }
