/*
 * Checks CheckChar against class lists written out by hand, so that the expected answers do not
 * come from the code under test. Sweep runs all 256 byte values through one class and compares
 * each answer with a predicate built from the sets and the small helpers at the top. The single
 * cases beside the sweeps pin down list edges, combined type bits, the change to capitals and key
 * words with a high byte. Where the launcher and setup builds differ, build::kLauncher picks the
 * expected answer.
 */
#include "toolkit/dialog/checkcha.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "toolkit/build.h"

namespace {

// The bytes a class list holds, written out one by one.
using Bytes = std::set<unsigned>;

const Bytes kS = {'+', '-', '.'};
const Bytes kE = {'+', '-', '.', 'E', 'e'};
// The three file lists hold refused bytes, unlike the lists above, and shrink step by step: kD is
// kF without the colon and the backslash, and kW is kD without '?' and '*'.
const Bytes kF = {' ', '^', '+', '=', '/', '[', ']', '"', ':', ';', ',', '?', '*', '\\', '<', '>', '|'};
const Bytes kD = {' ', '^', '+', '=', '/', '[', ']', '"', ';', ',', '?', '*', '<', '>', '|'};
const Bytes kW = {' ', '^', '+', '=', '/', '[', ']', '"', ';', ',', '<', '>', '|'};
const Bytes kP = {' ', '`', '~', ';', '*', '!', '#', '%', '&', '(', ')', '-', '_', '+', '=',
                  '|', '\\', '{', '}', '[', ']', ':', '"', ',', '<', '>', '.', '?', '/'};
const Bytes kN = {0xAD, 0xA8, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x9A, 0x81};

bool Letter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digit(unsigned c) { return c >= '0' && c <= '9'; }
// Starts at 0x21, so the space is already out before a refused list is asked, and ends just before
// 0x7F.
bool Printable(unsigned c) { return c >= 0x21 && c <= 0x7E; }

// Every byte against the class: accepted (as itself) exactly when `accepts` says so.
template <typename Accepts>
void Sweep(unsigned type, Accepts accepts) {
  for (unsigned c = 0; c < 256; ++c) {
    // A refused byte and an accepted zero both give 0, so the sweep cannot tell them apart at c =
    // 0. For 'A' in CT_ALPHA the expected answer is 0x41 itself.
    const int expected = accepts(c) ? static_cast<int>(c) : 0;
    EXPECT_EQ(CheckChar(static_cast<int>(c), type), expected) << "type " << std::hex << type << " char 0x" << c;
  }
}

// In the setup program's build CT_ANY leaves out the control characters.
TEST(CheckChar, AnyTakesEveryByteButZero) {
  Sweep(CT_ANY, [](unsigned c) { return build::kLauncher ? c != 0 : c >= 0x20; });
  EXPECT_EQ(CheckChar(0x240A, 9), build::kLauncher ? 0x0A : 0);  // Ctrl-J into the call sign
}

TEST(CheckChar, TypeZeroAndLoneModifiersRefuseEverything) {
  // The modifiers widen a class or change its result but accept nothing alone; the last entry
  // shows that this holds for three of them together.
  for (unsigned type : {0u, CT_UPPER, CT_SIGN, CT_EXPONENT, CT_SPANISH, CT_SIGN | CT_EXPONENT | CT_SPANISH}) {
    for (unsigned c = 0; c < 256; ++c) EXPECT_EQ(CheckChar(static_cast<int>(c), type), 0) << type << ' ' << c;
  }
}

TEST(CheckChar, AlphaDigitAndTheirNeighbours) {
  Sweep(CT_ALPHA, Letter);
  Sweep(CT_DIGIT, Digit);
  for (int c : {'@', '[', '`', '{', '/', ':'}) {
    EXPECT_EQ(CheckChar(c, CT_ALPHA), 0) << char(c);
    EXPECT_EQ(CheckChar(c, CT_DIGIT), 0) << char(c);
  }
}

TEST(CheckChar, SignAndExponentOnlyWithDigit) {
  Sweep(CT_DIGIT | CT_SIGN, [](unsigned c) { return Digit(c) || kS.count(c); });
  Sweep(CT_DIGIT | CT_EXPONENT, [](unsigned c) { return Digit(c) || kE.count(c); });
  // Neighbours of the lists.
  for (int c : {',', '*', '/', 'E', 'e'}) EXPECT_EQ(CheckChar(c, 0x14), 0) << char(c);
  for (int c : {',', '*', '/', 'D', 'F', 'd', 'f'}) EXPECT_EQ(CheckChar(c, 0x404), 0) << char(c);
  EXPECT_EQ(CheckChar('-', 0x14), '-');
  EXPECT_EQ(CheckChar('.', 0x14), '.');
  EXPECT_EQ(CheckChar('E', 0x404), 'E');
  EXPECT_EQ(CheckChar('e', 0x404), 'e');
}

TEST(CheckChar, PunctuationListExactly) {
  Sweep(CT_PUNCT, [](unsigned c) { return kP.count(c) != 0; });
  for (int c : {'$', '@', '^', '\'', '\t', '\x7F'}) EXPECT_EQ(CheckChar(c, CT_PUNCT), 0) << c;
}

TEST(CheckChar, SpanishOnlyWithAlpha) {
  Sweep(CT_ALPHA | CT_SPANISH, [](unsigned c) { return Letter(c) || kN.count(c); });
  // Neighbours in code page 437.
  for (int c : {0x80, 0x83, 0x99, 0x9B, 0x9F, 0xA6, 0xA7, 0xA9, 0xAC, 0xAE}) EXPECT_EQ(CheckChar(c, 0x42), 0) << c;
}

TEST(CheckChar, FileNamePathAndWildPath) {
  Sweep(CT_FILENAME, [](unsigned c) { return Printable(c) && !kF.count(c); });
  Sweep(CT_PATH, [](unsigned c) { return Printable(c) && !kD.count(c); });
  Sweep(CT_WILDPATH, [](unsigned c) { return Printable(c) && !kW.count(c); });
  EXPECT_EQ(CheckChar(':', CT_FILENAME), 0);
  EXPECT_EQ(CheckChar('\\', CT_FILENAME), 0);
  EXPECT_EQ(CheckChar(':', CT_PATH), ':');
  EXPECT_EQ(CheckChar('\\', CT_PATH), '\\');
  EXPECT_EQ(CheckChar('*', CT_PATH), 0);
  EXPECT_EQ(CheckChar('?', CT_PATH), 0);
  for (int c : {':', '\\', '*', '?'}) EXPECT_EQ(CheckChar(c, CT_WILDPATH), c);
  // Printable neighbours that stay allowed, and the limits of printable ASCII.
  for (int c : {'!', '#', '_', '~', '.', '-'}) EXPECT_EQ(CheckChar(c, CT_FILENAME), c);
  // All three classes refuse the space, 0x7F just past the last printable character, and 0xA4,
  // which CT_SPANISH would add to the letters.
  for (unsigned t : {CT_FILENAME, CT_PATH, CT_WILDPATH}) {
    EXPECT_EQ(CheckChar(0x20, t), 0);
    EXPECT_EQ(CheckChar(0x7F, t), 0);
    EXPECT_EQ(CheckChar(0xA4, t), 0);
  }
}

TEST(CheckChar, UpperTurnsSmallLettersFirst) {
  EXPECT_EQ(CheckChar('a', 9), 'A');
  EXPECT_EQ(CheckChar('z', 9), 'Z');
  EXPECT_EQ(CheckChar('7', 9), '7');
  EXPECT_EQ(CheckChar(' ', 9), ' ');
  EXPECT_EQ(CheckChar(0x81, 9), 0x81);  // only ASCII letters change
  EXPECT_EQ(CheckChar('{', 9), '{');
  EXPECT_EQ(CheckChar('`', 9), '`');
  EXPECT_EQ(CheckChar('q', CT_ALPHA | CT_UPPER), 'Q');
  EXPECT_EQ(CheckChar('q', CT_FILENAME | CT_UPPER), 'Q');
  // CT_UPPER adds no letters to a class: 'q' as a capital is still no digit, so the answer is 0.
  EXPECT_EQ(CheckChar('q', CT_DIGIT | CT_UPPER), 0);
}

TEST(CheckChar, OnlyTheLowByteCounts) {
  EXPECT_EQ(CheckChar(0x1E61, 9), 'A');   // the key word of a
  EXPECT_EQ(CheckChar(0x0231, CT_DIGIT), '1');
  // The low byte alone is judged, and here it is zero, which even CT_ANY refuses whatever the high
  // byte holds.
  EXPECT_EQ(CheckChar(0x3B00, CT_ANY), 0);
  EXPECT_EQ(CheckChar(0x0100, CT_ANY), 0);
}

}  // namespace
