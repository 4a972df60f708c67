// A front shows the PC to somebody: a terminal, or a test. The PC calls it
// when it needs input (the front shows the screen first) and to start
// programs (the front hands the screen over).
#pragma once

#include <cstdint>

namespace pc {

class Front {
 public:
  virtual ~Front() = default;

  // The keyboard service found the type-ahead buffer empty. Show the screen,
  // then bring input: key words into the keyboard buffer, mouse events into
  // the driver. `block`: wait until something came; otherwise return as soon
  // as something came or at the next timer tick (NextTickMicros), when what
  // the program can see of the clock changes; where it has not read the
  // clock since its last look (TakeClockRead), nothing it sees changes with
  // time, and a front may wait for input alone.
  virtual void WaitForInput(bool block) = 0;

  // The program spins on the clock and found it where it was: show the
  // screen and let the monotonic clock reach `micros`. Input that comes
  // meanwhile is taken as at any wait, as the PC's interrupts would take it.
  // The default sleeps.
  virtual void PassTime(std::int64_t micros);

  // A port write (speaker, timer), after the PC has taken it.
  virtual void PortWritten(std::uint16_t /*port*/, std::uint8_t /*value*/) {}

  // Program start. The defaults do the real thing (RunChild and ReplaceProcess below).
  virtual int RunProgram(const char* program);
  virtual int ReplaceProgram(const char* program);
};

// The front in use; nullptr installs the inert front, which has no input:
// a blocking wait on it ends the program with a message.
void SetFront(Front* front);
Front& CurrentFront();

// fork/exec/wait: the exit status (ShellStatus), -1 when the program could
// not be started. No PATH search, no arguments, this environment. The
// terminal front runs it as a shell's job instead (host::job).
int RunChild(const char* program);
// The exit status as a shell gives it for a waitpid status: 128 + signal
// when killed.
int ShellStatus(int waitStatus);
// execv; returns -1 with errno set when it failed.
int ReplaceProcess(const char* program);

}  // namespace pc
