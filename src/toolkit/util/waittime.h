// A busy wait measured on the DOS time of day.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Returns once at least Duration hundredths of a second have passed, also
// across midnight.
void WaitTime(std::uint16_t Duration);

TORVA_TOOLKIT_END
