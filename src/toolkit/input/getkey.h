// The two key calls every control uses, and its exit-key test. Each key
// passes the macro layer's hooks (playback, record key, recording, trap keys,
// macro keys, background function) on its way.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Peek: the key GetKey would deliver next, or 0 when none is ready.
std::uint16_t KeyReady();
// Take: waits for the next key and delivers it. 0 only when the macro layer
// swallowed the key (record key, trap key) or an empty macro replaced it.
std::uint16_t GetKey();

// The worker behind both: Consume 0 peeks, 1 takes.
std::uint16_t FetchKey(int Consume);

// k is in the 0-ended list of exit keys (full 16-bit codes); a null list
// holds none.
bool IsExitKey(const std::uint16_t* exitKeys, std::uint16_t k);

TORVA_TOOLKIT_END
