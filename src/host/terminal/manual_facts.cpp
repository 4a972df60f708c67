#include "host/terminal/manual_facts.h"

#include <algorithm>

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
  caps.initc =
      "\x1b]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/%p4%{255}%*%{1000}%/%2.2X\x1b\\";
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

// The title stack (XTWINOPS 22 and 23, the window title alone); xterm's
// entry has no tsl, its manual gives OSC 2.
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

// ECMA-48's REP: the glyph just written, again.
void RepeatsAnyGlyph(Capabilities& caps) { caps.repPrevious = "\x1b[%p1%db"; }

void XtermFunctionKeys(Capabilities& caps) { caps.functionKeys = FunctionKeyLayout::Xterm; }
void ShiftedF3FunctionKeys(Capabilities& caps) { caps.functionKeys = FunctionKeyLayout::ShiftedF3; }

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
    {"tmux", "tmux(1), and its input parser's DEC modes", ResetDecModes},
    {"vt100", "VT100 User Guide, chapter 3", ResetDecModes},
    {"vt102", "VT102 User Guide", ResetDecModes},
    {"vt220", "VT220 Programmer Reference Manual", ResetDecModes},
    {"vt320", "VT320 Programmer Reference Manual", ResetDecModes},

    // The line-drawing set as DEC's, in UTF-8 too. Not rxvt-unicode: its acsc
    // moves arrows and blocks onto letters of its own (not checked on one).
    {"xterm", "XTerm Control Sequences: ESC ( 0, \"DEC Special Character and Line Drawing Set\", in UTF-8 mode too",
     DecLineDrawing},
    {"tmux", "tmux(1) and its tty-acs.c: the line-drawing set, read as DEC's, goes out as UTF-8 (tmux 3.3a)",
     DecLineDrawing},
    {"screen", "screen(1), \"Character Translation\"; screen 4.09 in UTF-8 mode (-U) read back: DEC's, out as UTF-8",
     DecLineDrawing},
    {"linux",
     "console_codes(4): ESC ) 0 and SO select the VT100 graphics, mapped to Unicode and shown through the font's "
     "Unicode map; a VGA console in UTF-8 mode read back (kernel 6.1): frames, shades and symbols as DEC's",
     DecLineDrawing},
    {"vt100", "VT100 User Guide, table 3-9, \"Special Graphics Characters\"", DecLineDrawing},
    {"vt102", "VT102 User Guide, \"Special Graphics\"", DecLineDrawing},
    {"vt220", "VT220 Programmer Reference Manual, \"DEC Special Graphic Character Set\"", DecLineDrawing},
    {"vt320", "VT320 Programmer Reference Manual, \"DEC Special Graphic Character Set\"", DecLineDrawing},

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

    {"xterm", "XTerm Control Sequences: OSC 2 \"Change Window Title\"", XtermTitle},
    {"xterm", "XTerm Control Sequences: CSI 22 ; 2 t and CSI 23 ; 2 t, \"Save/Restore xterm window title on stack\"",
     TitleStack},
    {"tmux", "tmux 3.3a read back (pane_title): CSI 22 ; 2 t keeps the title, CSI 23 ; 2 t gives it back", TitleStack},
    {"tmux", "tmux 3.3a answers CSI > q itself (DCS >|tmux 3.3a ST)", AsksVersion},
};

// The change log of xterm (xterm.log.html, Debian's xterm 379).
constexpr VersionFact kVersionFacts[] = {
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

// The patch level in the brackets that end an answer ("XTerm(379)"); -1
// without one.
int PatchOf(std::string_view answer) {
  const std::size_t open = answer.find('(');
  if (open == std::string_view::npos || !answer.ends_with(')')) return -1;
  const std::string_view digits = answer.substr(open + 1, answer.size() - open - 2);
  if (digits.empty() || digits.size() > 6) return -1;
  int patch = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    patch = patch * 10 + (c - '0');
  }
  return patch;
}

}  // namespace

std::string_view TermFamily(std::string_view term) { return term.substr(0, term.find_first_of("-.+")); }

bool AddVersionFacts(Capabilities& caps, std::string_view answer) {
  const std::string_view name = answer.substr(0, answer.find('('));
  const int patch = PatchOf(answer);
  bool added = false;
  for (const VersionFact& fact : kVersionFacts) {
    if (fact.name != name || patch < fact.leastPatch) continue;
    fact.add(caps);
    added = true;
  }
  return added;
}

void AddManualFacts(Capabilities& caps) {
  const std::string_view family = TermFamily(caps.term);
  for (const ManualFact& fact : kManualFacts)
    if (fact.family == family) fact.add(caps);
}

}  // namespace host
