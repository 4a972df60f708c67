// The launcher: a menu of five push buttons that starts the suite's programs.
#pragma once

#include "dialog/fields2.h"
#include "dialog/mousebt.h"

// The buttons, in menu order: OnLine, Setup, Config, !About, QUIT.
inline constexpr int kMenuButtons = 5;
extern MouseButtonData menu_buttons[kMenuButtons];
// The dialog over them; an entry's index is the menu choice.
extern FieldItem menu_fields[kMenuButtons + 1];

// The program: shows the menu until QUIT (returns 0) or until TORVA.EXE has
// taken the launcher's place.
int TorvaDeskMain();
