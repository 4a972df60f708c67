// The time of day from DOS.
#pragma once

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Written by every GetTime.
extern int GT_Hours;
extern int GT_Minutes;
extern int GT_Seconds;
extern int GT_Hundreths;

// Fills the GT_ globals and returns the module's "HH:MM" text, overwritten
// by every call.
char* GetTime();

TORVA_TOOLKIT_END
