// The user field type of the builds without build::kUserTypeFromEntry: one
// control function, registered for type 100 in every dialog. Declared in both
// builds, so the dialog manager can name it under if constexpr; defined in
// those builds only.
#pragma once

#include "toolkit/build.h"
#include "toolkit/dialog/fields2.h"

TORVA_TOOLKIT_BEGIN

// Makes fn the control function of user type 100 for every dialog; returns fn.
UserFieldFunction RegisterFieldType(UserFieldFunction fn);
// The function RegisterFieldType made the user type's; null before.
UserFieldFunction RegisteredFieldType();

TORVA_TOOLKIT_END
