// The key strings of the terminal's terminfo entry (ncurses' libtinfo), with
// the PC keys they name, for the key decoder to decode first.
#pragma once

#include <string_view>

#include "host/terminal/key_decoder.h"

namespace host::terminfo {

// The key strings of the entry setupterm read last: function keys, the cursor block,
// Back-Tab, the keypad's Enter, Backspace, and the cursor block's modified
// forms (kUP5 and the like). F13 and up count only for the families whose
// entries document them as modified F1-F12; `term` names the family.
KeyTable Keys(std::string_view term);

}  // namespace host::terminfo
