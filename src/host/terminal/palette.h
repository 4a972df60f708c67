// The terminal's own palette: where its entry can set colours (ccc, initc)
// and give them back (oc), the sixteen colours the renderer uses are set to
// the VGA's while the screen is up, so the short SGR colours show exactly.
#pragma once

#include <string>

#include "host/terminal/capabilities.h"

namespace host {

// Whether the screen sets the palette: the entry has ccc, initc and oc, it
// has colour, and the colour is not direct (which is exact without it).
// Without oc the palette could not be given back, and is left alone.
bool SetsVgaPalette(const Capabilities& caps);

// The bytes that set colours 0-15 (ANSI order) to the VGA's, through
// initc; empty where the palette is not set.
std::string VgaPalette(const Capabilities& caps);

// The bytes that give the palette back (oc); empty where it is not set.
std::string PaletteBack(const Capabilities& caps);

}  // namespace host
