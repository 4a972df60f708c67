#include "demo.h"
#include "fronts/terminal/terminal.h"

int main() { return host::RunOnTerminal(DemoMain); }
