#pragma once
// CPU time of a whole process, all threads: a change of the machine's load hits a benchmark and
// its reference alike, and waiting does not count. Another process's time (the X server that
// composes a program's pictures, the program a benchmark started) is read from /proc.
#include <sys/types.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace benchsupport {

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The name and the user plus system time (clock ticks' resolution) of a /proc stat file, of a
// process or of one of its threads; false when it cannot be read.
inline bool ReadStat(const std::string& path, std::string* name, double* seconds) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return false;
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) return false;
  *name = line.substr(open + 1, close - open - 1);
  // After the name: state, then fields 4..13, then utime and stime.
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);
  }
  *seconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  return true;
}

// Process `pid`'s time, the threads that ended included; 0 when it cannot be read.
inline double ProcessCpuSecondsOf(pid_t pid) {
  std::string name;
  double seconds = 0;
  return pid > 0 && ReadStat("/proc/" + std::to_string(pid) + "/stat", &name, &seconds) ? seconds : 0;
}

}  // namespace benchsupport
