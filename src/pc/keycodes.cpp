#include "pc/keycodes.h"

#include <cctype>

namespace key {
namespace {

// Scan codes of the US layout, by key, unshifted and shifted.
struct Row {
  std::uint8_t scan;
  char plain, shifted;
};
constexpr Row kKeys[] = {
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

int ScanOf(char c) {
  for (const Row& row : kKeys)
    if (row.plain == c || row.shifted == c) return row.scan;
  return -1;
}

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

std::uint16_t Alt(char c) {
  if (c >= '1' && c <= '9') return Word(0x78 + (c - '1'), 0);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  if (std::isalpha(static_cast<unsigned char>(c))) return Word(ScanOf(c), 0);
  return 0;
}

}  // namespace key
