#include "pc/keycodes.h"

namespace key {
namespace {

std::uint16_t Word(int scan, int ch) { return static_cast<std::uint16_t>(scan << 8 | ch); }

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
  if (c < 0x20) return Word(ScanOf(static_cast<char>('a' + c - 1)), c);  // Ctrl-letter
  if (c < 0x7F) return Word(ScanOf(static_cast<char>(c)), c);
  return 0;
}

}  // namespace key
