#pragma once
// Disk-space questions of the storage checks. The path names the file system (a recording folder,
// which may not exist yet); on this platform there are no drive letters.

enum DiskSpaceUnit { DISK_TOTAL_GIB = 0, DISK_FREE_MIB = 1 };

// Writes the total size in GiB (selector 0) or the total free space in MiB (selector 1) of the
// file system holding `path`; any other selector writes 0. False when the query fails.
bool GetDiskSpace(unsigned long long* out, const char* path, int selector);

// -1 when the query fails, -2 when the free space is not above `minimumMiB`, 0 otherwise.
int CheckDiskSpace(const char* path, unsigned long long minimumMiB);
