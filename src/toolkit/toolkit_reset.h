// The toolkit's state as a whole: every module's globals and file-statics
// (stacks, lists, tables a program may change, the records the calls fill)
// back to the values a freshly started program finds.
#pragma once

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Frees what the toolkit holds on the heap (saved screens, macro and trap
// lists, interrupted playbacks) and puts every module back to its start
// values. The PC itself is not touched.
void ToolkitReset();

TORVA_TOOLKIT_END
