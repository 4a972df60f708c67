// Asks for a name in a dialog: a line editor and the push buttons OK and
// Cancel.
#pragma once

// The name as typed; it stays after the dialog has ended.
inline constexpr int kNameLength = 20;
extern char name_buffer[kNameLength + 1];

// 0 when the dialog ended on OK, 1 on Cancel or ESC.
int AskName();
