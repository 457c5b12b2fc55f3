/*
 * Formats the records that reach the threshold and appends them through a byte buffer to a log
 * file, or writes them straight to standard error. Publish filters and numbers a record,
 * WriteToFile copies it into m_buffer, and FlushOnce writes the m_held bytes at its front to m_fd.
 * A file that has reached its size limit or refused a write is closed, and OpenNewFile starts the
 * next. Nothing here locks, so calls on one handler must come one at a time.
 */
#include "app/core/logger/FileLogHandler.h"

#include "app/core/logger/LogConstants.h"
#include "app/core/logger/LogFlush.h"
#include "app/core/logger/LogRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kStandardError = 2;
}

CFileLogHandler::CFileLogHandler(int threshold, const std::string& basePath, uint32_t maxFileSize,
                                 bool toStandardError, bool verbose, LogClock clock)
    : CLogHandler(threshold, verbose),
      m_clock(clock ? std::move(clock) : LogClock([] { return std::chrono::system_clock::now(); })),
      m_basePath(basePath),
      m_maxFileSize(maxFileSize),
      m_toStandardError(toStandardError)
{
    if (m_toStandardError) {
        m_fd = kStandardError;
        return;
    }
    if (threshold == logger::kLevelOff)
        return;
    if (MakeFolders())
        OpenNewFile();
    // Also without a file: the handler then drops what it is given.
    m_buffer.resize(logger::kFileBufferSize);
}

CFileLogHandler::~CFileLogHandler()
{
    // A short write can leave bytes in the buffer; they get one more attempt before the descriptor
    // is closed.
    if (!m_toStandardError) {
        Flush();
        CloseFile();
    }
}

// Tries each prefix that ends before a separator, parents first because mkdir makes a single
// level. "./log/ClienetLog" gives "." and then "./log"; the last part only begins the file names.
bool CFileLogHandler::MakeFolders() const
{
    for (size_t i = 0; i < m_basePath.size(); ++i) {
        if (m_basePath[i] != '/' && m_basePath[i] != '\\')
            continue;
        const std::string prefix = m_basePath.substr(0, i);
        if (prefix.empty())
            continue;
        struct stat st {};
        if (stat(prefix.c_str(), &st) != 0 && mkdir(prefix.c_str(), 0755) != 0)
            return false;
    }
    return true;
}

void CFileLogHandler::OpenNewFile()
{
    const time_t now = std::chrono::system_clock::to_time_t(m_clock());
    struct tm local {};
    localtime_r(&now, &local);
    char name[4096] = {};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024 and 01.
    std::snprintf(name, sizeof(name), "%s_%02d_%02d_%02d_%02d_%02d_%02d.log", m_basePath.c_str(),
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    // O_APPEND keeps what is there: two openings within one second build the same name and
    // continue the same file.
    m_fd = ::open(name, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    m_fileName = m_fd >= 0 ? name : std::string();
}

void CFileLogHandler::CloseFile()
{
    if (m_fd >= 0 && m_fd != kStandardError)
        ::close(m_fd);
    m_fd = -1;
}

int CFileLogHandler::Flush()
{
    return FlushOnce(true);
}

int CFileLogHandler::FlushOnce(bool retryInNewFile)
{
    if (m_toStandardError || m_fd < 0 || m_buffer.empty())
        return logger::kFlushNoFile;
    if (m_held == 0)
        return logger::kFlushOk;
    const ssize_t written = ::write(m_fd, m_buffer.data(), m_held);
    if (written >= 0) {
        // A write may take only part: with 100 bytes held and 60 written, the other 40 move to the
        // front and wait for the next flush.
        const size_t done = static_cast<size_t>(written);
        std::memmove(m_buffer.data(), m_buffer.data() + done, m_held - done);
        m_held -= done;
        return logger::kFlushOk;
    }
    // errno is saved first because close can change it.
    const int error = errno;
    CloseFile();
    if (error == ENOSPC)
        return logger::kFlushDiskFull;
    // One new file per failure: a second failing file gives up instead of looping.
    if (!retryInNewFile)
        return logger::kFlushNoFile;
    // The failed write left m_held as it was, so the retry sends the same bytes to the new file.
    OpenNewFile();
    return FlushOnce(false);
}

char* CFileLogHandler::ReserveBuffer(size_t size)
{
    if (size == m_buffer.size())
        return m_buffer.data();
    if (m_held > 0)
        Flush();
    std::vector<char> bigger(std::max(size, logger::kMinReserveSize));
    // Bytes a failed write left behind move along as far as they fit.
    m_held = std::min(m_held, bigger.size());
    std::copy(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_held), bigger.begin());
    m_buffer.swap(bigger);
    return m_buffer.data();
}

bool CFileLogHandler::WriteToStandardError(const std::string& text) const
{
    const ssize_t written = ::write(kStandardError, text.data(), text.size());
    return written == static_cast<ssize_t>(text.size());
}

bool CFileLogHandler::FileIsFull() const
{
    struct stat st {};
    return m_fd >= 0 && fstat(m_fd, &st) == 0
        && static_cast<uint64_t>(st.st_size) >= m_maxFileSize;
}

bool CFileLogHandler::WriteToFile(const std::string& text)
{
    // The whole record goes to one file; the size check comes after it, so a record that fills a
    // file ends it and the next record starts the next file.
    size_t offset = 0;
    while (offset < text.size() && m_fd >= 0) {
        // When each flush writes everything, a record of 150000 bytes passes a buffer of 102400 in
        // two rounds, 102400 and then 47600.
        const size_t room = m_buffer.size() - m_held;
        const size_t take = std::min(room, text.size() - offset);
        std::memcpy(m_buffer.data() + m_held, text.data() + offset, take);
        m_held += take;
        offset += take;
        EnableLogFlush();
        if (m_held == m_buffer.size() || (IsLogFlushEnabled() && m_held > 0)) {
            if (Flush() < 0)
                return false;
            // A write of 0 bytes leaves the buffer full; another round would copy nothing and
            // never end.
            if (m_held == m_buffer.size())
                return false;  // the file takes nothing more
        }
    }
    if (FileIsFull()) {
        CloseFile();
        OpenNewFile();
    }
    return true;
}

bool CFileLogHandler::Publish(CLogRecord& record)
{
    if (Threshold() == logger::kLevelOff || record.Level() < Threshold())
        return true;
    // Taken after the threshold check, so filtered records use up no number, and set before Format
    // prints it.
    record.SetSequence(TakeSequence());
    const std::string text = record.Format(IsVerbose());
    if (m_toStandardError)
        return WriteToStandardError(text);
    if (m_fd < 0 || m_buffer.empty())
        return true;
    return WriteToFile(text);
}
