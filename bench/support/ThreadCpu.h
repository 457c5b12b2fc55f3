#pragma once
// CPU time of a process's threads, summed by thread name, from /proc: where a benchmark's time
// goes (decoders, drawing, the GUI thread, sockets).
#include <dirent.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/ProcessCpu.h"

namespace benchsupport {

// `pid` 0 is this process.
inline std::map<std::string, double> ThreadCpuByName(pid_t pid = 0) {
  std::map<std::string, double> seconds;
  const std::string tasks = "/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return seconds;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::string name;
    double used = 0;
    if (ReadStat(tasks + "/" + entry->d_name + "/stat", &name, &used)) seconds[name] += used;
  }
  closedir(dir);
  return seconds;
}

// Where `total` seconds of a process went between two readings, by thread name, largest first,
// `rows` names at most, on standard error.
inline void PrintThreadShares(const std::map<std::string, double>& before, const std::map<std::string, double>& after,
                              double total, size_t rows) {
  std::vector<std::pair<double, std::string>> used;
  for (const auto& [name, seconds] : after) {
    const auto it = before.find(name);
    used.emplace_back(seconds - (it == before.end() ? 0 : it->second), name);
  }
  std::sort(used.rbegin(), used.rend());
  for (size_t i = 0; i < used.size() && i < rows; ++i)
    std::fprintf(stderr, "  %-16s %7.2f s  %4.1f%%\n", used[i].second.c_str(), used[i].first,
                 total > 0 ? 100.0 * used[i].first / total : 0.0);
}

}  // namespace benchsupport
