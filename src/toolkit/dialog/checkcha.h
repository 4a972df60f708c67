// Character classes of edit fields: whether a typed character may enter a
// field, and in which form.
#pragma once

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

inline constexpr unsigned CT_ANY = 0x0001;       // every character
inline constexpr unsigned CT_ALPHA = 0x0002;     // A-Z, a-z
inline constexpr unsigned CT_DIGIT = 0x0004;     // 0-9
inline constexpr unsigned CT_UPPER = 0x0008;     // a-z become capitals first
inline constexpr unsigned CT_SIGN = 0x0010;      // with CT_DIGIT: + - .
inline constexpr unsigned CT_FILENAME = 0x0020;  // printable, not a file-name delimiter
inline constexpr unsigned CT_SPANISH = 0x0040;   // with CT_ALPHA: the Spanish letters and marks
inline constexpr unsigned CT_PUNCT = 0x0080;     // punctuation, the space included
inline constexpr unsigned CT_PATH = 0x0100;      // as CT_FILENAME, with : and backslash
inline constexpr unsigned CT_WILDPATH = 0x0200;  // as CT_PATH, with ? and *
inline constexpr unsigned CT_EXPONENT = 0x0400;  // with CT_DIGIT: + - . E e

// The character to store (capitalised under CT_UPPER), or 0 when no class of
// `type` accepts the low byte of `ch`.
int CheckChar(int ch, unsigned type);

TORVA_TOOLKIT_END
