// The launcher: a menu of five push buttons that starts the suite's programs.
#pragma once

#include <array>

#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/mousebt.h"

// The buttons, in menu order: OnLine, Setup, Config, !About, QUIT.
inline constexpr int kMenuButtons = 5;
extern std::array<MouseButtonData, kMenuButtons> menu_buttons;
// The dialog over them; an entry's index is the menu choice.
extern std::array<FieldItem, kMenuButtons + 1> menu_fields;

// The program: shows the menu until QUIT (returns 0) or until TORVA.EXE has
// taken the launcher's place.
int TorvaDeskMain();

// The buttons and the dialog back to their start values (a run changes their
// colours, keys and check functions).
void TorvaDeskReset();
