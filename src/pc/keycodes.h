// BIOS key words: the keys the toolkit tests, printable ASCII with the scan
// codes of a US keyboard, and the words an enhanced (101/102-key) keyboard
// gives through INT 16h function 10h for keys held with Shift, Ctrl or Alt.
#pragma once

#include <cstdint>

namespace key {

inline constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kPadEnter = 0xE00D, kTab = 0x0F09,
                               kShiftTab = 0x0F00, kBackspace = 0x0E08, kSpace = 0x3920;
inline constexpr std::uint16_t kMinus = 0x0C2D, kPlus = 0x0D2B, kPadMinus = 0x4A2D, kPadPlus = 0x4E2B;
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
// A grey key of the enhanced keyboard: a scan code with character byte 0xE0.
constexpr bool IsGrey(unsigned k) { return (k & 0xFF) == 0xE0 && (k >> 8) != 0; }
// The plain form of a grey key (character byte 0); any other key as it is.
constexpr std::uint16_t Plain(std::uint16_t k) { return IsGrey(k) ? static_cast<std::uint16_t>(k & 0xFF00) : k; }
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

// Scan codes of the US layout, by key, unshifted and shifted.
struct KeyRow {
  std::uint8_t scan;
  char plain, shifted;
};
inline constexpr KeyRow kUsKeys[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'},  {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'},  {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'},  {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'},  {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'},  {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'},  {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'},  {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'},  {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// The scan code of the US key that gives the character, shifted or not; -1
// for none.
constexpr int ScanOf(char c) {
  for (const KeyRow& row : kUsKeys)
    if (row.plain == c || row.shifted == c) return row.scan;
  return -1;
}

// The word a US keyboard gives for a printable ASCII character or a control
// character (Ctrl-letter, CR, Tab, Backspace, ESC); 0 for a byte above 0x7F.
std::uint16_t ForAscii(unsigned char c);
// Alt with a letter or a top-row digit: its scan code and character 0; 0 for
// any other character.
constexpr std::uint16_t Alt(char c) {
  if (c >= '1' && c <= '9') return static_cast<std::uint16_t>((0x78 + (c - '1')) << 8);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return static_cast<std::uint16_t>(ScanOf(c) << 8);
  return 0;
}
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
