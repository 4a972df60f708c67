// The key strings of the terminal's terminfo entry (ncurses' libtinfo), with
// the PC keys they name, for the key decoder to decode first.
#pragma once

#include <cstdint>

#include "fronts/terminal/caps/key_string.h"

namespace host {

// How an entry's kf13 and up map onto F1-F12 with modifiers: a fact of the
// terminal's family, not of terminfo.
enum class FunctionKeyLayout : std::uint8_t {
  Plain,      // no higher function keys of the PC's
  Xterm,      // kf13-24 Shift, kf25-36 Ctrl, kf37-48 Ctrl-Shift, kf49-60 Alt, kf61-63 Alt-Shift
  ShiftedF3,  // rxvt, the Linux console, PuTTY: kf11/12 are also Shift-F1/F2, so kf13-22 are
              // Shift-F3 to F12; rxvt goes on with kf23-34 Ctrl, kf35-44 Ctrl-Shift F3 to F12
};

namespace terminfo {

// The key strings of the entry setupterm read last: function keys, the
// cursor block, Back-Tab, the keypad's Enter, Backspace, and the cursor
// block's modified forms (kUP5 and the like). F13 and up count as the
// layout has them.
KeyTable Keys(FunctionKeyLayout layout);

}  // namespace terminfo
}  // namespace host
