// The PC speaker on timer channel 2.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

void SoundOn();
void SoundOff();
// Programs the tone; below 19 Hz it changes nothing. Does not switch the
// speaker on or off.
void Sound(std::uint16_t Frequency);
// A tone of Duration hundredths of a second.
void TSound(std::uint16_t Frequency, std::uint16_t Duration);

TORVA_TOOLKIT_END
