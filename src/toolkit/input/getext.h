// Alt-key combinations as accented letters, line-drawing characters or Greek
// and mathematical signs, from one of four built-in tables.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// The table GetExtendedAscii reads: 0, 1, 2, or 3 for any larger value.
extern std::uint8_t GE_CharTable;

// The character (0-255) of the key's scan code in the selected table, or the
// key unchanged when the table has no such scan code. Only the scan code is
// compared, so callers pass keys whose character byte is 0; a result above
// 255 means the key has no character.
std::uint16_t GetExtendedAscii(std::uint16_t k);

TORVA_TOOLKIT_END
