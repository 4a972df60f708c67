// The station setup program: edits the call sign and COM port kept in
// SETUP.CFG in the current directory.
#pragma once

#include <cstdint>

#include "toolkit/console/scr.h"
#include "toolkit/dialog/fields.h"

// The form's screen: kScrImageBytes bytes, character and attribute of every cell.
extern const std::uint8_t* const scr;

// The form: call sign, then COM port.
inline constexpr int kSetupFields = 2;
extern InputFields fields[kSetupFields];
extern char call_buf[10];
extern char comport_buf[4];

// Ends the text at its first line feed (a carriage return stays).
void remove_cr(char* text);

// Exit status: 0 after a save, 255 after ESC (or no memory for the form), 1
// when the save failed or was refused (the old file stays; a notice on the
// form's bottom row says why until a key is pressed, then one line on
// stderr). The defaults written at the first start fail the same way, with
// the notice before the form takes keys.
int SetupMain();

// The form's buffers back to their start values (empty).
void SetupReset();
