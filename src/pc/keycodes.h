// BIOS key words: the keys the toolkit tests, printable ASCII with the scan
// codes of a US keyboard, and the words an enhanced (101/102-key) keyboard
// gives through INT 16h function 10h for keys held with Shift, Ctrl or Alt.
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
// The main block's keys a terminal without extended key reports cannot tell
// from the plain ones.
inline constexpr std::uint16_t kAltEsc = 0x0100, kCtrlEnter = 0x1C0A, kAltEnter = 0x1C00,
                               kCtrlPadEnter = 0xE00A, kAltPadEnter = 0xA600,
                               kCtrlBackspace = 0x0E7F, kAltBackspace = 0x0E00, kCtrlTab = 0x9400,
                               kAltTab = 0xA500;

// The grey-key form of a cursor-block key (character byte 0xE0).
constexpr std::uint16_t Grey(std::uint16_t k) { return static_cast<std::uint16_t>(k | 0xE0); }
// F1-F10 (n 1-10), F11, F12.
constexpr std::uint16_t F(int n) {
  return static_cast<std::uint16_t>(n <= 10 ? (0x3A + n) << 8 : (0x85 + n - 11) << 8);
}

// The modifier keys held with a key, as bits.
inline constexpr int kShiftHeld = 1, kAltHeld = 2, kCtrlHeld = 4;

// The grey cursor block (plain and with Shift: 0xE0; with Ctrl: 0xE0; with
// Alt: character 0).
enum class Block : std::uint8_t { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };
std::uint16_t GreyKey(Block key, int held);
// F1-F12 (n 1-12) held with modifiers; Alt counts before Ctrl before Shift.
std::uint16_t Function(int n, int held);

// The numeric keypad. Digits and the point give their character with Num
// Lock on (or Shift with it off), their cursor key otherwise; Ctrl gives the
// cursor key's Ctrl word, Alt nothing (it types a character code on the PC).
enum class Pad : std::uint8_t {
  Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine, Point,  // digits in order
  Slash, Star, Minus, Plus, Enter
};
std::uint16_t PadKey(Pad key, bool numLock, int held);

// The word a US keyboard gives for a printable ASCII character or a control
// character (Ctrl-letter, CR, Tab, Backspace, ESC); 0 for a byte above 0x7F.
std::uint16_t ForAscii(unsigned char c);
// Alt with a letter or a top-row digit: its scan code and character 0; 0 for
// any other character.
std::uint16_t Alt(char c);
// Alt with any key of the main block an enhanced keyboard reports with Alt:
// Alt(c), and punctuation ([ ] ; ' ` \ , . /), Space; 0 for another.
std::uint16_t AltEnhanced(char c);
// Ctrl with a key of the main block, named by its unshifted character: the
// control characters (letters, 2, 6, -, [, ], \), Space; 0 for a key that has
// no Ctrl word.
std::uint16_t Ctrl(char c);
// The character Shift gives on a key of the main block, named by its
// unshifted character; c itself for a character that is not on a key.
char Shifted(char c);

}  // namespace key
