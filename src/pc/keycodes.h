// BIOS key words: the keys the toolkit tests, and printable ASCII with the
// scan codes of a US keyboard.
#pragma once

#include <cstdint>

namespace key {

inline constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kPadEnter = 0xE00D, kTab = 0x0F09,
                               kShiftTab = 0x0F00, kBackspace = 0x0E08;
inline constexpr std::uint16_t kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00,
                               kRight = 0x4D00, kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100,
                               kIns = 0x5200, kDel = 0x5300, kCtrlLeft = 0x7300,
                               kCtrlRight = 0x7400, kCtrlEnd = 0x7500, kCtrlPgDn = 0x7600,
                               kCtrlHome = 0x7700, kCtrlPgUp = 0x8400;
inline constexpr std::uint16_t kF1 = 0x3B00, kF10 = 0x4400, kF11 = 0x8500, kF12 = 0x8600;

// The grey-key form of a cursor-block key (character byte 0xE0).
constexpr std::uint16_t Grey(std::uint16_t k) { return static_cast<std::uint16_t>(k | 0xE0); }
// F1-F10 (n 1-10), F11, F12.
constexpr std::uint16_t F(int n) {
  return static_cast<std::uint16_t>(n <= 10 ? (0x3A + n) << 8 : (0x85 + n - 11) << 8);
}

// The word a US keyboard gives for a printable ASCII character or a control
// character (Ctrl-letter, CR, Tab, Backspace, ESC); 0 for a byte above 0x7F.
std::uint16_t ForAscii(unsigned char c);
// Alt with a letter or a top-row digit: its scan code and character 0; 0 for
// any other character.
std::uint16_t Alt(char c);

}  // namespace key
