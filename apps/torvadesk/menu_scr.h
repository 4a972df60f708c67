// The launcher's main screen: the button column and the title panel.
#pragma once

#include <cstdint>

#include "toolkit/console/scr.h"

// kScrImageBytes bytes: character and attribute of every cell, row after row.
extern const std::uint8_t* const menu_scr;
