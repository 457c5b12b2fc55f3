/*
 * Answers space queries through a replaceable provider, or through statvfs when none is set. The
 * provider is shared between threads and guarded by a mutex.
 */
#include "platform/DiskSpace.h"

#include <sys/statvfs.h>

#include <mutex>

namespace platform {
namespace {

std::mutex g_providerMutex;
DiskSpaceProvider g_provider;

bool StatvfsQuery(const std::string& path, DiskSpaceInfo& out)
{
    std::string probe = path.empty() ? std::string(".") : path;
    struct statvfs st {};
    // Any failure moves one level up: "/rec/day/a" tries "/rec/day", "/rec", then "/", while
    // "rec/a" tries "rec", then ".". Failing at "/" or "." ends the search.
    while (statvfs(probe.c_str(), &st) != 0) {
        const auto slash = probe.find_last_of('/');
        if (slash == std::string::npos) {
            if (probe == ".")
                return false;
            probe = ".";
        } else if (slash == 0) {
            if (probe == "/")
                return false;
            probe = "/";
        } else {
            probe.resize(slash);
        }
    }
    // Block counts are in fragment units; the block size serves only when that unit is zero.
    const uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    out.totalBytes = uint64_t(st.f_blocks) * unit;
    out.freeBytes = uint64_t(st.f_bfree) * unit;
    out.availableBytes = uint64_t(st.f_bavail) * unit;
    return true;
}

}  // namespace

bool QueryDiskSpace(const std::string& path, DiskSpaceInfo& out)
{
    DiskSpaceProvider provider;
    {
        // The copy lets the provider run without the lock, so it may itself call
        // SetDiskSpaceProvider.
        std::lock_guard<std::mutex> lock(g_providerMutex);
        provider = g_provider;
    }
    out = DiskSpaceInfo{};
    return provider ? provider(path, out) : StatvfsQuery(path, out);
}

void SetDiskSpaceProvider(DiskSpaceProvider provider)
{
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_provider = std::move(provider);
}

}  // namespace platform
