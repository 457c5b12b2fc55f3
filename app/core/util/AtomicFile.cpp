/*
 * Replaces a file so that its path leads to either the old content or the complete new one. The
 * bytes go into a temporary file in the same folder, are forced to disk and then renamed over the
 * target; a failure before the rename removes the temporary file and leaves the target untouched.
 */
#include "app/core/util/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace userfile {

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable.
void SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int OpenTemporary(const std::string& path, std::string& tempPath)
{
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmpXXXXXX";
    // sizeof counts the terminating zero too, which mkostemp needs; it replaces the X characters
    // in this buffer.
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    tempPath.assign(name.data());
    struct stat info {};
    // mkostemp makes the file readable by its owner alone, so the permissions of the file being
    // replaced are carried over.
    const mode_t mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    return fd;
}

}  // namespace

bool WriteThroughTemporary(const std::string& path, const std::function<bool(FILE*)>& write)
{
    if (path.empty())
        return false;
    std::string tempPath;
    const int fd = OpenTemporary(path, tempPath);
    if (fd < 0)
        return false;
    FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    }
    // fflush has to come first, since fsync does not see bytes still in the stdio buffer.
    bool ok = write(file) && std::fflush(file) == 0 && ::fsync(fd) == 0;
    // fclose stands on the left so that it runs after a failed write too; it also closes fd.
    ok = (std::fclose(file) == 0) && ok;
    if (ok && ::rename(tempPath.c_str(), path.c_str()) == 0) {
        SyncFolder(path);
        return true;
    }
    ::unlink(tempPath.c_str());
    return false;
}

bool WriteAtomically(const std::string& path, const std::string& bytes)
{
    return WriteThroughTemporary(path, [&bytes](FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

}  // namespace userfile
