#pragma once
// A handler that buffers records and writes them to text files of about a given size; a full file
// is closed and a new one, named by the local time of its opening, is started.
#include "app/core/logger/LogHandler.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using LogClock = std::function<std::chrono::system_clock::time_point()>;

class CFileLogHandler : public CLogHandler {
public:
    // `toStandardError`: write every record to the standard error stream instead of files.
    // Unless the threshold is "OFF", the base path's folders are made and a first file opened.
    CFileLogHandler(int threshold, const std::string& basePath, uint32_t maxFileSize,
                    bool toStandardError, bool verbose, LogClock clock = LogClock());
    ~CFileLogHandler() override;

    bool Publish(CLogRecord& record) override;

    // Writes the buffered bytes: kFlushOk, kFlushNoFile (no file or no buffer) or kFlushDiskFull.
    int Flush();
    // A buffer of at least max(size, kMinReserveSize) bytes; bytes it held are written first.
    char* ReserveBuffer(size_t size);

    int Descriptor() const { return m_fd; }
    const std::string& CurrentFileName() const { return m_fileName; }
    size_t BufferCapacity() const { return m_buffer.size(); }

private:
    bool MakeFolders() const;
    void OpenNewFile();
    void CloseFile();
    int FlushOnce(bool retryInNewFile);
    bool WriteToStandardError(const std::string& text) const;
    bool WriteToFile(const std::string& text);
    bool FileIsFull() const;

    LogClock m_clock;
    std::string m_basePath;
    std::string m_fileName;
    uint32_t m_maxFileSize;
    int m_fd = -1;
    bool m_toStandardError;
    std::vector<char> m_buffer;
    size_t m_held = 0;
};
