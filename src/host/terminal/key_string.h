// A key's bytes as the terminal's entry declares them, and the PC key they
// stand for: what the terminfo reader gives and the key decoder takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Only strings that begin with ESC take part in decoding: single bytes mean
// what they mean everywhere.
struct KeyString {
  std::string bytes;
  std::uint16_t word = 0;
};
using KeyTable = std::vector<KeyString>;

}  // namespace host
