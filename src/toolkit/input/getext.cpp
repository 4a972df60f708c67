#include "toolkit/input/getext.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "pc/cp437.h"
#include "pc/keycodes.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

std::uint8_t GE_CharTable = 0;

namespace {

// One table entry: the scan code of an Alt combination and its character.
// A table ends with the pair whose scan code is 0.
struct CharPair {
  std::uint8_t scan;
  std::uint8_t ch;
};

// The keys (letters and digits) paired in order with the characters.
template <std::size_t N>
constexpr std::array<CharPair, N + 1> MakeTable(std::string_view keys, const std::array<std::uint8_t, N>& chars) {
  if (keys.size() != N) throw "keys and characters differ in number";
  std::array<CharPair, N + 1> table{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint16_t alt = key::Alt(keys[i]);
    if (alt == 0) throw "no Alt combination for this key";
    table[i] = {static_cast<std::uint8_t>(alt >> 8), chars[i]};
  }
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

std::uint16_t GetExtendedAscii(std::uint16_t k) {
  const CharPair* pair = kTables[GE_CharTable < 3 ? GE_CharTable : 3];
  const auto scan = static_cast<std::uint8_t>(k >> 8);
  for (; pair->scan != 0; ++pair) {
    if (pair->scan == scan) return pair->ch;
  }
  return k;
}

void toolkit::internal::ResetGetExt() { GE_CharTable = 0; }

TORVA_TOOLKIT_END
