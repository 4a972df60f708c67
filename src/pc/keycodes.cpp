#include "pc/keycodes.h"

namespace key {
namespace {

std::uint16_t Word(int scan, int ch) { return static_cast<std::uint16_t>(scan << 8 | ch); }

// The grey cursor block's scan codes: plain (and with Shift), with Ctrl,
// with Alt.
struct BlockScans {
  std::uint8_t plain, ctrl, alt;
};
// Rows follow the order of Block, whose value is the index; reordering one without the other gives
// wrong keys.
constexpr BlockScans kBlock[] = {
    {0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B},
    {0x4D, 0x74, 0x9D}, {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1},
    {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

// The keypad's words: with Num Lock off, with it on, with Ctrl, with Alt.
struct PadWords {
  std::uint16_t cursor, numLock, ctrl, alt;
};
// Rows follow the order of Pad. A 0 in the last column makes Alt with a digit or the point give no
// key.
constexpr PadWords kPad[] = {
    {0x5200, 0x5230, 0x9200, 0},      {0x4F00, 0x4F31, 0x7500, 0},
    {0x5000, 0x5032, 0x9100, 0},      {0x5100, 0x5133, 0x7600, 0},
    {0x4B00, 0x4B34, 0x7300, 0},      {0x4C00, 0x4C35, 0x8F00, 0},
    {0x4D00, 0x4D36, 0x7400, 0},      {0x4700, 0x4737, 0x7700, 0},
    {0x4800, 0x4838, 0x8D00, 0},      {0x4900, 0x4939, 0x8400, 0},
    {0x5300, 0x532E, 0x9300, 0},      {0xE02F, 0xE02F, 0x9500, 0xA400},
    {0x372A, 0x372A, 0x9600, 0x3700}, {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00}, {0xE00D, 0xE00D, 0xE00A, 0xA600},
};

// Alt with the punctuation keys of the main block (enhanced keyboard only).
struct AltPunctuation {
  char plain;
  std::uint16_t word;
};
constexpr AltPunctuation kAltPunctuation[] = {
    {'[', 0x1A00}, {']', 0x1B00}, {';', 0x2700}, {'\'', 0x2800}, {'`', 0x2900},
    {'\\', 0x2B00}, {',', 0x3300}, {'.', 0x3400}, {'/', 0x3500}, {' ', 0x3920},
};

}  // namespace

std::uint16_t ForAscii(unsigned char c) {
  switch (c) {
    case 0x00: return 0x0300;  // Ctrl-2
    case 0x08: return kBackspace;
    case 0x09: return kTab;
    case 0x0D: return kEnter;
    case 0x1B: return kEsc;
    case 0x1C: return 0x2B1C;  // Ctrl-backslash
    case 0x1D: return 0x1B1D;  // Ctrl-]
    case 0x1E: return 0x071E;  // Ctrl-6
    case 0x1F: return 0x0C1F;  // Ctrl-minus
    case 0x7F: return 0x0E7F;  // Ctrl-Backspace
    default: break;
  }
  // Control codes 1 to 26 map back to their letter for the scan code: 0x03 gives 'c', scan 0x2E,
  // so the word is 0x2E03. Backspace, Tab and Enter have been answered above with their own keys.
  if (c < 0x20) return Word(ScanOf(static_cast<char>('a' + c - 1)), c);  // Ctrl-letter
  if (c < 0x7F) return Word(ScanOf(static_cast<char>(c)), c);
  return 0;
}

std::uint16_t AltEnhanced(char c) {
  // Alt covers letters, digits, minus and equals; the table is searched only when it gives 0.
  if (const std::uint16_t word = Alt(c)) return word;
  for (const AltPunctuation& p : kAltPunctuation)
    if (p.plain == c) return p.word;
  return 0;
}

std::uint16_t Ctrl(char c) {
  switch (c) {
    case '2': return ForAscii(0x00);
    case '6': return ForAscii(0x1E);
    case '-': return ForAscii(0x1F);
    case '[': return 0x1A1B;  // the ESC character, on the [ key
    case ']': return ForAscii(0x1D);
    case '\\': return ForAscii(0x1C);
    case ' ': return 0x3920;
    default: break;
  }
  // Only lower case matches, since keys are named by their unshifted character: 'a' becomes 1.
  if (c >= 'a' && c <= 'z') return ForAscii(static_cast<unsigned char>(c - 'a' + 1));
  return 0;
}

char Shifted(char c) {
  for (const KeyRow& row : kUsKeys)
    if (row.plain == c) return row.shifted;
  return c;
}

std::uint16_t GreyKey(Block key, int held) {
  const BlockScans& s = kBlock[static_cast<int>(key)];
  // Alt words keep character 0, while the others are marked grey: Ctrl with Left gives 0x73E0, Alt
  // with Left 0x9B00.
  if (held & kAltHeld) return Word(s.alt, 0);
  return Grey(Word((held & kCtrlHeld) ? s.ctrl : s.plain, 0));
}

// The scan codes of F1 and F11 by what is held: the first row whose key is
// held counts (Alt over Ctrl over Shift); the last, with none, when none is.
namespace {
struct FunctionScans {
  int held;
  int f1, f11;
};
constexpr FunctionScans kFunctionScans[] = {
    {kAltHeld, 0x68, 0x8B}, {kCtrlHeld, 0x5E, 0x89}, {kShiftHeld, 0x54, 0x87}, {0, 0x3B, 0x85}};
}  // namespace

std::uint16_t Function(int n, int held) {
  const FunctionScans* s = kFunctionScans;
  while (s->held != 0 && (held & s->held) == 0) ++s;
  return Word(n <= 10 ? s->f1 + n - 1 : s->f11 + n - 11, 0);
}

// Shift and Num Lock cancel out: Seven gives 0x4737 with either one alone, 0x4700 with both or
// neither.
std::uint16_t PadKey(Pad key, bool numLock, int held) {
  const PadWords& w = kPad[static_cast<int>(key)];
  if (held & kAltHeld) return w.alt;
  if (held & kCtrlHeld) return w.ctrl;
  // Shift turns the digits to what Num Lock off gives, and back.
  return numLock != ((held & kShiftHeld) != 0) ? w.numLock : w.cursor;
}

}  // namespace key
