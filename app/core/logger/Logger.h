#pragma once
// The process-wide levelled logger: hands each record to up to 128 handlers, slot 0 first, one
// record at a time. Its own file handler sits in slot 0; other handlers stay their owners'.
#include "app/core/logger/FileLogHandler.h"
#include "app/core/logger/LogConstants.h"

#include <array>
#include <mutex>
#include <string>

class CLogger {
public:
    static CLogger* GetInstance();
    static void ReleaseInstance();

    // A logger whose file handler writes below `basePath` (tests use their own folder).
    CLogger(const std::string& name, const std::string& basePath, LogClock clock = LogClock());
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // 1 when the handler is in a slot (already, or in the first empty one); -1 when all are taken.
    int AddHandler(CLogHandler* handler);
    CLogHandler* GetHandler(int slot);
    // The handler that was in the slot, which is emptied; null for an empty or invalid slot.
    CLogHandler* RemoveHandler(int slot);

    bool Log(int level, const char* sourceFile, unsigned sourceLine, const char* message);
    bool LogFormat(int level, const char* sourceFile, unsigned sourceLine, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

private:
    void PublishLocked(int level, const char* sourceFile, unsigned sourceLine, std::string message);

    std::string m_name;
    LogClock m_clock;
    std::mutex m_mutex;
    std::array<CLogHandler*, logger::kMaxHandlers> m_slots{};
    CFileLogHandler m_fileHandler;
};
