#pragma once
// The daily purge of the log database: rows at or before "now minus the retention days" go.
#include "app/store/LogRecords.h"
#include "app/store/StoreClock.h"

#include <QString>

namespace store {

// Deletes the user's operation-log rows older than the system-log retention, then the alarm rows
// older than the alarm-log retention, through a connection of the calling thread's own to
// `databaseFile`. A retention of 0 days or less counts as the default. Failures are ignored.
void PurgeLogTables(const QString& databaseFile, const LOG_DB_SETTINGS& settings, const StoreClock& clock);

}  // namespace store
