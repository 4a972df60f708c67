#include "fronts/terminal/input/esc_delay.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>

#include "fronts/terminal/input/key_decoder.h"

namespace host {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A serial port: its driver answers TIOCGSERIAL, or the device is one of the
// serial drivers' (8250 ttyS on major 4 above the consoles, ttyACM 166,
// ttyUSB 188, the ARM UARTs 204).
bool SerialLine(int fd) {
  serial_struct serial{};
  if (ioctl(fd, TIOCGSERIAL, &serial) == 0) return true;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned int maj = major(st.st_rdev), min = minor(st.st_rdev);
  return (maj == 4 && min >= 64) || maj == 166 || maj == 188 || maj == 204;
}

}  // namespace

bool KeysMayArriveApart(int ttyFd) { return Set("SSH_CONNECTION") || Set("SSH_TTY") || SerialLine(ttyFd); }

int LoneEscMillis(int ttyFd) {
  return KeysMayArriveApart(ttyFd) ? KeyDecoder::kRemoteEscMillis : KeyDecoder::kLocalEscMillis;
}

}  // namespace host
