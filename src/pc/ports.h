// I/O ports: speaker gate (61h), timer channel 2 (42h, 43h), CGA status (3DAh).
#pragma once

#include <cstdint>

namespace ports {

std::uint8_t In(std::uint16_t port);
void Out(std::uint16_t port, std::uint8_t value);

// The tone the speaker makes now: 0 when silent.
unsigned ToneHz();

// Reads of the status port (3DAh) since power-on: how often a program
// looked for the retrace.
unsigned long StatusPortReads();

}  // namespace ports
