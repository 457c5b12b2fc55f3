/*
 * Remembers for the whole process what reading each file showed, and decides from that whether the
 * file may be written over. ReadUserFile notes unreadable files itself; after a successful read
 * the caller reports the outcome through NoteGood, NoteDamaged or NoteRepaired. A save asks
 * MayWrite first and calls NoteWritten afterwards. File states live in a map keyed by KeyOf, while
 * troubles queue separately until TakeNewTroubles hands them out. One mutex guards both.
 */
#include "app/core/util/UserFileRule.h"

#include "app/core/util/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace userfile {

namespace {

enum class State { Good, Unreadable, Damaged };

// The default value is the good state, so assigning Entry() clears whatever was held against a
// file.
struct Entry {
    State state = State::Good;
    bool copyKept = true;  // a damaged file's bytes are safe in a copy
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
    std::vector<FileTrouble> troubles;  // in the order found
    // Index of the first trouble TakeNewTroubles has not yet looked at; it never passes
    // troubles.size().
    size_t told = 0;
    std::map<std::string, bool> toldPaths;
    // Empty means not determined yet; RunTreeLocked then fills it.
    std::string runTree;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

std::string Resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    // realpath fails for a path that does not exist, so callers take the empty result as "leads
    // nowhere".
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// One name per file: the real folder and the file's own name, so "a/../b/x" and "b/x" meet.
std::string KeyOf(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    const size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // Only the folder is resolved: the file itself need not exist, and a symbolic link is keyed by
    // its own name, not by its target's.
    const std::string real = Resolved(folder);
    if (real.empty())
        return text;
    return real == "/" ? "/" + name : real + "/" + name;
}

// "/opt/app/bin/prog" gives "/opt/app", and "/bin/prog" gives "/". A program lying directly in "/"
// gives an empty text.
std::string DefaultRunTree()
{
    // The program lies in <tree>/bin.
    const std::string program = Resolved("/proc/self/exe");
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return std::string();
    const std::string folder = program.substr(0, slash);
    const size_t above = folder.rfind('/');
    return above == std::string::npos || above == 0 ? std::string("/") : folder.substr(0, above);
}

// The caller must hold registry.mutex; locking it here again would deadlock, as std::mutex is not
// recursive.
std::string RunTreeLocked(Registry& registry)
{
    if (registry.runTree.empty())
        registry.runTree = Resolved(DefaultRunTree());
    return registry.runTree;
}

bool Within(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    if (folder == "/")
        return true;
    // The slash after the prefix keeps "/opt/app2/x" from passing as inside "/opt/app". The folder
    // itself does not count as within either.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The caller holds the mutex. The key becomes the trouble's path, so different spellings of one
// file are told as one.
void Record(Registry& registry, const std::string& key, const FileTrouble& trouble)
{
    registry.troubles.push_back(trouble);
    registry.troubles.back().path = key;
}

bool SameBytes(const std::string& path, const std::string& bytes)
{
    struct stat info {};
    // A different size settles the answer without reading the file.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) != bytes.size())
        return false;
    std::string kept;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        kept.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // n is 0 at the end of the file and -1 after an error, so a copy read only in part never
    // counts as equal.
    return n == 0 && kept == bytes;
}

std::string CopyName(const std::string& path, int number)
{
    return number == 1 ? path + kKeptSuffix : path + kKeptSuffix + "." + std::to_string(number);
}

}  // namespace

void SetRunTree(const std::string& folder)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const std::string real = Resolved(folder);
    // A folder that cannot be resolved is kept as given; an empty one brings back the default tree
    // at the next use.
    registry.runTree = real.empty() ? folder : real;
}

ReadResult ReadUserFile(const char* path, std::string& bytes)
{
    bytes.clear();
    if (path == nullptr || *path == '\0')
        return ReadResult::Missing;
    struct stat link {};
    // lstat looks at the link itself, so a link to nothing reaches the branch below instead of
    // failing here.
    if (::lstat(path, &link) != 0) {
        // ENOTDIR means that a part of the path is no folder, so no file can be there; no trouble
        // is noted for it.
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadResult::Missing;
        NoteUnreadable(path, errno == EACCES ? Cause::NoAccess : Cause::ReadError, std::strerror(errno));
        return ReadResult::Unreadable;
    }
    if (S_ISLNK(link.st_mode)) {
        const std::string target = Resolved(path);
        if (target.empty())
            return ReadResult::Missing;  // a link to nothing holds no bytes
        Registry& registry = TheRegistry();
        std::string tree;
        {
            // The lock ends with this block because NoteUnreadable below takes the same mutex.
            std::lock_guard<std::mutex> lock(registry.mutex);
            tree = RunTreeLocked(registry);
        }
        if (!Within(target, tree)) {
            NoteUnreadable(path, Cause::LeadsOutside);
            return ReadResult::Unreadable;
        }
    }
    struct stat info {};
    // stat follows the link, so the checks below judge the target.
    if (::stat(path, &info) != 0) {
        NoteUnreadable(path, Cause::ReadError, std::strerror(errno));
        return ReadResult::Unreadable;
    }
    if (S_ISDIR(info.st_mode)) {
        NoteUnreadable(path, Cause::Folder);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        NoteUnreadable(path, Cause::NotAFile);
        return ReadResult::Unreadable;
    }
    // Not blocking: a file swapped for a pipe after the check does not hang the start.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        NoteUnreadable(path, errno == EACCES ? Cause::NoAccess : Cause::ReadError, std::strerror(errno));
        return ReadResult::Unreadable;
    }
    // The size is only a hint for the allocation; the loop reads to the end even when the file has
    // grown since.
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    // Saved first, since close may change errno.
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) {
        // A partly read file must not reach the caller as if it were whole.
        bytes.clear();
        NoteUnreadable(path, Cause::ReadError, std::strerror(readErrno));
        return ReadResult::Unreadable;
    }
    return ReadResult::Read;
}

