#include "input/getext.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "pc/cp437.h"
#include "reset_hooks.h"

std::uint8_t GE_CharTable = 0;

namespace {

// One table entry: the scan code of an Alt combination and its character.
// A table ends with the pair whose scan code is 0.
struct CharPair {
  std::uint8_t scan;
  std::uint8_t ch;
};

// The scan code Alt gives with a letter or a top-row digit.
constexpr std::uint8_t AltScan(char c) {
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + (c - '1'));
  constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr std::uint8_t kRowStart[] = {0x10, 0x1E, 0x2C};
  for (std::size_t row = 0; row < 3; ++row) {
    if (const std::size_t at = kRows[row].find(c); at != std::string_view::npos)
      return static_cast<std::uint8_t>(kRowStart[row] + at);
  }
  throw "no Alt combination for this key";
}

// The keys (letters and digits) paired in order with the characters.
template <std::size_t N>
constexpr std::array<CharPair, N + 1> MakeTable(std::string_view keys, const std::array<std::uint8_t, N>& chars) {
  if (keys.size() != N) throw "keys and characters differ in number";
  std::array<CharPair, N + 1> table{};
  for (std::size_t i = 0; i < N; ++i) table[i] = {AltScan(keys[i]), chars[i]};
  return table;  // the last pair stays {0, 0}
}

constexpr auto kTable0 = MakeTable("AEIOUNMVB12", cp437::Encode<11>("áéíóúñÑüÜ¡¿"));

// Tables 1-3 share their keys.
constexpr std::string_view kKeys = "12345QWERTASDFGZXCVB6789YUIOPHJKLNM";
constexpr auto kTable1 = MakeTable(kKeys, cp437::Encode<35>("âêîôûáéíóúàèìòùäëïöü£₧ƒ¥ÿçÇñÑÄÉÖÜ¡¿"));
constexpr auto kTable2 = MakeTable(kKeys, cp437::Encode<35>("╔╗╚╝═╦╠╣╩╬┌┐└┘─┬├┤┴┼║░▒▓█▄▌▐▀│°∙·«»"));
constexpr auto kTable3 = MakeTable(kKeys, cp437::Encode<35>("αßΓπΣΘΩδ∞φ±≥≤⌠⌡²⌂   σµτΦε∩≡  ÷≈√ⁿ  "));

constexpr const CharPair* kTables[] = {kTable0.data(), kTable1.data(), kTable2.data(), kTable3.data()};

}  // namespace

std::uint16_t GetExtendedAscii(std::uint16_t key) {
  const CharPair* pair = kTables[GE_CharTable < 3 ? GE_CharTable : 3];
  const std::uint8_t scan = key >> 8;
  for (; pair->scan != 0; ++pair) {
    if (pair->scan == scan) return pair->ch;
  }
  return key;
}

void toolkit::internal::ResetGetExt() { GE_CharTable = 0; }
