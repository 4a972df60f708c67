// Direct keyboard calls through the BIOS keyboard service, below the macro
// layer: no hook runs here.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// 1: the enhanced functions (10h, 11h, 12h); any other value: the standard
// ones (00h, 01h, 02h). Written by CheckEnhancedKeyb (or by a program).
extern std::int16_t KB_Enhanced;

// Waits for a key and removes it; the word as the BIOS gives it, 0 included.
std::uint16_t _GetKey();
// The next waiting key, left in the buffer; 0 when none. A waiting zero word
// (Ctrl-Break) is removed and 0 returned.
std::uint16_t _KeyReady();
// The shift state word: AL the shift flags, AH the extended flags with 12h.
std::uint16_t KeyStatus();
// Sets KB_Enhanced to 1 when an enhanced keyboard answers, else 0; returns it.
int CheckEnhancedKeyb();
// Empties the type-ahead buffer; returns 0.
int ClearKeyBuf();

TORVA_TOOLKIT_END
