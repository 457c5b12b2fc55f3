#pragma once
// Writing a file through a temporary file beside it and a rename over it: a crash or a full disk
// leaves the old file or the new one, never a torn one.
#include <cstdio>
#include <functional>
#include <string>

namespace userfile {

// `write` fills the temporary file (created with the target's permissions, 0644 for a new one);
// when it returns true and everything reached the disk, the temporary file is renamed over
// `path`. False on any failure, with the target untouched and no temporary file left.
bool WriteThroughTemporary(const std::string& path, const std::function<bool(FILE*)>& write);

// Writes `bytes` to `path` the same way.
bool WriteAtomically(const std::string& path, const std::string& bytes);

}  // namespace userfile
