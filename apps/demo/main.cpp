#include "demo.h"
#include "host/terminal/terminal.h"

int main() { return host::RunOnTerminal(DemoMain); }
