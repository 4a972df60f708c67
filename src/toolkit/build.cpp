#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

const bool kLinkedBuild = build::kLauncher;

TORVA_TOOLKIT_END

// One build of the toolkit per program: both builds define this symbol, so a
// program with objects compiled against both fails to link.
extern "C" const bool torva_toolkit_one_build_per_program = build::kLauncher;
