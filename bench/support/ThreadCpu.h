#pragma once
// CPU time of this process's threads, summed by thread name, from /proc: where a benchmark's
// time goes (decoders, drawing, the GUI thread, sockets).
#include <dirent.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace benchsupport {

inline std::map<std::string, double> ThreadCpuByName() {
  std::map<std::string, double> seconds;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return seconds;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    // After the name: state, then fields 4..13, then utime and stime.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    double utime = 0;
    double stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stod(field);
      if (i == 15) stime = std::stod(field);
    }
    seconds[name] += (utime + stime) / tick;
  }
  closedir(dir);
  return seconds;
}

}  // namespace benchsupport
