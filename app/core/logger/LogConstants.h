#pragma once
// Levels and sizes of the levelled file logger.
#include <cstddef>
#include <cstdint>

namespace logger {

enum LogLevel : int {
    kLevelAll = 0,
    kLevelFinest = 1,
    kLevelFiner = 2,
    kLevelFine = 3,
    kLevelConfig = 4,
    kLevelInfo = 5,
    kLevelWarning = 6,
    kLevelSevere = 7,
    kLevelOff = 8,
};

// The name a record shows for its level; "UNKNOWN" outside 0..8.
const char* LevelName(int level);

inline constexpr int kMaxHandlers = 128;
inline constexpr size_t kFileBufferSize = 102400;
inline constexpr size_t kMinReserveSize = 3072;
// LogFormat cuts its message to this many bytes.
inline constexpr size_t kMaxFormattedMessage = 1023;

// The logger's own file handler.
inline constexpr const char* kLoggerName = "MulitCLog";
inline constexpr const char* kDefaultBasePath = "./log/ClienetLog";
inline constexpr uint32_t kDefaultMaxFileSize = 1048576;

// Results of CFileLogHandler::Flush.
inline constexpr int kFlushOk = 0;
inline constexpr int kFlushNoFile = -1;
inline constexpr int kFlushDiskFull = -2;

}  // namespace logger
