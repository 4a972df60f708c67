// A process as the kernel tells it in /proc/PID/stat, for tests that watch
// the programs they start.
#pragma once

#include <string>

struct ProcStat {
  bool found = false;        // the process exists (or is a zombie not yet reaped)
  std::string comm;          // its command name, without the parentheses
  char state = '?';          // R, S, T when stopped, Z when a zombie, ...
  int ppid = 0;              // its parent
  long cpuTicks = 0;         // user and system time, in clock ticks
  int waitStatus = -1;       // a zombie's status as wait() gives it, else -1
};

ProcStat ReadProcStat(int pid);

// The pid of a child of `parent` whose command name is `comm`, or -1.
int ChildNamed(int parent, const std::string& comm);
