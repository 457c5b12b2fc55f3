#pragma once
// Operation-log lines posted by the pages: a notification (code 5, sub-type 10) in the GUI inbox,
// which the main window's dispatcher turns into a line of the user's operation log.
#include "app/core/records/BusRecords.h"

#include <QString>

#include <cstdint>

namespace core {

inline constexpr int kOperationLogCode = 5;
inline constexpr int kOperationLogSubType = 10;

// The record of one line: `text` cut to the text area (255 bytes, at a character boundary) and
// `now` (seconds since 1970) as its time.
COMMAND_MSG OperationLogRecord(const QString& text, int64_t now);

// Pushes the line with the current time into the GUI inbox; the inbox id.
int PostOperationLog(const QString& text);

}  // namespace core
