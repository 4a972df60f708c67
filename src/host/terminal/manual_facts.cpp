#include "host/terminal/manual_facts.h"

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
    // Where rep repeats glyphs of more than one byte. Not tmux (see
    // InTmuxPane).
    {"xterm", "XTerm Control Sequences: CSI Ps b, \"Repeat the preceding graphic character Ps times (REP)\"",
     RepeatsAnyGlyph},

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
};

}  // namespace

void InTmuxPane(Capabilities& caps) { caps.repPrevious.clear(); }

std::string_view TermFamily(std::string_view term) { return term.substr(0, term.find_first_of("-.+")); }

void AddManualFacts(Capabilities& caps) {
  const std::string_view family = TermFamily(caps.term);
  for (const ManualFact& fact : kManualFacts)
    if (fact.family == family) fact.add(caps);
}

}  // namespace host
