// A key's bytes as the terminal's entry declares them, and the PC key they
// stand for: what the terminfo reader gives and the key decoder takes; and the
// modifier keys of the parameter both read in a key's sequence.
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

// The modifier keys (key::k*Held bits) of the modifier parameter xterm and
// the kitty protocol send (1 + bits): meta and super count as Alt; hyper and
// the lock keys change nothing.
int HeldKeys(int parameter);

}  // namespace host
