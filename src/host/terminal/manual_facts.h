// Facts a terminal's own manual adds to what its terminfo entry declares:
// one row per fact, each with where the manual says it, matched by the
// family of TERM's name.
#pragma once

#include <string_view>

#include "host/terminal/capabilities.h"

namespace host {

// The family of a terminfo name: its root, the part before the first '-',
// '.' or '+'. terminfo adds a terminal's variants after '-'
// (xterm-256color, rxvt-unicode) and its building blocks after '+'
// (xterm+pcfkeys); screen's entries for a screen inside another terminal
// add that terminal after '.' (screen.xterm-256color), and it is screen
// that reads what the program writes. A root without a separator after it
// is another terminal: xterms-sun has Sun's keys, st52 is an Atari ST.
std::string_view TermFamily(std::string_view term);

// One fact: the family it holds for, the manual that says it, and what it
// adds to the record read from the entry.
struct ManualFact {
  std::string_view family;
  std::string_view source;
  void (*add)(Capabilities& caps);
};

// Adds the facts of caps.term's family, in the table's order, to the record
// read from the entry.
void AddManualFacts(Capabilities& caps);

// One fact of a terminal by its own word: the name its answer to XTVERSION
// gives, the least patch level it holds from, the source, and what it adds
// over the entry.
struct VersionFact {
  std::string_view name;
  int leastPatch;
  std::string_view source;
  void (*add)(Capabilities& caps);
};

// Adds the facts of the terminal whose XTVERSION answer is `answer` (its
// body: "XTerm(379)", a name and the patch level in brackets), in the
// table's order. False when none holds.
bool AddVersionFacts(Capabilities& caps, std::string_view answer);

}  // namespace host
