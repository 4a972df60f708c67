// The Windows console's input records as the PC's: key events as BIOS key
// words (the words the terminal front gives for the same keys), mouse events
// as the mouse driver's event words.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace host::console {

// The BIOS word of a key event: from its virtual key (the function keys, the
// cursor block and the keypad, Enter, Esc, Tab, Backspace), the scan code of
// the main block's key with Alt or Ctrl, and otherwise the character it
// typed (ASCII with its US scan code, other characters as their code page
// 437 byte with scan code 0). AltGr (Ctrl and Alt with a character) is the
// character. Ctrl-Break is the word 0000h, as the BIOS puts it. Nothing for
// a key release (but Alt's, which brings a character typed on the keypad),
// a modifier key alone, a keypad key with Alt (it types a character code),
// or a character code page 437 lacks.
//
// `alt` follows a character code typed on the keypad with Alt held: its
// character comes with Alt's release, and only then (wine's console sends
// the last character with every release of Alt).
struct AltCode {
  bool typing = false;
};
std::optional<std::uint16_t> KeyWord(AltCode& alt, const KEY_EVENT_RECORD& key);

// The buttons a mouse event leaves down, and what changed: the driver's
// event bits (mouse::kMove, kLeftPress, ...; 0 for a wheel turn or nothing
// new).
struct MouseButtons {
  DWORD down = 0;
};
std::uint16_t MouseEvents(MouseButtons& buttons, const MOUSE_EVENT_RECORD& mouse);

}  // namespace host::console
