#include "fronts/windows/console.h"
#include "torvadesk.h"

int main() { return host::RunOnConsole(TorvaDeskMain); }
