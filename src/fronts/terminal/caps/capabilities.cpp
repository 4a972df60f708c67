#include "fronts/terminal/caps/capabilities.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "fronts/terminal/caps/manual_facts.h"
#include "fronts/terminal/caps/terminfo_keys.h"

// term.h defines a macro for every long capability name (bell, lines,
// columns...): it comes last, and the record uses the short names only.
#include <curses.h>
#include <term.h>

namespace host {
namespace {

// The record's strings and flags by their terminfo names.
struct StringCapability {
  const char* name;
  std::string Capabilities::*member;
};
constexpr StringCapability kStrings[] = {
    {"cup", &Capabilities::cup},       {"home", &Capabilities::home},   {"hpa", &Capabilities::hpa},
    {"vpa", &Capabilities::vpa},       {"cuf", &Capabilities::cuf},     {"cub", &Capabilities::cub},
    {"cuu", &Capabilities::cuu},       {"cud", &Capabilities::cud},     {"cuf1", &Capabilities::cuf1},
    {"cub1", &Capabilities::cub1},     {"cuu1", &Capabilities::cuu1},   {"cud1", &Capabilities::cud1},
    {"cr", &Capabilities::cr},         {"clear", &Capabilities::clear}, {"el", &Capabilities::el},
    {"ed", &Capabilities::ed},         {"ech", &Capabilities::ech},     {"rep", &Capabilities::rep},
    {"setaf", &Capabilities::setaf},   {"setab", &Capabilities::setab}, {"op", &Capabilities::op},
    {"sgr0", &Capabilities::sgr0},     {"blink", &Capabilities::blink}, {"bold", &Capabilities::bold},
    {"smul", &Capabilities::smul},     {"rmul", &Capabilities::rmul},   {"rev", &Capabilities::rev},
    {"civis", &Capabilities::civis},   {"cnorm", &Capabilities::cnorm}, {"cvvis", &Capabilities::cvvis},
    {"Ss", &Capabilities::Ss},         {"Se", &Capabilities::Se},       {"smcup", &Capabilities::smcup},
    {"rmcup", &Capabilities::rmcup},   {"smkx", &Capabilities::smkx},   {"rmkx", &Capabilities::rmkx},
    {"smam", &Capabilities::smam},     {"rmam", &Capabilities::rmam},   {"csr", &Capabilities::csr},
    {"rmir", &Capabilities::rmir},     {"acsc", &Capabilities::acsc},   {"smacs", &Capabilities::smacs},
    {"rmacs", &Capabilities::rmacs},   {"enacs", &Capabilities::enacs}, {"BE", &Capabilities::BE},
    {"BD", &Capabilities::BD},         {"kmous", &Capabilities::kmous},   {"initc", &Capabilities::initc},
    {"oc", &Capabilities::oc},         {"tsl", &Capabilities::tsl},     {"fsl", &Capabilities::fsl},
};
struct FlagCapability {
  const char* name;
  bool Capabilities::*member;
};
constexpr FlagCapability kFlags[] = {
    {"bce", &Capabilities::bce}, {"am", &Capabilities::am}, {"xenl", &Capabilities::xenl}, {"ccc", &Capabilities::ccc}};

// Padding ($<5>, $<2/>) is for terminals without flow control; the front
// writes without delays.
std::string WithoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string String(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(s);
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

// SGR 38;2 and 48;2 with red, green and blue: the form COLORTERM=truecolor
// promises (XTerm Control Sequences, ISO 8613-6 with semicolons).
constexpr char kRgbForeground[] = "\x1b[38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm";
constexpr char kRgbBackground[] = "\x1b[48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm";

void UseRgbColour(Capabilities& caps) {
  caps.direct = true;
  caps.setaf = kRgbForeground;
  caps.setab = kRgbBackground;
}

// Loads TERM's entry into the current terminal; false, with why, when it is
// missing or is not a terminal the front can draw on.
bool LoadEntry(const char* term, std::string& why) {
  int error = 0;
  if (setupterm(term, -1, &error) != OK) {
    why = std::string("TERM=") + term +
          (error == 1    ? " is a hardcopy terminal"
           : error == -1 ? ": the terminfo database is missing"
                         : " is not in the terminfo database");
    return false;
  }
  if (Flag("hc") || Flag("gn")) {
    why = std::string("TERM=") + term + (Flag("hc") ? " is a hardcopy terminal" : " is a generic terminal type");
    return false;
  }
  return true;
}

// The record's strings and flags from the loaded entry; false, with why,
// when a string is longer than the record takes.
bool ReadStrings(Capabilities& caps, std::string& why) {
  for (const FlagCapability& flag : kFlags) caps.*flag.member = Flag(flag.name);
  for (const StringCapability& string : kStrings) {
    std::string& value = caps.*string.member;
    value = String(string.name);
    if (value.size() > kMaxCapabilityBytes) {
      why = "TERM=" + caps.term + " has a " + std::to_string(value.size()) + "-byte " + string.name +
            " in its terminfo entry, longer than the " + std::to_string(kMaxCapabilityBytes) + " bytes the front takes";
      return false;
    }
  }
  return true;
}

// Colour: none without both setaf and setab; direct where the entry says RGB
// with 2^24 colours, or Tc (tmux's flag), which promises the RGB form.
void ReadColour(Capabilities& caps) {
  caps.colors = caps.setaf.empty() || caps.setab.empty() ? 0 : std::max(tigetnum("colors"), 0);
  caps.direct = caps.colors >= (1 << 24) && Flag("RGB");
  if (!caps.direct && caps.colors >= 8 && Flag("Tc")) UseRgbColour(caps);
}

}  // namespace

bool ReadTerminfo(const char* term, Capabilities& caps, std::string& why) {
  if (term == nullptr || *term == 0) {
    why = "TERM is not set, so what the terminal can do is unknown";
    return false;
  }
  // The entry is let go on every way out: a refused one too, which
  // setupterm may have loaded all the same (a hardcopy terminal). A
  // terminal current before stays current (setupterm would leave it behind).
  struct Release {
    TERMINAL* before = cur_term;
    ~Release() {
      if (cur_term != nullptr && cur_term != before) del_curterm(cur_term);
      set_curterm(before);
    }
  } release;
  if (!LoadEntry(term, why)) return false;

  Capabilities read;
  read.term = term;
  if (!ReadStrings(read, why)) return false;
  if (read.cup.empty()) {
    why = "TERM=" + read.term + " cannot place the cursor: its terminfo entry has no cup";
    return false;
  }
  ReadColour(read);
  if (read.smacs.empty() || read.rmacs.empty()) read.acsc.clear();
  AddManualFacts(read);
  read.keys = terminfo::Keys(read.functionKeys);
  caps = std::move(read);
  return true;
}

void ApplyEnvironment(Capabilities& caps, const char* noColor, const char* colorTerm, bool utf8Codeset,
                      const char* noUtf8Acs) {
  caps.utf8 = utf8Codeset;
  // A number, as ncurses reads it: 0 and what is no number leave the set.
  caps.utf8LineDrawing = noUtf8Acs == nullptr || std::strtol(noUtf8Acs, nullptr, 10) == 0;
  if (noColor != nullptr && *noColor != 0) {
    caps.colors = 0;
    caps.direct = false;
    caps.setaf.clear();
    caps.setab.clear();
    caps.setafBright.clear();
    caps.op.clear();
    return;
  }
  const bool truecolor =
      colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0);
  if (truecolor && caps.colors >= 8 && !caps.direct) UseRgbColour(caps);
}

bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

std::string Expand(const std::string& cap, int p1, int p2, int p3, int p4) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), p1, p2, p3, p4);
  return s != nullptr ? std::string(s) : std::string();
}

std::string AutowrapMode(const Capabilities& caps, bool on) {
  const std::string& own = on ? caps.smam : caps.rmam;
  if (!own.empty() || caps.resetModes.empty()) return own;
  return on ? "\x1b[?7h" : "\x1b[?7l";
}

}  // namespace host
