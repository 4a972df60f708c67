#include "fronts/windows/console.h"
#include "setup.h"

int main() { return host::RunOnConsole(SetupMain); }
