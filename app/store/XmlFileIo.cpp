#include "app/store/XmlFileIo.h"

#include "app/store/StoreConstants.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace store {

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

// Creates the temporary file beside `path` with the target's permissions (0644 for a new file).
int OpenTemporary(const std::string& path, std::string& tempPath)
{
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmpXXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    tempPath.assign(name.data());
    struct stat info {};
    const mode_t mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    return fd;
}

bool Commit(FILE* file, int fd, const std::string& tempPath, const std::string& path, bool written)
{
    bool ok = written && std::fflush(file) == 0 && ::fsync(fd) == 0;
    ok = (std::fclose(file) == 0) && ok;
    if (ok && ::rename(tempPath.c_str(), path.c_str()) == 0) {
        SyncFolder(path);
        return true;
    }
    ::unlink(tempPath.c_str());
    return false;
}

}  // namespace

void StartDocument(TiXmlDocument& doc)
{
    doc.Clear();
    doc.LinkEndChild(new TiXmlDeclaration(kXmlVersion, kXmlEncoding, ""));
}

bool LoadDocument(TiXmlDocument& doc, const char* path)
{
    struct stat info {};
    if (path == nullptr || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return doc.LoadFile(path);
}

bool SaveDocument(const TiXmlDocument& doc, const char* path)
{
    if (path == nullptr || *path == '\0')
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
    const bool written = doc.SaveFile(file);
    return Commit(file, fd, tempPath, path, written);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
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
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return Commit(file, fd, tempPath, path, written);
}

bool FileExists(const char* path)
{
    struct stat info {};
    return path != nullptr && ::stat(path, &info) == 0;
}

int KeepBrokenFile(const char* path, int result)
{
    if (result == kOk || result == kNoPath || !FileExists(path))
        return result;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return result;
    std::string bytes;
    char buffer[8192];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    const bool readAll = std::ferror(file) == 0;
    std::fclose(file);
    if (readAll)
        WriteFileAtomically(std::string(path) + kBrokenSuffix, bytes);
    return result;
}

int32_t ReadDecimal(const char* text)
{
    if (text == nullptr)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint64_t value = 0;  // wraps modulo 2^64, and so modulo 2^32
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        value = 0 - value;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

bool ReadNumber(const TiXmlElement* element, const char* name, int32_t& out)
{
    const char* text = element->Attribute(name);
    if (text == nullptr)
        return false;
    out = ReadDecimal(text);
    return true;
}

void SetSigned(TiXmlElement* element, const char* name, int32_t value)
{
    element->SetAttribute(name, std::to_string(value).c_str());
}

void SetUnsigned(TiXmlElement* element, const char* name, uint32_t value)
{
    element->SetAttribute(name, std::to_string(value).c_str());
}

}  // namespace store
