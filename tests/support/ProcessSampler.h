#pragma once
// What a running process uses, read from outside through /proc: soak and repeated-login rows
// compare these before, during and after a run.
#include <optional>
#include <sys/types.h>

namespace testsupport {

struct ProcessSample {
    long residentKb = 0;     // VmRSS
    int threads = 0;         // entries of /proc/<pid>/task
    int descriptors = 0;     // entries of /proc/<pid>/fd
    double cpuSeconds = 0.0; // user + system time so far
};

// Nothing when the process is gone or /proc cannot be read.
std::optional<ProcessSample> SampleProcess(pid_t pid);

} // namespace testsupport
