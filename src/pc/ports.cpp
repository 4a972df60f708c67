#include "pc/ports.h"

#include "pc/front.h"
#include "pc_internal.h"

namespace ports {
namespace {

std::uint8_t speaker = 0;           // port 61h
std::uint16_t divisor = 0;          // timer channel 2
bool expectHigh = false;            // the next 42h byte is the high byte
std::uint8_t status = 0;            // port 3DAh
unsigned long statusReads = 0;

constexpr unsigned kTimerHz = 1193180;

}  // namespace

std::uint8_t In(std::uint16_t port) {
  switch (port) {
    case 0x61:
      return speaker;
    case 0x3DA:
      ++statusReads;
      // Retrace comes and goes: each read sees the other phase.
      status ^= 0x09;
      return status;
    default:
      return 0xFF;
  }
}

void Out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x61:
      speaker = value;
      break;
    case 0x43:
      if ((value & 0xC0) == 0x80) expectHigh = false;  // channel 2: low byte comes first
      break;
    case 0x42:
      if (expectHigh) divisor = static_cast<std::uint16_t>((divisor & 0x00FF) | value << 8);
      else divisor = static_cast<std::uint16_t>((divisor & 0xFF00) | value);
      expectHigh = !expectHigh;
      break;
    default:
      break;
  }
  pc::CurrentFront().PortWritten(port, value);
}

unsigned ToneHz() {
  if ((speaker & 0x03) != 0x03) return 0;
  return kTimerHz / (divisor == 0 ? 65536u : divisor);
}

unsigned long StatusPortReads() { return statusReads; }

}  // namespace ports

void pc::internal::ResetPorts() {
  ports::speaker = 0;
  ports::divisor = 0;
  ports::expectHigh = false;
  ports::status = 0;
  ports::statusReads = 0;
}
