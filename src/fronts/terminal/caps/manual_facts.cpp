#include "fronts/terminal/caps/manual_facts.h"

#include <algorithm>

#include "fronts/terminal/caps/palette.h"

namespace host {
namespace {

// Normal screen (DECSCNM) and origin mode off (DECOM): DEC's VT100 modes,
// with its ISO 2022 charsets, which a shell or a child may leave on and
// terminfo has no string for. They are control sequences of DEC's: an entry
// that places the cursor some other way (xterm-vt52) is not spoken to in
// them.
void ResetDecModes(Capabilities& caps) {
  if (caps.cup.starts_with("\x1b[") || caps.cup.starts_with("\x9b")) caps.resetModes = "\x1b[?5;6l";
}

// Foregrounds 8-15 beyond an entry's eight colours.
void BrightForegrounds(Capabilities& caps) {
  if (caps.colors == 8) caps.setafBright = "\x1b[9%p1%dm";
}

// The VGA console's intensity: its bright foregrounds are bold and the
// colour, and its erases fill in normal intensity.
void ConsoleIntensity(Capabilities& caps) {
  caps.brightIsBold = true;
  caps.normalIntensity = "\x1b[22m";
  caps.blankIntensity = true;
}

void AsksVersion(Capabilities& caps) { caps.asksVersion = true; }

// xterm's colours by its patch level. The entry for TERM=xterm declares
// eight colours and no palette; the terminal that answers has more.
void XtermSetsColours(Capabilities& caps) {
  caps.ccc = true;
  caps.initc = kOscColour;
}
void XtermResetsColours(Capabilities& caps) { caps.oc = "\x1b]104\x07"; }
// 256 colours, in the forms of xterm-256color's entry; where colour is off
// (NO_COLOR) or direct, it stays so.
void Xterm256Colours(Capabilities& caps) {
  if (caps.colors < 8 || caps.direct) return;
  caps.colors = std::max(caps.colors, 256);
  caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  caps.setafBright.clear();
}

// The title stack (XTWINOPS 22 and 23, the window title alone), and OSC 2
// where the entry has no tsl (xterm's has none).
void TitleStack(Capabilities& caps) {
  caps.titleSave = "\x1b[22;2t";
  caps.titleBack = "\x1b[23;2t";
}
void XtermTitle(Capabilities& caps) {
  if (!caps.tsl.empty()) return;
  caps.tsl = "\x1b]2;";
  caps.fsl = "\x07";
}

void DecLineDrawing(Capabilities& caps) { caps.decLineDrawing = true; }

// A palette of the terminal's own, empty at first (the colours of the
// terminal outside show), set by OSC 4 and emptied by a bare OSC 104.
void PaletteOfItsOwn(Capabilities& caps) {
  caps.paletteEmpties = true;
  caps.oc = "\x1b]104\x07";
}

// The Linux console's forms for the palette (ESC ] P n rrggbb, ESC ] R):
// OSC 4 sets nothing.
void ConsolePaletteForms(Capabilities& caps) {
  caps.initc = "\x1b]P%p1%x%p2%{255}%*%{1000}%/%02x%p3%{255}%*%{1000}%/%02x%p4%{255}%*%{1000}%/%02x";
  caps.oc = "\x1b]R";
}

// Erases fill with the terminal's default background, whatever the entry
// in the window says.
void NoBackgroundErase(Capabilities& caps) { caps.bce = false; }

// No mouse reporting: while it is on, the terminal holds a lone ESC until
// the next key comes, so that Escape does nothing by itself.
void NoMouseReports(Capabilities& caps) { caps.kmous.clear(); }

// OSC 104 one colour at a time: a bare one is ignored.
void ResetsOneColourAtATime(Capabilities& caps) {
  caps.oc.clear();
  for (int n = 0; n < 16; ++n) caps.oc += "\x1b]104;" + std::to_string(n) + "\x07";
}

// ECMA-48's REP: the glyph just written, again.
void RepeatsAnyGlyph(Capabilities& caps) { caps.repPrevious = "\x1b[%p1%db"; }

void XtermFunctionKeys(Capabilities& caps) { caps.functionKeys = FunctionKeyLayout::Xterm; }
void ShiftedF3FunctionKeys(Capabilities& caps) { caps.functionKeys = FunctionKeyLayout::ShiftedF3; }

constexpr std::string_view kScreenHoldsEscape =
    "screen 4.09 read back: while a window has mouse reporting on (1000, 1002 or 1003), a lone ESC typed reaches it "
    "only with the next key, maptimeout or not (also neovim#14051, kakoune#4376)";

// screen has no row for its keys: screen(1) names F1-F12 only, and its
// entries for a screen inside another terminal (screen.linux) declare the
// higher keys as that terminal sends them, which the decoder's own forms
// read.
constexpr ManualFact kManualFacts[] = {
    {"linux", "console_codes(4), Debian manpages: \"SGR 90..97 set foreground to bright\"; 100..107 are not listed",
     BrightForegrounds},
    {"linux", "console_codes(4): DECSCNM, DECOM, SI/SO and ESC ( B", ResetDecModes},
    {"linux",
     "console_codes(4): \"22 set normal intensity\"; a VGA console's text buffer read back: 90-97 set bold with "
     "the colour and a later 30-37 or 39 keeps the bold; EL, ECH and ED fill in normal intensity, with the colours "
     "and blink, without reverse",
     ConsoleIntensity},
    {"xterm", "XTerm Control Sequences (ctlseqs): DECSCNM, DECOM", ResetDecModes},
    {"rxvt", "rxvt(7), urxvt(7): DECSCNM, DECOM", ResetDecModes},
    {"screen", "screen(1), \"Control Sequences\": DECSCNM, DECOM", ResetDecModes},
    {"screen",
     "screen 4.09 (Debian) read back in a tmux pane: SGR 91 and 101 reach the outer terminal as 91 and 101, "
     "bright colours its entry's eight do not name",
     BrightForegrounds},
    {"screen", kScreenHoldsEscape, NoMouseReports},
    {"mlterm",
     "ncurses' mlterm-256color entry, \"mlterm 3.0 with xterm 256-colors\"; mlterm 3.9.0 read back under Xvfb: SGR "
     "90-97 in normal intensity, 38;5 and 48;5 as xterm's",
     Xterm256Colours},
    {"tmux", "tmux(1), and its input parser's DEC modes", ResetDecModes},
    {"vt100", "VT100 User Guide, chapter 3", ResetDecModes},
    {"vt102", "VT102 User Guide", ResetDecModes},
    {"vt220", "VT220 Programmer Reference Manual", ResetDecModes},
    {"vt320", "VT320 Programmer Reference Manual", ResetDecModes},

    // The line-drawing set in UTF-8 is not TERM's to promise: PuTTY under
    // TERM=xterm ignores it there, and mosh has none. It is the answering
    // terminal's fact (kVersionFacts), or the console's (AddConsoleFacts).

    {"st", "st 0.9, st.c: OSC 104 resets the one colour it names and ignores a bare OSC 104 (read back under Xvfb)",
     ResetsOneColourAtATime},

    {"xterm", "XTerm Control Sequences, \"PC-Style Function Keys\"", XtermFunctionKeys},
    {"tmux", "tmux(1), extended-keys: xterm's modified forms", XtermFunctionKeys},
    {"konsole", "its terminfo entry (konsole+pcfkeys)", XtermFunctionKeys},
    {"gnome", "its terminfo entry (gnome+pcfkeys)", XtermFunctionKeys},
    {"vte", "its terminfo entry (vte+pcfkeys)", XtermFunctionKeys},
    {"alacritty", "its terminfo entry (alacritty+common, xterm+pcfkeys)", XtermFunctionKeys},
    {"kitty", "its terminfo entry (kitty+common)", XtermFunctionKeys},
    {"foot", "its terminfo entry (foot+base)", XtermFunctionKeys},
    {"mintty", "its terminfo entry (mintty+common)", XtermFunctionKeys},
    {"st", "st's config.def.h key table, as its terminfo entry has it", XtermFunctionKeys},
    {"rxvt", "rxvt(7), \"Key Codes\": Shift-F1/F2 are F11/F12", ShiftedF3FunctionKeys},
    {"linux", "the kernel's default keymap (defkeymap.map): Shift-F1 is F11", ShiftedF3FunctionKeys},
    {"putty", "PuTTY User Manual, \"Changing the action of the function keys\"", ShiftedF3FunctionKeys},

    {"xterm", "XTerm Control Sequences: CSI > Ps q, \"Report xterm name and version (XTVERSION)\"", AsksVersion},

    {"tmux", "tmux 3.3a answers CSI > q itself (DCS >|tmux 3.3a ST)", AsksVersion},
    // Read back under Xvfb (Debian 12): each shows nothing of the start's
    // question and answers it in order, the device attributes last.
    {"rxvt", "urxvt(7), \"XTerm Operating System Commands\" (OSC 4 with ?); rxvt-unicode 9.30 read back", AsksVersion},
    {"st", "st 0.9 read back: it answers OSC 4 with ? and the cursor report, and drops the rest", AsksVersion},
    {"screen", "screen 4.09 read back: it answers CSI > c with CSI > 83 ; 40900 ; 0 c", AsksVersion},
    {"putty", "PuTTY 0.78 (pterm) read back: it answers OSC 4 with ?, CSI > c and the cursor report", AsksVersion},
    {"mlterm", "mlterm 3.9.0 read back: it answers OSC 4 with ?, the cursor report and CSI > c", AsksVersion},
};

// The change log of xterm (xterm.log.html, Debian's xterm 379), and what
// tmux and screen are by their own word.
constexpr VersionFact kVersionFacts[] = {
    {"XTerm", 0, "XTerm Control Sequences: ESC ( 0, \"DEC Special Character and Line Drawing Set\", in UTF-8 mode too",
     DecLineDrawing},
    {"tmux", 0, "tmux(1) and its tty-acs.c: the line-drawing set, read as DEC's, goes out as UTF-8 (tmux 3.3a)",
     DecLineDrawing},
    {"tmux", 303,
     "tmux 3.3 CHANGES and tmux(1), pane-colours: each pane keeps a palette of its own, set by OSC 4 and emptied by "
     "OSC 104; tmux 3.3a does not answer OSC 4 ; n ; ?",
     PaletteOfItsOwn},
    // The title only where the terminal can give its own back: terminals
    // that take xterm's TERM need not keep a title stack.
    {"XTerm", 0, "XTerm Control Sequences: OSC 2 \"Change Window Title\"", XtermTitle},
    {"XTerm", 0, "XTerm Control Sequences: CSI 22 ; 2 t and CSI 23 ; 2 t, \"Save/Restore xterm window title on stack\"",
     TitleStack},
    {"tmux", 0, "tmux(1), \"Names and titles\": OSC 2 sets the pane's title", XtermTitle},
    {"tmux", 0, "tmux 3.3a read back (pane_title): CSI 22 ; 2 t keeps the title, CSI 23 ; 2 t gives it back", TitleStack},
    {"screen", 0, "screen(1), \"Character Translation\"; screen 4.09 in UTF-8 mode (-U) read back: DEC's, out as UTF-8",
     DecLineDrawing},
    // Under any TERM in its window: these are screen's, not the entry's.
    {"screen", 0, "screen(1), \"defbce\": background-colour erase is off in a new window (\"Initial setting is off\")",
     NoBackgroundErase},
    {"screen", 0, kScreenHoldsEscape, NoMouseReports},
    {"PuTTY", 0,
     "PuTTY 0.78 (pterm) read back under Xvfb: it answers OSC 4 ; n ; ? but ignores OSC 4's setting in every form "
     "(rgb:RR/GG/BB, rgb:RRRR/GGGG/BBBB, #RRGGBB), and takes ESC ] P n rrggbb and ESC ] R",
     ConsolePaletteForms},
    {"XTerm", 111,
     "xterm.log.html, patch #111: control sequences for the RGB value of the ANSI and 256 colours (OSC 4)",
     XtermSetsColours},
    {"XTerm", 252, "xterm.log.html, patch #252: OSC 104 resets the colours OSC 4 set", XtermResetsColours},
    {"XTerm", 331, "xterm.log.html, patch #331: 256 colours by default", Xterm256Colours},
    // Where rep repeats glyphs of more than one byte: only by the terminal's
    // own word. Others that take xterm's TERM may not (tmux repeats only a
    // one-byte character: input.c, tmux 3.3a).
    {"XTerm", 357,
     "xterm.log.html, patch #357: \"extend DECFRA and REP to accept any graphic character rather than just "
     "Latin1\"; XTerm Control Sequences: CSI Ps b (REP)",
     RepeatsAnyGlyph},
};

// The digits of a number of up to six, or -1.
int Number(std::string_view digits) {
  if (digits.empty() || digits.size() > 6) return -1;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The patch level in the brackets that end an answer ("XTerm(379)"), or
// major and minor of a version after a space ("tmux 3.3a": 303); -1
// without one.
int PatchOf(std::string_view answer) {
  if (const std::size_t open = answer.find('('); open != std::string_view::npos) {
    if (!answer.ends_with(')')) return -1;
    return Number(answer.substr(open + 1, answer.size() - open - 2));
  }
  const std::size_t space = answer.find(' ');
  if (space == std::string_view::npos) return -1;
  const std::string_view version = answer.substr(space + 1);
  const std::size_t dot = version.find('.');
  if (dot == std::string_view::npos) return -1;
  const std::size_t minorEnd = version.find_first_not_of("0123456789", dot + 1);
  const int major = Number(version.substr(0, dot)), minor = Number(version.substr(dot + 1, minorEnd - dot - 1));
  return major < 0 || minor < 0 || minor > 99 ? -1 : major * 100 + minor;
}

// The facts of one name at a patch level; false when none holds.
bool AddFactsOf(Capabilities& caps, std::string_view name, int patch) {
  bool added = false;
  for (const VersionFact& fact : kVersionFacts) {
    if (fact.name != name || patch < fact.leastPatch) continue;
    fact.add(caps);
    added = true;
  }
  return added;
}

// The names the secondary device attributes give, where a terminal's own:
// their kind (the first parameter: screen's 'S', tmux's 'T'), and the
// version where the kind is a VT's (-1: any).
struct DeviceKind {
  int kind, version;
  std::string_view name;
};
constexpr DeviceKind kDeviceKinds[] = {
    {83, -1, "screen"},
    {84, -1, "tmux"},
    {0, 136, "PuTTY"},  // PuTTY 0.78 answers CSI > 0 ; 136 ; 0 c
};

}  // namespace

std::string_view TermFamily(std::string_view term) { return term.substr(0, term.find_first_of("-.+")); }

bool AddVersionFacts(Capabilities& caps, std::string_view answer) {
  return AddFactsOf(caps, answer.substr(0, answer.find_first_of("( ")), PatchOf(answer));
}

bool AddIdentityFacts(Capabilities& caps, const Identity& who) {
  if (!who.version.empty()) return AddVersionFacts(caps, who.version);
  for (const DeviceKind& kind : kDeviceKinds) {
    if (kind.kind == who.deviceKind && (kind.version < 0 || kind.version == who.deviceVersion))
      return AddFactsOf(caps, kind.name, who.deviceVersion);
  }
  return false;
}

void AddConsoleFacts(Capabilities& caps) {
  // console_codes(4): ESC ) 0 and SO select the VT100 graphics, mapped to
  // Unicode and shown through the font's Unicode map; a VGA console in UTF-8
  // mode read back (kernel 6.1): frames, shades and symbols as DEC's. With
  // TERM=linux's strings only: another entry's switch means something else.
  if (TermFamily(caps.term) == "linux") DecLineDrawing(caps);
}

void AddManualFacts(Capabilities& caps) {
  const std::string_view family = TermFamily(caps.term);
  for (const ManualFact& fact : kManualFacts)
    if (fact.family == family) fact.add(caps);
}

}  // namespace host
