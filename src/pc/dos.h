// DOS services, interrupt 21h.
#pragma once

#include <cstdint>

namespace dos {

struct Date {  // function 2Ah
  std::uint8_t weekday;  // AL, 0 Sunday
  std::uint8_t day;      // DL
  std::uint8_t month;    // DH
  std::uint16_t year;    // CX
};

struct Time {  // function 2Ch
  std::uint8_t hours, minutes, seconds, hundredths;  // CH, CL, DH, DL
};

struct Vector {  // function 35h
  std::uint16_t segment, offset;
  std::uint8_t firstByte;  // the byte the vector points at
};

Date GetDate();
Time GetTime();
Vector GetInterruptVector(std::uint8_t number);

// Function 08h: waits for a key, no echo. An extended key (a grey key
// included) gives 0, and its scan code at the next call.
std::uint8_t ReadCharNoEcho();

// Function 4Bh: runs the program (a name relative to the current directory,
// never looked up on PATH) with no arguments and this environment, and waits
// for it. The exit status, or -1 when it could not be started.
int Exec(const char* program);

// Runs the program in place of this one (same process). Returns -1, and only
// when the start failed.
int ExecReplace(const char* program);

}  // namespace dos
