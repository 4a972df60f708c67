// A terminal's capabilities from the machine's own terminfo entry, as the
// terminal front reads them, for tests and benchmarks that render for it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fronts/terminal/caps/capabilities.h"
#include "xterm_colours.h"

namespace terminal_entry {

// The entry for `term` in a UTF-8 locale, without NO_COLOR or COLORTERM.
// Ends the program when the entry cannot be used: the tests rest on it.
inline host::Capabilities Load(const char* term, bool utf8 = true) {
  host::Capabilities caps;
  std::string why;
  if (!host::ReadTerminfo(term, caps, why)) {
    std::fprintf(stderr, "terminfo entry %s: %s\n", term, why.c_str());
    std::abort();
  }
  host::ApplyEnvironment(caps, nullptr, nullptr, utf8);
  return caps;
}

// The record as the front has it once the terminal reported its sixteen
// colours (xterm's).
inline host::Capabilities Reported(host::Capabilities caps) {
  for (int n = 0; n < 16; ++n) caps.reportedColours[static_cast<std::size_t>(n)] = xterm_colours::kSpecs[n];
  return caps;
}

// The renderer's everyday terminal in the tests: sixteen ANSI colours.
inline host::Capabilities Xterm16() { return Load("xterm-16color"); }

}  // namespace terminal_entry
