// The terminal's own palette: where the terminal reported its sixteen
// colours at start (or keeps a palette of its own that oc empties), the
// sixteen colours the renderer uses are set to the VGA's while the screen is
// up, so the short SGR colours show exactly, and given back as they were.
#pragma once

#include <string>

#include "fronts/terminal/caps/capabilities.h"

namespace host {

// OSC 4 ; n ; rgb: the form of the colours a terminal that reports them
// takes, as initc takes its parameters (0-1000 per channel).
inline constexpr char kOscColour[] =
    "\x1b]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/%p4%{255}%*%{1000}%/%2.2X\x1b\\";

// Whether the screen sets the palette: the terminal has colour, not direct
// (which is exact without it), and each of the sixteen can be given back as
// it was: reported, or emptied again by oc (paletteEmpties). A terminal
// that reported none is left alone, whatever its entry says.
bool SetsVgaPalette(const Capabilities& caps);

// The bytes that set colours 0-15 (ANSI order) to the VGA's, through
// initc or else OSC 4; empty where the palette is not set.
std::string VgaPalette(const Capabilities& caps);

// The bytes that give the palette back: oc where there is one, then each
// reported colour by its value (a terminal may ignore oc: rxvt-unicode;
// or a bare OSC 104: st); empty where the palette is not set.
std::string PaletteBack(const Capabilities& caps);

}  // namespace host
