/*
 * Asks the platform for the disk sizes and reduces them to whole units; CheckDiskSpace builds its
 * verdict on the free MiB from GetDiskSpace.
 */
#include "app/core/util/DiskQueries.h"

#include "platform/DiskSpace.h"

bool GetDiskSpace(unsigned long long* out, const char* path, int selector)
{
    // Zeroed first, so a failed query or an unknown selector leaves 0.
    if (out)
        *out = 0;
    if (!out || !path || !*path)
        return false;
    platform::DiskSpaceInfo info;
    if (!platform::QueryDiskSpace(path, info))
        return false;
    if (selector == DISK_TOTAL_GIB)
        *out = info.totalBytes >> 30;
    else if (selector == DISK_FREE_MIB)
        *out = info.freeBytes >> 20;
    return true;
}

int CheckDiskSpace(const char* path, unsigned long long minimumMiB)
{
    unsigned long long freeMiB = 0;
    if (!GetDiskSpace(&freeMiB, path, DISK_FREE_MIB))
        return -1;
    // The fraction is already cut off: 500.9 MiB free against a minimum of 500 gives -2.
    return freeMiB <= minimumMiB ? -2 : 0;
}
