#include "host/terminal/capabilities.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string_view>

#include "host/terminal/terminfo_keys.h"

// term.h defines a macro for every long capability name (bell, lines,
// columns...): it comes last, and the record uses the short names only.
#include <curses.h>
#include <term.h>

namespace host {
namespace {

// Facts a terminal's own manual adds to its terminfo entry, by the start of
// the entry's name.
struct ManualFact {
  const char* termPrefix;
  const char* source;
  const char* setafBright;  // foregrounds 8-15 beyond the entry's eight colours
  const char* resetModes;   // modes left on that terminfo has no string for
  // The intensity facts of Capabilities: bright is bold, how bold ends
  // alone, blanks keep their intensity.
  bool brightIsBold = false;
  const char* normalIntensity = nullptr;
  bool blankIntensity = false;
};

// Normal screen (DECSCNM) and origin mode off (DECOM): DEC's VT100 modes,
// which every emulation below follows, as do its charsets (ISO 2022).
constexpr char kDecResets[] = "\x1b[?5;6l";

constexpr ManualFact kManualFacts[] = {
    // "SGR 90..97 set foreground to bright"; there is no bright background
    // (100..107 are not listed), and DECOM, DECSCNM, SI/SO and ESC ( B are.
    // "22 set normal intensity". Checked on a VGA text console (the cells
    // read back from its buffer): 90-97 set bold with the colour and a
    // later 30-37 or 39 keeps the bold; EL, ECH and ED fill in normal
    // intensity, with the colours and blink, without reverse.
    {"linux", "console_codes(4), Debian manpages; a VGA console's text buffer", "\x1b[9%p1%dm", kDecResets, true,
     "\x1b[22m", true},
    {"xterm", "XTerm Control Sequences (ctlseqs)", nullptr, kDecResets},
    {"rxvt", "rxvt(7), urxvt(7)", nullptr, kDecResets},
    {"screen", "screen(1), \"Control Sequences\"", nullptr, kDecResets},
    {"tmux", "tmux(1), and its input parser's DEC modes", nullptr, kDecResets},
    {"vt100", "VT100 User Guide, chapter 3", nullptr, kDecResets},
    {"vt102", "VT102 User Guide", nullptr, kDecResets},
    {"vt220", "VT220 Programmer Reference Manual", nullptr, kDecResets},
    {"vt320", "VT320 Programmer Reference Manual", nullptr, kDecResets},
};

const ManualFact* FactFor(std::string_view term) {
  for (const ManualFact& fact : kManualFacts) {
    const std::string_view prefix = fact.termPrefix;
    if (term.substr(0, prefix.size()) == prefix &&
        (term.size() == prefix.size() || term[prefix.size()] == '-' || term[prefix.size()] == '+'))
      return &fact;
  }
  return nullptr;
}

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

}  // namespace

bool ReadTerminfo(const char* term, Capabilities& caps, std::string& why) {
  if (term == nullptr || *term == 0) {
    why = "TERM is not set, so what the terminal can do is unknown";
    return false;
  }
  // The entry is let go on every way out: a refused one too, which
  // setupterm may have loaded all the same (a hardcopy terminal).
  struct Release {
    ~Release() {
      if (cur_term != nullptr) del_curterm(cur_term);
    }
  } release;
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

  caps = Capabilities{};
  caps.term = term;
  caps.keys = terminfo::Keys(term);
  caps.cup = String("cup");
  if (caps.cup.empty()) {
    why = std::string("TERM=") + term + " cannot place the cursor: its terminfo entry has no cup";
    return false;
  }
  caps.home = String("home");
  caps.hpa = String("hpa");
  caps.vpa = String("vpa");
  caps.cuf = String("cuf");
  caps.cub = String("cub");
  caps.cuu = String("cuu");
  caps.cud = String("cud");
  caps.cuf1 = String("cuf1");
  caps.cub1 = String("cub1");
  caps.cuu1 = String("cuu1");
  caps.cud1 = String("cud1");
  caps.cr = String("cr");
  caps.clear = String("clear");
  caps.el = String("el");
  caps.ed = String("ed");
  caps.ech = String("ech");
  caps.rep = String("rep");
  caps.bce = Flag("bce");

  caps.setaf = String("setaf");
  caps.setab = String("setab");
  caps.op = String("op");
  caps.colors = caps.setaf.empty() || caps.setab.empty() ? 0 : std::max(tigetnum("colors"), 0);
  caps.direct = caps.colors >= (1 << 24) && Flag("RGB");
  if (!caps.direct && caps.colors >= 8 && Flag("Tc")) {
    caps.direct = true;
    caps.setaf = kRgbForeground;
    caps.setab = kRgbBackground;
  }
  caps.sgr0 = String("sgr0");
  caps.blink = String("blink");
  caps.bold = String("bold");
  caps.smul = String("smul");
  caps.rmul = String("rmul");
  caps.rev = String("rev");

  caps.civis = String("civis");
  caps.cnorm = String("cnorm");
  caps.cvvis = String("cvvis");
  caps.Ss = String("Ss");
  caps.Se = String("Se");

  caps.smcup = String("smcup");
  caps.rmcup = String("rmcup");
  caps.smkx = String("smkx");
  caps.rmkx = String("rmkx");
  caps.smam = String("smam");
  caps.rmam = String("rmam");
  caps.am = Flag("am");
  caps.xenl = Flag("xenl");
  caps.csr = String("csr");
  caps.rmir = String("rmir");

  caps.acsc = String("acsc");
  caps.smacs = String("smacs");
  caps.rmacs = String("rmacs");
  caps.enacs = String("enacs");
  if (caps.smacs.empty() || caps.rmacs.empty()) caps.acsc.clear();

  caps.BE = String("BE");
  caps.BD = String("BD");
  caps.kmous = String("kmous");

  if (const ManualFact* fact = FactFor(caps.term)) {
    if (fact->setafBright != nullptr && caps.colors == 8) caps.setafBright = fact->setafBright;
    caps.resetModes = fact->resetModes;
    caps.brightIsBold = fact->brightIsBold;
    if (fact->normalIntensity != nullptr) caps.normalIntensity = fact->normalIntensity;
    caps.blankIntensity = fact->blankIntensity;
  }
  return true;
}

void ApplyEnvironment(Capabilities& caps, const char* noColor, const char* colorTerm, bool utf8Codeset) {
  caps.utf8 = utf8Codeset;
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
  if (truecolor && caps.colors >= 8 && !caps.direct) {
    caps.direct = true;
    caps.setaf = kRgbForeground;
    caps.setab = kRgbBackground;
  }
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

std::string Expand(const std::string& cap, int p1, int p2) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), p1, p2);
  return s != nullptr ? std::string(s) : std::string();
}

}  // namespace host
