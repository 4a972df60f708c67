#include "demo.h"
#include "host/terminal.h"

int main() { return host::RunOnTerminal(DemoMain); }
