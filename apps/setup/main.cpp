#include "fronts/terminal/terminal.h"
#include "setup.h"

// F10 saves and leaves, as ESC leaves: both also under the notice of a
// terminal too small for the form.
int main() { return host::RunOnTerminal(SetupMain, {0x4400}); }