// Looks through all the numbers before writing, so an equal copy under number 4 is found even when
// number 2 is free. Otherwise the lowest free number is taken, or, when all are taken, the one
// with the earliest modification time is replaced.
std::string KeepCopy(const char* path, const std::string& bytes)
{
    const std::string base = path != nullptr ? path : "";
    int freeNumber = 0;
    int oldestNumber = 1;
    struct timespec oldest {};
    for (int number = 1; number <= kKeptCopies; ++number) {
        const std::string name = CopyName(base, number);
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0) {
            if (freeNumber == 0)
                freeNumber = number;
            continue;
        }
        if (SameBytes(name, bytes))
            return name;
        const bool older = info.st_mtim.tv_sec < oldest.tv_sec ||
                           (info.st_mtim.tv_sec == oldest.tv_sec && info.st_mtim.tv_nsec < oldest.tv_nsec);
        // Number 1 gives the first time to compare with. If it is missing, oldest stays zero,
        // which does no harm: a free number exists then and oldestNumber is not used.
        if (number == 1 || older) {
            oldest = info.st_mtim;
            oldestNumber = number;
        }
    }
    const std::string name = CopyName(base, freeNumber != 0 ? freeNumber : oldestNumber);
    return WriteAtomically(name, bytes) ? name : std::string();
}

// The copy is written before the lock is taken, so other threads asking about files do not wait
// for the disk.
void NoteDamaged(const char* path, const std::string& bytes, Cause cause)
{
    // An empty file has nothing to keep.
    const std::string copy = bytes.empty() ? std::string() : KeepCopy(path, bytes);
    Registry& registry = TheRegistry();
    const std::string key = KeyOf(path);
    std::lock_guard<std::mutex> lock(registry.mutex);
    Entry& entry = registry.entries[key];
    entry.state = State::Damaged;
    // An empty file counts as kept, so a save on purpose may replace it.
    entry.copyKept = bytes.empty() || !copy.empty();
    FileTrouble trouble;
    trouble.trouble = Trouble::Damaged;
    trouble.cause = cause;
    trouble.keptCopy = copy;
    Record(registry, key, trouble);
}

void NoteRepaired(const char* path, const std::string& bytes)
{
    const std::string copy = KeepCopy(path, bytes);
    Registry& registry = TheRegistry();
    const std::string key = KeyOf(path);
    std::lock_guard<std::mutex> lock(registry.mutex);
    Entry& entry = registry.entries[key];
    // Without its copy the file is not written over: the repaired form would replace its bytes.
    entry.state = copy.empty() ? State::Damaged : State::Good;
    // When the copy failed, the state is Damaged with copyKept false, and MayWrite refuses even a
    // save on purpose.
    entry.copyKept = !copy.empty();
    FileTrouble trouble;
    trouble.trouble = Trouble::Repaired;
    trouble.cause = Cause::BadText;
    trouble.keptCopy = copy;
    Record(registry, key, trouble);
}

void NoteUnreadable(const char* path, Cause cause, const std::string& detail)
{
    Registry& registry = TheRegistry();
    const std::string key = KeyOf(path);
    std::lock_guard<std::mutex> lock(registry.mutex);
    // copyKept can stay as it is, because MayWrite refuses an unreadable file before looking at
    // it.
    registry.entries[key].state = State::Unreadable;
    FileTrouble trouble;
    trouble.trouble = Trouble::Unreadable;
    trouble.cause = cause;
    trouble.detail = detail;
    Record(registry, key, trouble);
}

void NoteGood(const char* path)
{
    Registry& registry = TheRegistry();
    const std::string key = KeyOf(path);
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Lifts an earlier hold on the file; troubles already queued are still told.
    registry.entries[key] = Entry();
}

bool IsKnown(const char* path)
{
    Registry& registry = TheRegistry();
    const std::string key = KeyOf(path);
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.entries.count(key) != 0;
}

bool IsHeld(const char* path)
{
    Registry& registry = TheRegistry();
    const std::string key = KeyOf(path);
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.entries.find(key);
    return found != registry.entries.end() && found->second.state != State::Good;
}

bool MayWrite(const char* path, Write intent)
{
    Registry& registry = TheRegistry();
    const std::string key = KeyOf(path);
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.entries.find(key);
    // A file without an entry may be written. This covers a missing file, for which ReadUserFile
    // makes no entry.
    if (found == registry.entries.end() || found->second.state == State::Good)
        return true;
    if (found->second.state == State::Unreadable)
        return false;
    return intent == Write::OnPurpose && found->second.copyKept;
}

void NoteWritten(const char* path)
{
    Registry& registry = TheRegistry();
    const std::string key = KeyOf(path);
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.entries[key] = Entry();
}

std::vector<FileTrouble> TakeNewTroubles()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::vector<FileTrouble> news;
    for (; registry.told < registry.troubles.size(); ++registry.told) {
        const FileTrouble& trouble = registry.troubles[registry.told];
        // The lookup adds false for a new path. Later troubles of a path already told are passed
        // over for good, as told moves past them too.
        if (registry.toldPaths[trouble.path])
            continue;
        registry.toldPaths[trouble.path] = true;
        news.push_back(trouble);
    }
    return news;
}

void ForgetAll()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.entries.clear();
    registry.troubles.clear();
    registry.told = 0;
    registry.toldPaths.clear();
    // The next link check falls back to the default tree unless SetRunTree is called again.
    registry.runTree.clear();
}

}  // namespace userfile
