/*
 * Prints the number plainly first, then copies it digit by digit into the caller's buffer,
 * inserting the module's current separator, which stays in force until set again or reset.
 */
#include "toolkit/util/bin2asc.h"

#include <cstdio>
#include <cstring>

#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

namespace {
constexpr char kStartSeparator = ',';
char separator = kStartSeparator;
}

char* Bin2Ascii(std::int32_t Value, char* Buffer) {
  char plain[12];
  std::snprintf(plain, sizeof plain, "%ld", static_cast<long>(Value));
  const char* digits = plain;
  char* out = Buffer;
  // The sign goes ahead so that n counts digits alone; otherwise -123456 would become -,123,456.
  if (*digits == '-') *out++ = *digits++;
  const std::size_t n = std::strlen(digits);
  for (std::size_t i = 0; i < n; ++i) {
    // A separator before every digit that starts a group of three, the first excepted.
    if (i > 0 && (n - i) % 3 == 0) *out++ = separator;
    *out++ = digits[i];
  }
  *out = 0;
  return Buffer;
}

void SetBin2AsciiDel(int Separator) { separator = static_cast<char>(Separator); }

void toolkit::internal::ResetBin2Ascii() { separator = kStartSeparator; }

TORVA_TOOLKIT_END
