#include "host/terminal.h"
#include "setup.h"

int main() { return host::RunOnTerminal(SetupMain); }
