#include "toolkit/dialog/checkcha.h"

#include <cstring>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

namespace {

// The character lists of the classes. A list is searched with memchr over its
// own length, so the terminating 0 never counts as a member.
constexpr char kSign[] = "+-.";
constexpr char kExponent[] = "+-.Ee";
constexpr char kFileNameDelims[] = " ^+=/[]\":;,?*\\<>|";
constexpr char kPathDelims[] = " ^+=/[]\";,?*<>|";
constexpr char kWildPathDelims[] = " ^+=/[]\";,<>|";
constexpr char kPunct[] = " `~;*!#%&()-_+=|\\{}[]:;\",<>.?/";
constexpr char kSpanish[] = "\xAD\xA8\xA0\x82\xA1\xA2\xA3\xA4\xA5\x9A\x81";

static_assert(sizeof(kFileNameDelims) - 1 == 17);
static_assert(sizeof(kPathDelims) - 1 == 15);
static_assert(sizeof(kWildPathDelims) - 1 == 13);
static_assert(sizeof(kPunct) - 1 == 30);
static_assert(sizeof(kSpanish) - 1 == 11);

template <std::size_t N>
bool InList(const char (&list)[N], unsigned char c) {
  return std::memchr(list, c, N - 1) != nullptr;
}

// All the bits must be present, so paired classes need both: CT_SIGN without CT_DIGIT admits
// nothing.
bool Has(unsigned type, unsigned bits) { return (type & bits) == bits; }

bool Letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Only the file-name classes are limited to printable ASCII.
template <std::size_t N>
bool PrintableNotIn(const char (&delims)[N], unsigned char c) {
  return c > 0x20 && c < 0x7F && !InList(delims, c);
}

// A class, or a class that widens another (CT_SIGN with CT_DIGIT): the bits
// type must hold, and the characters they accept.
struct ClassRule {
  unsigned bits;
  bool (*accepts)(unsigned char c);
};

// In the order they are asked; the first that accepts the character wins.
constexpr ClassRule kRules[] = {
    {CT_ANY, [](unsigned char c) { return build::kAnyTakesControls || c >= 0x20; }},
    {CT_ALPHA, Letter},
    {CT_DIGIT, Digit},
    {CT_DIGIT | CT_SIGN, [](unsigned char c) { return InList(kSign, c); }},
    {CT_DIGIT | CT_EXPONENT, [](unsigned char c) { return InList(kExponent, c); }},
    {CT_PUNCT, [](unsigned char c) { return InList(kPunct, c); }},
    {CT_ALPHA | CT_SPANISH, [](unsigned char c) { return InList(kSpanish, c); }},
    {CT_FILENAME, [](unsigned char c) { return PrintableNotIn(kFileNameDelims, c); }},
    {CT_PATH, [](unsigned char c) { return PrintableNotIn(kPathDelims, c); }},
    {CT_WILDPATH, [](unsigned char c) { return PrintableNotIn(kWildPathDelims, c); }},
};

}  // namespace

int CheckChar(int ch, unsigned type) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (Has(type, CT_UPPER) && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 0x20);
  for (const ClassRule& rule : kRules) {
    if (Has(type, rule.bits) && rule.accepts(c)) return c;
  }
  return 0;
}

TORVA_TOOLKIT_END
