// A busy wait measured on the DOS time of day.
#pragma once

#include <cstdint>

// Returns once at least Duration hundredths of a second have passed, also
// across midnight.
void WaitTime(std::uint16_t Duration);
