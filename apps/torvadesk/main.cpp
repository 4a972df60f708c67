#include "fronts/terminal/terminal.h"
#include "torvadesk.h"

int main() { return host::RunOnTerminal(TorvaDeskMain); }
