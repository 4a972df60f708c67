// Facts a terminal's own manual adds to what its terminfo entry declares:
// one row per fact, each with where the manual says it, matched by the
// family of TERM's name.
#pragma once

#include <string_view>

#include "fronts/terminal/caps/capabilities.h"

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
// body: "XTerm(379)", a name and the patch level in brackets, or "tmux
// 3.3a", a name and a version), in the table's order. False when none holds.
bool AddVersionFacts(Capabilities& caps, std::string_view answer);

// What the terminal said of itself at start: the body of its XTVERSION
// answer, and the kind and version of its secondary device attributes (-1
// where not answered), which name a terminal that does not answer XTVERSION
// (screen).
struct Identity {
  std::string_view version;
  int deviceKind = -1, deviceVersion = -1;
};
// Adds the facts of the terminal by the first of these it gave. False when
// none holds.
bool AddIdentityFacts(Capabilities& caps, const Identity& who);

// The facts a virtual console vouches for by being one (its font map was
// read back, fronts/terminal/caps/linux_console).
void AddConsoleFacts(Capabilities& caps);

}  // namespace host
