#include "fronts/windows/console.h"
#include "demo.h"

int main() { return host::RunOnConsole(DemoMain); }
