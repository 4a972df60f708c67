// Asks for the name on the terminal and prints it after OK.
#include <cstdio>

#include "ask_name.h"
#include "fronts/terminal/terminal.h"

int main() {
  const int status = host::RunOnTerminal(AskName);
  if (status == 0) std::printf("%s\n", name_buffer);
  return status;
}
