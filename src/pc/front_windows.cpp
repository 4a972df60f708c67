// The PC's program start and its pause on Windows: a child shares the
// console and the program waits for it; Windows has no exec, so a program
// "in its place" runs as a child the program then ends with.
#include <windows.h>

#include <cerrno>
#include <string>

#include "pc/clock.h"
#include "pc/front.h"

namespace pc {
namespace {

// The program's name as the system takes it (the names are the program's
// own, in the ANSI code page).
std::wstring Wide(const char* text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  wide.resize(wide.size() - 1);
  return wide;
}

// Starts the program by its name relative to the current directory (the
// application name is never searched for along PATH), in this console and
// environment; the process handle, or null with errno set.
HANDLE Start(const char* program) {
  const std::wstring name = Wide(program);
  std::wstring commandLine = L"\"" + name + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(name.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    errno = GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

int WaitForExit(HANDLE process) {
  DWORD code = 0;
  const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return ended ? static_cast<int>(code) : -1;
}

}  // namespace

void Front::PassTime(std::int64_t micros) {
  const std::int64_t left = micros - CurrentClock().MonotonicMicros();
  if (left > 0) Sleep(static_cast<DWORD>((left + 999) / 1000));
}

int RunChild(const char* program) {
  const HANDLE process = Start(program);
  return process ? WaitForExit(process) : -1;
}

// A Windows exit code is the status as it stands: there are no signals.
int ShellStatus(int waitStatus) { return waitStatus; }

int ReplaceProcess(const char* program) {
  const HANDLE process = Start(program);
  if (!process) return -1;
  ExitProcess(static_cast<UINT>(WaitForExit(process)));
}

}  // namespace pc
