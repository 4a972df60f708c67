#include "support/proc_stat.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

ProcStat ReadProcStat(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name stands in parentheses and may hold anything, parentheses and
  // blanks too: the fields begin after the last ')'.
  const std::size_t open = line.find('('), close = line.rfind(')');
  ProcStat stat;
  if (open == std::string::npos || close == std::string::npos || close < open) return stat;
  std::istringstream rest(line.substr(close + 1));
  const std::vector<std::string> f{std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
  // f[0] is field 3 of proc(5): state, ppid, ..., utime (14), stime (15),
  // ..., exit_code (52).
  if (f.size() < 13) return stat;
  stat.found = true;
  stat.comm = line.substr(open + 1, close - open - 1);
  stat.state = f[0][0];
  stat.ppid = std::atoi(f[1].c_str());
  stat.cpuTicks = std::atol(f[11].c_str()) + std::atol(f[12].c_str());
  if (stat.state == 'Z' && f.size() >= 50) stat.waitStatus = std::atoi(f[49].c_str());
  return stat;
}

int ChildNamed(int parent, const std::string& comm) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  int found = -1;
  while (dirent* e = readdir(proc)) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    const ProcStat stat = ReadProcStat(pid);
    if (stat.found && stat.ppid == parent && stat.comm == comm) found = pid;
  }
  closedir(proc);
  return found;
}
