// The start's one round trip: what the terminal is and has, by its own
// answers, asked once at start and answered or not within a short bound;
// among them whether it reports keys in the kitty keyboard protocol.
#pragma once

#include <string>

#include "fronts/terminal/caps/capabilities.h"
#include "fronts/terminal/input/key_decoder.h"

namespace host {

// The longest the start waits for the terminal's replies (the last of
// them, DA1's, ends the wait; keys typed meanwhile are the program's, and
// replies that come later the decoder swallows).
inline constexpr int kReplyMillis = 200;

// The question, in one write: CSI ? u (the kitty protocol's flags); where
// the terminal ignores what it does not know (caps.asksVersion), CSI > q
// (its name and version, XTVERSION), OSC 4 ; n ; ? for each of the sixteen
// colours (the palette it would get back), a blank repeated by REP on the
// second row, which the first frame clears, and a cursor position report
// after it (whether REP works), and CSI > c (its kind, where XTVERSION is
// not answered); last CSI c (primary device attributes, which every
// terminal answers, in order).
std::string StartQuestion(const Capabilities& caps);

// What the answers vouch for, over the record read from the entry: the
// facts of the terminal that named itself, REP only where the report
// showed it repeated (in the form tried: the entry's, or ECMA-48's where the
// entry has none), and the colours it reported (the palette is set only
// where they can be given back: fronts/terminal/caps/palette). Without answers,
// none of them.
void TakeAnswers(Capabilities& caps, const KeyDecoder::Replies& replies);

}  // namespace host
