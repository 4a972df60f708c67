/*
 * Decides whether a typed character may enter a field by trying the classes in a fixed order and
 * returning the character at the first that accepts it. Capitalising comes before all tests, so
 * they see, and the caller gets, the changed character.
 */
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

}  // namespace

int CheckChar(int ch, unsigned type) {
  unsigned char c = static_cast<unsigned char>(ch);
  // With CT_UPPER an 'e' (0x65) becomes 'E' (0x45), which the exponent list also contains.
  if (Has(type, CT_UPPER) && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 0x20);

  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const bool digit = c >= '0' && c <= '9';
  if (Has(type, CT_ANY) && (build::kAnyTakesControls || c >= 0x20)) return c;
  if (Has(type, CT_ALPHA) && letter) return c;
  if (Has(type, CT_DIGIT) && digit) return c;
  if (Has(type, CT_DIGIT | CT_SIGN) && InList(kSign, c)) return c;
  if (Has(type, CT_DIGIT | CT_EXPONENT) && InList(kExponent, c)) return c;
  if (Has(type, CT_PUNCT) && InList(kPunct, c)) return c;
  if (Has(type, CT_ALPHA | CT_SPANISH) && InList(kSpanish, c)) return c;
  // Only the file-name classes below are limited to printable ASCII.
  if (c <= 0x20 || c >= 0x7F) return 0;
  if (Has(type, CT_FILENAME) && !InList(kFileNameDelims, c)) return c;
  if (Has(type, CT_PATH) && !InList(kPathDelims, c)) return c;
  if (Has(type, CT_WILDPATH) && !InList(kWildPathDelims, c)) return c;
  return 0;
}

TORVA_TOOLKIT_END
