#pragma once
// Free and total space of the file system that holds a path.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct DiskSpaceInfo {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;       // all free space, including what only root may use
    uint64_t availableBytes = 0;  // the part an unprivileged caller may use
};

// Answers for the file system holding `path`, or for its nearest existing parent when the
// path itself does not exist yet (a recording folder about to be created). False when no
// parent exists or the query fails.
bool QueryDiskSpace(const std::string& path, DiskSpaceInfo& out);

// Tests replace the real query; an empty function restores it.
using DiskSpaceProvider = std::function<bool(const std::string& path, DiskSpaceInfo& out)>;
void SetDiskSpaceProvider(DiskSpaceProvider provider);

}  // namespace platform
