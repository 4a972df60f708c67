// BIOS keyboard service, interrupt 16h, over one type-ahead buffer of key
// words. The buffer holds the enhanced forms (grey keys with 0xE0); the
// standard functions translate them as the BIOS does and skip the keys only an
// enhanced keyboard has.
#pragma once

#include <cstdint>

namespace bios {

std::uint16_t ReadKey();                  // AH=00h; waits
bool PeekKey(std::uint16_t& key);         // AH=01h; false (ZF set) when none waits
std::uint16_t ShiftState();               // AH=02h; AL flags, AH 0
std::uint16_t ReadKeyEnhanced();          // AH=10h; waits
bool PeekKeyEnhanced(std::uint16_t& key); // AH=11h
std::uint16_t ShiftStateEnhanced();       // AH=12h; AL flags, AH extended flags

}  // namespace bios

// The fronts' side of the keyboard.
namespace keyboard {

void Push(std::uint16_t word);   // a key word into the type-ahead buffer (unbounded)
bool Empty();
void Clear();
void SetShiftFlags(std::uint16_t flags);  // AL of 02h and AX of 12h
// Counts the keys the service has returned or shown, so a front can tell a
// polling loop (nothing seen between two empty peeks) from a single look.
std::uint64_t Activity();

}  // namespace keyboard
