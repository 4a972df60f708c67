// The setup program on a pty whose size storms up to 65535 x 65535 and
// back, in an address space of 256 MB: it keeps up, and when the size is
// 80 x 25 again it shows its screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/pty_child.h"

namespace {

using namespace std::chrono_literals;

struct Size {
  int rows, cols;
};

TEST(SizeStorm, TheProgramFollowsAnySizeInABoundedAddressSpace) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space";
#endif
  PtyChild child([] {
    if (chdir(TORVA_STATION_DIR) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    const rlimit limit{256L << 20, 256L << 20};
    setrlimit(RLIMIT_AS, &limit);
    execl("./SETUP.EXE", "SETUP.EXE", static_cast<char*>(nullptr));
  });
  ASSERT_TRUE(child.Started());
  std::string out;
  const auto seen = [&out](std::string_view bytes) { out += bytes; };
  ASSERT_TRUE(child.ReadUntil([&] { return out.find("F10 = Save Changes") != std::string::npos; }, seen, 10s)) << out;

  const Size storm[] = {{65535, 65535}, {30000, 30000}, {0, 0}, {10000, 10000}, {25, 80},
                        {65535, 80},    {80, 65535},    {1, 1},  {65535, 65535}, {24, 80}};
  for (int round = 0; round < 10; ++round) {
    for (const Size& s : storm) {
      child.Resize(s.rows, s.cols);
      // Each size brings a frame (or the notice) once the program sees it.
      out.clear();
      ASSERT_TRUE(child.ReadUntil([&] { return !out.empty(); }, seen, 10s))
          << s.cols << " x " << s.rows << ": the program wrote nothing";
    }
  }
  child.Resize(25, 80);
  out.clear();
  EXPECT_TRUE(child.ReadUntil([&] { return out.find("F10 = Save Changes") != std::string::npos; }, seen, 10s))
      << "back at 80 x 25 the screen is not shown: " << out;
  EXPECT_EQ(waitpid(child.Pid(), nullptr, WNOHANG), 0) << "the program ended";
}

}  // namespace
