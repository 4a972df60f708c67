#include "fronts/terminal/kitty_query.h"

#include "fronts/terminal/caps/manual_facts.h"

namespace host {
namespace {

// The blank REP is tried on: row 2 (a report names no key from there,
// KeyDecoder::kLeastReportedRow), column 1, written once and repeated
// twice, so that the cursor ends in column 4 where REP works and in
// column 2 where it is ignored.
constexpr int kRepRow = KeyDecoder::kLeastReportedRow - 1;
constexpr int kRepeats = 2;
constexpr int kColumnAfterRepeat = 2 + kRepeats;

// ECMA-48's REP in rep's form (a character and how many in all), as
// xterm's entry has it: what is tried where the entry has no rep, and then
// used where it worked (st, tmux).
constexpr char kEcmaRep[] = "%p1%c\x1b[%p2%{1}%-%db";

const std::string& RepTried(const Capabilities& caps) {
  static const std::string ecma = kEcmaRep;
  return caps.rep.empty() ? ecma : caps.rep;
}

// The blank and its repeats.
std::string TriedRepeat(const Capabilities& caps) {
  return Expand(caps.cup, kRepRow, 0) + Expand(RepTried(caps), ' ', kRepeats + 1);
}

}  // namespace

std::string StartQuestion(const Capabilities& caps) {
  std::string question = "\x1b[?u";
  if (caps.asksVersion) {
    question += "\x1b[>q";
    for (int n = 0; n < 16; ++n) question += "\x1b]4;" + std::to_string(n) + ";?\x1b\\";
    question += TriedRepeat(caps) + "\x1b[6n\x1b[>c";
  }
  return question + "\x1b[c";
}

void TakeAnswers(Capabilities& caps, const KeyDecoder::Replies& replies) {
  AddIdentityFacts(caps, Identity{replies.version, replies.deviceKind, replies.deviceVersion});
  const bool repeats = replies.reportedRow == kRepRow + 1 && replies.reportedCol == kColumnAfterRepeat;
  if (repeats) {
    caps.rep = RepTried(caps);
  } else {
    caps.rep.clear();
    caps.repPrevious.clear();
  }
  for (std::size_t n = 0; n < caps.reportedColours.size(); ++n) caps.reportedColours[n] = replies.colours[n];
}

}  // namespace host
