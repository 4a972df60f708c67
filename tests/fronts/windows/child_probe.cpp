// A child program for the tests: notes in args.txt, in the current
// directory, how many arguments it got and the console's input mode as it
// found it, and ends with status 7. The note appears whole (written beside
// it, then renamed), so a test that sees it can read it.
#include <windows.h>

#include <fstream>

int main(int argc, char**) {
  DWORD mode = 0;
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  GetConsoleMode(input, &mode);
  std::ofstream("args.tmp") << argc - 1 << "\n" << mode << "\n";
  MoveFileExW(L"args.tmp", L"args.txt", MOVEFILE_REPLACE_EXISTING);
  return 7;
}
