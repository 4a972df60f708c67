// Decimal text with a separator between groups of three digits.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Writes Value as grouped decimal text into Buffer (15 bytes always
// suffice) and returns Buffer.
char* Bin2Ascii(std::int32_t Value, char* Buffer);
// The low 8 bits of Separator separate the groups from now on (',' at start).
void SetBin2AsciiDel(int Separator);

TORVA_TOOLKIT_END
