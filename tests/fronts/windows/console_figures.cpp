// Figures of the console front under wine (not a test: it asserts nothing
// and its times depend on the machine). Starts torvadesk.exe from the
// station directory in this console and prints the time to its first whole
// menu frame, then the CPU time it takes over ten idle seconds at the menu
// (which peeks at every timer tick).
//   in-console WINE64 console_figures.exe
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "console_driver.h"
#include "torvadesk.h"

namespace {

double CpuSeconds(HANDLE process) {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(process, &created, &ended, &kernel, &user);
  const auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

}  // namespace

int main() {
  using clock = std::chrono::steady_clock;
  const console_test::PcPage menu =
      console_test::HeadlessPage(TorvaDeskMain, [](headless::Session& s, const auto& capture) { s.Then(capture); });
  const std::filesystem::path station = std::filesystem::absolute(TORVA_STATION_DIR);
  const clock::time_point start = clock::now();
  console_test::Program program((station / "torvadesk.exe").wstring(), station.wstring());
  if (!program.AwaitPage(menu, 60).empty()) {
    std::puts("the menu did not come");
    return 1;
  }
  const double firstFrame = std::chrono::duration<double, std::milli>(clock::now() - start).count();
  const double cpuBefore = CpuSeconds(program.Handle());
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double cpuIdle = CpuSeconds(program.Handle()) - cpuBefore;
  std::printf("first menu frame: %.0f ms after the start\n", firstFrame);
  std::printf("idle at the menu: %.3f s CPU in 10 s (%.2f %%)\n", cpuIdle, cpuIdle * 10);
  program.Press(console_test::kUp);
  program.Press(console_test::kEnter);
  return program.AwaitExit() == 0 ? 0 : 1;
}
