// What the terminal can do, as one plain value: the strings of its terminfo
// entry that the renderer and the tty layer write, a few numbers and flags,
// the facts its manual adds, and what the environment changes (NO_COLOR,
// COLORTERM, the locale's codeset). An empty string is a capability the
// terminal lacks. Parametrized strings stay in terminfo's notation and are
// expanded with Expand.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "fronts/terminal/caps/key_string.h"
#include "fronts/terminal/caps/terminfo_keys.h"

namespace host {

struct Capabilities {
  std::string term;  // the entry's name, as TERM gave it
  KeyTable keys;     // the key strings it declares, with the PC keys they name
  FunctionKeyLayout functionKeys = FunctionKeyLayout::Plain;  // what its kf13 and up are (a manual's fact)

  // Cursor motion.
  std::string cup, home, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1, cr;
  // Erasing and repeating. rep takes one byte; repPrevious repeats the
  // glyph just written p1 more times, whatever its bytes (a manual's fact).
  std::string clear, el, ed, ech, rep, repPrevious;
  bool bce = false;  // erases fill with the current background colour

  // Colour: setaf/setab take an index below colors, or 24-bit RGB where
  // direct. setafBright takes 0-7 for foregrounds 8-15 where setaf has only
  // eight (a manual's fact). colors 0: no colour at all.
  int colors = 0;
  bool direct = false;
  std::string setaf, setab, setafBright, op;
  // The palette: ccc, its colours can be set; initc sets one (an index and
  // its red, green and blue in 0-1000); oc gives all of them back.
  bool ccc = false;
  std::string initc, oc;
  // What the terminal said of its palette at start: the first sixteen
  // colours as it reported them (OSC 4, each its colour value), empty where it
  // did not; and, a manual's fact, the palette is one of the terminal's own
  // that starts empty and that OSC 104 (oc) empties again (tmux's panes), so
  // colours it did not report are given back by oc alone.
  std::array<std::string, 16> reportedColours;
  bool paletteEmpties = false;
  // Attributes.
  std::string sgr0, blink, bold, smul, rmul, rev;

  // The cursor: hide, normal, very visible; the shape (DECSCUSR) and its reset.
  std::string civis, cnorm, cvvis, Ss, Se;

  // Modes: the alternate screen, the keypad, automatic margins.
  std::string smcup, rmcup, smkx, rmkx, smam, rmam;
  bool am = false, xenl = false;
  // Scroll region (to reset one left behind) and insert mode off.
  std::string csr, rmir;
  // Modes a shell or child may leave on that terminfo has no string for
  // (origin mode, reverse screen), as the manual gives them; with them, the
  // terminal has ISO 2022 charsets, and G0 goes back to ASCII, shifted in.
  std::string resetModes;

  // Line drawing: the pairs of the alternate character set, its switch and
  // its enabling. decLineDrawing (a fact of the terminal that answered, not
  // of TERM's name): the set is DEC's, as the VT100 drew it, in UTF-8 too.
  // utf8LineDrawing false: NCURSES_NO_UTF8_ACS asks for none in UTF-8.
  std::string acsc, smacs, rmacs, enacs;
  bool decLineDrawing = false;
  bool utf8LineDrawing = true;

  // The window's title: tsl and fsl put the text between them as the title;
  // titleSave and titleBack keep the terminal's own title on its stack and
  // give it back (manual facts). The front sets a title only with all four.
  std::string tsl, fsl, titleSave, titleBack;

  // Bracketed paste on/off; the mouse (the key its reports start with).
  std::string BE, BD, kmous;

  // The Linux console's intensity (manual facts): brightIsBold, setafBright's
  // colours set bold as well, which setaf's leave on, so a bright foreground
  // is bold and the colour; normalIntensity ends bold alone; blankIntensity,
  // the terminal's cells keep a blank's intensity, and erases fill in normal
  // intensity.
  bool brightIsBold = false;
  std::string normalIntensity;
  bool blankIntensity = false;

  // The terminal ignores a control sequence it does not know, so the start
  // may ask it what it is and has (XTVERSION, its colours, whether REP
  // works, its device attributes): a manual's fact.
  bool asksVersion = false;

  // Glyphs: UTF-8 where the locale's codeset is; else frames through acsc
  // and every other glyph as its ASCII stand-in. In UTF-8, the code page 437
  // glyphs the terminal cannot show (a console font without them) are sent
  // as their ASCII stand-ins too.
  bool utf8 = true;
  std::array<bool, 256> glyphMissing{};
};

// The longest string of the entry the record takes; the tty layer keeps what
// it writes on the way out in storage of fixed size, sized by this, so that
// a signal handler may write it whole. The longest on a machine with all of
// ncurses-term is 484 bytes (viewdata-o's cup).
constexpr std::size_t kMaxCapabilityBytes = 1024;

// Reads TERM's entry from terminfo and adds the manual facts for it. False,
// with what is missing in `why` (one line naming TERM), when the terminal
// front cannot use the entry: TERM unset or empty, unknown to terminfo, a
// hardcopy or generic entry, one that cannot place the cursor, or one with
// a string longer than kMaxCapabilityBytes (named). `caps` is left as it was
// then.
bool ReadTerminfo(const char* term, Capabilities& caps, std::string& why);

// What the environment adds: NO_COLOR set and not empty turns colour off;
// COLORTERM truecolor/24bit turns direct colour on; the codeset decides
// UTF-8; NCURSES_NO_UTF8_ACS a number other than 0 keeps the line-drawing set out
// of UTF-8 (ncurses(3X): a terminal that lacks it there, such as mosh, sets
// it).
void ApplyEnvironment(Capabilities& caps, const char* noColor, const char* colorTerm, bool utf8Codeset,
                      const char* noUtf8Acs = nullptr);

// Whether the locale's LC_CTYPE codeset (setlocale(LC_CTYPE, "")) is UTF-8.
// The process's own locale is left as it was.
bool LocaleIsUtf8();

// A parametrized string with its parameters put in (tiparm), padding
// ($<...>) dropped.
std::string Expand(const std::string& cap, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0);

// The string that turns autowrap on or off: the entry's (smam, rmam), or
// DEC's mode (DECAWM) where the entry has DEC's modes (resetModes) but not
// the string, as tmux's and screen's entries; a program before us may have
// left it either way.
std::string AutowrapMode(const Capabilities& caps, bool on);

}  // namespace host
