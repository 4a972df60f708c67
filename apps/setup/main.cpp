/*
 * Runs the setup form on the host terminal and returns that call's result.
 */
#include "host/terminal/terminal.h"
#include "setup.h"

int main() { return host::RunOnTerminal(SetupMain); }
