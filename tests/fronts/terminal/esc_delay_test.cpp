// Where a key's bytes may arrive apart: remote logins and serial lines, not a
// local pty.
#include "fronts/terminal/input/esc_delay.h"

#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fronts/terminal/input/key_decoder.h"

namespace {

TEST(EscDelay, LocalPtyShortRemoteLoginLonger) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  unsetenv("SSH_CONNECTION");
  unsetenv("SSH_TTY");
  EXPECT_EQ(host::LoneEscMillis(slave), host::KeyDecoder::kLocalEscMillis);
  for (const char* name : {"SSH_CONNECTION", "SSH_TTY"}) {
    setenv(name, "192.0.2.1 52000 192.0.2.2 22", 1);
    EXPECT_EQ(host::LoneEscMillis(slave), host::KeyDecoder::kRemoteEscMillis) << name;
    unsetenv(name);
  }
  setenv("SSH_TTY", "", 1);  // set but empty: not a login
  EXPECT_EQ(host::LoneEscMillis(slave), host::KeyDecoder::kLocalEscMillis);
  unsetenv("SSH_TTY");
  close(slave);
  close(master);
}

}  // namespace
