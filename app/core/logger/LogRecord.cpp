/*
 * Turns a level into its display name and a record into the text that handlers write.
 */
#include "app/core/logger/LogRecord.h"

#include "app/core/logger/LogConstants.h"

#include <ctime>
#include <utility>

namespace logger {

const char* LevelName(int level)
{
    static const char* const kNames[] = {"ALL",  "FINEST",  "FINER",  "FINE", "CONFIG",
                                         "INFO", "WARNING", "SEVERE", "OFF"};
    // kNames has nine entries, one for each level from 0 to 8, so this check keeps the index
    // inside the table.
    if (level < kLevelAll || level > kLevelOff)
        return "UNKNOWN";
    return kNames[level];
}

}  // namespace logger

CLogRecord::CLogRecord(int level, std::string loggerName, std::string message,
                       std::string sourceFile, uint32_t sourceLine, int64_t seconds,
                       int milliseconds)
    : m_level(level),
      m_loggerName(std::move(loggerName)),
      m_message(std::move(message)),
      m_sourceFile(std::move(sourceFile)),
      m_seconds(seconds),
      m_milliseconds(milliseconds),
      m_sourceLine(sourceLine)
{
}

// The sequence number printed is the one last given to SetSequence, so a handler sets its own
// before calling this.
std::string CLogRecord::Format(bool verbose) const
{
    if (!verbose)
        return m_message + "\n";
    const time_t seconds = static_cast<time_t>(m_seconds);
    struct tm local {};
    // localtime_r fills a struct local to this call, where localtime would share one between
    // threads.
    localtime_r(&seconds, &local);
    char stamp[64] = {};
    strftime(stamp, sizeof(stamp), "%d/%m/%Y %H:%M:%S.", &local);
    // The milliseconds follow the point unpadded: 45 ms reads ".45".
    return "Logger name: " + m_loggerName + "\nLevel: " + logger::LevelName(m_level)
        + "\nTime: " + stamp + std::to_string(m_milliseconds)
        + "\nSequence: " + std::to_string(m_sequence) + "\nSource file: " + m_sourceFile
        + "\nSource line: " + std::to_string(m_sourceLine) + "\nMessage: " + m_message + "\n\n";
}
