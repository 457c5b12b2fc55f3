/*
 * Builds one record per logging call and passes it to the handlers in m_slots in slot order. Log
 * and LogFormat take m_mutex and leave the rest to PublishLocked. The slot methods take the same
 * mutex, so the slots cannot change while a record is being handed out. The shared instance has a
 * lock of its own and is made on first use.
 */
#include "app/core/logger/Logger.h"

#include "app/core/logger/LogRecord.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::mutex g_instanceMutex;
CLogger* g_instance = nullptr;
}  // namespace

CLogger* CLogger::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance = new CLogger(logger::kLoggerName, logger::kDefaultBasePath);
    return g_instance;
}

// Deleting the instance also flushes and closes its log file. Pointers from GetInstance are
// invalid afterwards, and the next GetInstance makes a new logger.
void CLogger::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

CLogger::CLogger(const std::string& name, const std::string& basePath, LogClock clock)
    : m_name(name),
      m_clock(clock ? clock : LogClock([] { return std::chrono::system_clock::now(); })),
      m_fileHandler(logger::kLevelAll, basePath, logger::kDefaultMaxFileSize, false, true, clock)
{
    m_slots[0] = &m_fileHandler;
}

int CLogger::AddHandler(CLogHandler* handler)
{
    if (!handler)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // All slots are searched before one is filled: with the handler in slot 3 and slot 1 emptied,
    // filling first would enter it twice.
    for (CLogHandler* slot : m_slots) {
        if (slot == handler)
            return 1;
    }
    for (CLogHandler*& slot : m_slots) {
        if (!slot) {
            slot = handler;
            return 1;
        }
    }
    return -1;
}

CLogHandler* CLogger::GetHandler(int slot)
{
    if (slot < 0 || slot >= logger::kMaxHandlers)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slots[static_cast<size_t>(slot)];
}

// Slot 0 at first holds the member m_fileHandler, which a caller must not delete.
CLogHandler* CLogger::RemoveHandler(int slot)
{
    if (slot < 0 || slot >= logger::kMaxHandlers)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    CLogHandler* handler = m_slots[static_cast<size_t>(slot)];
    m_slots[static_cast<size_t>(slot)] = nullptr;
    return handler;
}

// The caller holds m_mutex, which is not recursive, so a handler must not log to this logger from
// its Publish.
void CLogger::PublishLocked(int level, const char* sourceFile, unsigned sourceLine,
                            std::string message)
{
    const auto now = m_clock();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // 1234567 ms split into 1234 s and 567 ms.
    CLogRecord record(level, m_name, std::move(message), sourceFile ? sourceFile : "", sourceLine,
                      static_cast<int64_t>(ms / 1000), static_cast<int>(ms % 1000));
    for (CLogHandler* handler : m_slots) {
        if (handler)
            handler->Publish(record);
    }
}

bool CLogger::Log(int level, const char* sourceFile, unsigned sourceLine, const char* message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    PublishLocked(level, sourceFile, sourceLine, message ? message : "");
    return true;
}

bool CLogger::LogFormat(int level, const char* sourceFile, unsigned sourceLine, const char* format, ...)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    char text[logger::kMaxFormattedMessage + 1] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format ? format : "", args);
    va_end(args);
    PublishLocked(level, sourceFile, sourceLine, text);
    return true;
}
