#pragma once
// The alarm and operation-log notices: pooled items filled from bus records for the alarm bar and
// the notice dialog, and the record of the login line.
#include "app/core/records/AppRecords.h"
#include "app/core/records/BusRecords.h"

#include <QString>

#include <cstdint>

namespace mainwnd {

// Type (sub-type, low 8 bits), device, channel (low 8 bits) and time (second id) of `msg`; the
// item is marked not yet handled.
void FillNotice(ALARM_NOTICE_ITEM& item, const COMMAND_MSG& msg, bool alarm);

// The text block as UTF-8, read within its field even without a terminating zero.
QString NoticeText(const COMMAND_MSG& msg);

// The operation-log record of a login: `loginText` followed by "[" user "]" at `now`.
COMMAND_MSG LoginLogRecord(const QString& loginText, const QString& user, int64_t now);

}  // namespace mainwnd
