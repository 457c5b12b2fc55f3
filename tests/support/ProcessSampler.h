#pragma once
// What a running process uses, read from outside through /proc: soak and repeated-login rows
// compare these before, during and after a run.
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

namespace testsupport {

struct ProcessSample {
    long residentKb = 0;     // VmRSS
    int threads = 0;         // entries of /proc/<pid>/task
    int descriptors = 0;     // entries of /proc/<pid>/fd
    double cpuSeconds = 0.0; // user + system time so far
    std::map<std::string, int> threadNames; // how many threads carry each name (/proc/<pid>/task/*/comm)

    // Workers of Qt's thread pools, each with the one event descriptor every Qt thread holds: Qt
    // starts them for its own work (image conversion, host lookups) and ends them after 30 s of
    // idling, so their number at an instant says nothing of a leak. Counts that look for threads
    // or descriptors left behind leave them out.
    int PoolThreads() const;
    int LastingThreads() const { return threads - PoolThreads(); }
    int LastingDescriptors() const { return descriptors - PoolThreads(); }
};

// Nothing when the process is gone or /proc cannot be read.
std::optional<ProcessSample> SampleProcess(pid_t pid);

// The names whose thread count differs between two samples, as "name +n" or "name -n" in name
// order, so a rise in the count says which threads stayed.
std::string ThreadNameChanges(const ProcessSample& from, const ProcessSample& to);

} // namespace testsupport
