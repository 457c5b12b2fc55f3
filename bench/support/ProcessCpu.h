#pragma once
// CPU time of the whole process, all threads: a change of the machine's load hits a benchmark
// and its reference alike, and waiting does not count.
#include <ctime>

namespace benchsupport {

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace benchsupport
