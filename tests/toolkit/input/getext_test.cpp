// The four Alt-key character tables, entry by entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "toolkit/input/getext.h"
#include "pc/keycodes.h"
#include "toolkit/toolkit_fixture.h"

namespace {

// One expected pair: the key pressed with Alt and the character byte it gives.
struct Entry {
  char key;  // Alt with this letter or digit
  std::uint8_t ch;
};

// The shortest table, with 11 keys. The other three each list the 26 letters and the digits 1 to
// 9, so many keys have a character there and come back unchanged here.
const std::vector<Entry> kTable0 = {
    {'A', 0xA0}, {'E', 0x82}, {'I', 0xA1}, {'O', 0xA2}, {'U', 0xA3}, {'N', 0xA4},
    {'M', 0xA5}, {'V', 0x81}, {'B', 0x9A}, {'1', 0xAD}, {'2', 0xA8},
};

const std::vector<Entry> kTable1 = {
    {'1', 0x83}, {'2', 0x88}, {'3', 0x8C}, {'4', 0x93}, {'5', 0x96}, {'Q', 0xA0}, {'W', 0x82},
    {'E', 0xA1}, {'R', 0xA2}, {'T', 0xA3}, {'A', 0x85}, {'S', 0x8A}, {'D', 0x8D}, {'F', 0x95},
    {'G', 0x97}, {'Z', 0x84}, {'X', 0x89}, {'C', 0x8B}, {'V', 0x94}, {'B', 0x81}, {'6', 0x9C},
    {'7', 0x9E}, {'8', 0x9F}, {'9', 0x9D}, {'Y', 0x98}, {'U', 0x87}, {'I', 0x80}, {'O', 0xA4},
    {'P', 0xA5}, {'H', 0x8E}, {'J', 0x90}, {'K', 0x99}, {'L', 0x9A}, {'N', 0xAD}, {'M', 0xA8},
};

const std::vector<Entry> kTable2 = {
    {'1', 0xC9}, {'2', 0xBB}, {'3', 0xC8}, {'4', 0xBC}, {'5', 0xCD}, {'Q', 0xCB}, {'W', 0xCC},
    {'E', 0xB9}, {'R', 0xCA}, {'T', 0xCE}, {'A', 0xDA}, {'S', 0xBF}, {'D', 0xC0}, {'F', 0xD9},
    {'G', 0xC4}, {'Z', 0xC2}, {'X', 0xC3}, {'C', 0xB4}, {'V', 0xC1}, {'B', 0xC5}, {'6', 0xBA},
    {'7', 0xB0}, {'8', 0xB1}, {'9', 0xB2}, {'Y', 0xDB}, {'U', 0xDC}, {'I', 0xDD}, {'O', 0xDE},
    {'P', 0xDF}, {'H', 0xB3}, {'J', 0xF8}, {'K', 0xF9}, {'L', 0xFA}, {'N', 0xAE}, {'M', 0xAF},
};

// Seven keys share 0x20 in this table. That is a real entry and differs from a key without one,
// which returns its own code.
const std::vector<Entry> kTable3 = {
    {'1', 0xE0}, {'2', 0xE1}, {'3', 0xE2}, {'4', 0xE3}, {'5', 0xE4}, {'Q', 0xE9}, {'W', 0xEA},
    {'E', 0xEB}, {'R', 0xEC}, {'T', 0xED}, {'A', 0xF1}, {'S', 0xF2}, {'D', 0xF3}, {'F', 0xF4},
    {'G', 0xF5}, {'Z', 0xFD}, {'X', 0x7F}, {'C', 0x20}, {'V', 0x20}, {'B', 0x20}, {'6', 0xE5},
    {'7', 0xE6}, {'8', 0xE7}, {'9', 0xE8}, {'Y', 0xEE}, {'U', 0xEF}, {'I', 0xF0}, {'O', 0x20},
    {'P', 0x20}, {'H', 0xF6}, {'J', 0xF7}, {'K', 0xFB}, {'L', 0xFC}, {'N', 0x20}, {'M', 0x20},
};

// Pairs a selector value with the table it should use, so that several selectors can name the same
// table.
struct Selection {
  std::uint8_t charTable;
  const std::vector<Entry>* entries;
};

class CharTables : public ToolkitTestWithParam<Selection> {};

// Goes through all 256 scan codes, not just the listed keys, so an extra entry in the table under
// test is found as well as a wrong or lost one.
TEST_P(CharTables, EveryScanCodeGivesItsCharacterOrTheKeyBack) {
  const Selection selection = GetParam();
  GE_CharTable = selection.charTable;
  std::map<std::uint8_t, std::uint8_t> byScan;
  // The key code's high byte is the scan code, and the expected characters are filed under it.
  for (const Entry& e : *selection.entries) byScan[static_cast<std::uint8_t>(key::Alt(e.key) >> 8)] = e.ch;
  // A key listed twice would overwrite its first entry in the map without notice, so the sizes are
  // compared before the map is relied on.
  ASSERT_EQ(byScan.size(), selection.entries->size()) << "keys of a table are distinct";

  for (int scan = 0; scan < 256; ++scan) {
    const auto altKey = static_cast<std::uint16_t>(scan << 8);
    const auto found = byScan.find(static_cast<std::uint8_t>(scan));
    // A listed key gives its character with a high byte of 0; any other code is expected back in
    // full.
    const std::uint16_t expected = found != byScan.end() ? found->second : altKey;
    EXPECT_EQ(GetExtendedAscii(altKey), expected) << "scan code 0x" << std::hex << scan;
  }
}

// Selectors 4, 200 and 255 are out of the range 0 to 3 and are expected to act like 3.
INSTANTIATE_TEST_SUITE_P(SelectorValues, CharTables,
                         ::testing::Values(Selection{0, &kTable0}, Selection{1, &kTable1},
                                           Selection{2, &kTable2}, Selection{3, &kTable3},
                                           Selection{4, &kTable3}, Selection{200, &kTable3},
                                           Selection{255, &kTable3}));

// A single call with its selector, full key code and result, for cases the scan above does not
// reach, such as a nonzero low byte.
struct Lookup {
  std::uint8_t charTable;
  std::uint16_t key;
  std::uint16_t expected;
};

class Lookups : public ToolkitTestWithParam<Lookup> {};

TEST_P(Lookups, Result) {
  // The selector is a global, so it has to be set before the call.
  GE_CharTable = GetParam().charTable;
  EXPECT_EQ(GetExtendedAscii(GetParam().key), GetParam().expected);
}

// Key 0x1E00 gives a different character under each selector from 0 to 3. With the low byte set,
// 0x1E61 still gives 0xA0, while 0x3B41 has no entry and comes back with its low byte intact.
INSTANTIATE_TEST_SUITE_P(
    Examples, Lookups,
    ::testing::Values(Lookup{0, 0x1E00, 0xA0}, Lookup{1, 0x1E00, 0x85}, Lookup{2, 0x1E00, 0xDA},
                      Lookup{3, 0x1E00, 0xF1}, Lookup{200, 0x1E00, 0xF1},
                      // F1 has no character in any table
                      Lookup{0, 0x3B00, 0x3B00}, Lookup{1, 0x3B00, 0x3B00}, Lookup{2, 0x3B00, 0x3B00},
                      Lookup{3, 0x3B00, 0x3B00},
                      Lookup{3, 0x2E00, 0x20},
                      // only the scan code is compared: the character byte does not matter
                      Lookup{0, 0x1E61, 0xA0}, Lookup{0, 0x3B41, 0x3B41},
                      // Alt-0 and the key of no key are in no table
                      Lookup{1, 0x8100, 0x8100}, Lookup{2, 0x0000, 0x0000}));

}  // namespace
