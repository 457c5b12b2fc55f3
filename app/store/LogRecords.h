#pragma once
// The records of the alarm and operation log: search queries, operation entries and the settings
// the log takes from the data center.
#include "app/core/records/AppRecords.h"
#include "app/store/StoreConstants.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// An alarm search over [tFrom, tTo).
struct ALARM_LOG_QUERY {
    QString strUserName;            // empty: the logged-in user
    int32_t nDevID = 0;             // 0: every device
    int32_t nChannel = -1;          // -1: every channel
    int32_t nAlarmType = 0;
    int64_t tFrom = 0;
    int64_t tTo = 0;
    int32_t nLimit = 0;             // the most rows to return
    int32_t nOffset = 0;            // matches passed over, newest first
    ALARM_NOTICE_ITEM* pResult = nullptr;  // at least nLimit records, owned by the caller
};

// One operation-log entry: the time travels in the notice's tTime.
struct OPERATE_LOG_ITEM {
    ALARM_NOTICE_ITEM* pNotice = nullptr;  // owned by the caller
    char szDescription[store::kDescriptionSize] = {};  // UTF-8, terminated
};

// An operation-log search over [tFrom, tTo).
struct OPERATE_LOG_QUERY {
    QString strUserName;  // empty: the logged-in user
    int64_t tFrom = 0;
    int64_t tTo = 0;
    OPERATE_LOG_ITEM* pResult = nullptr;  // at least nLimit entries, owned by the caller
    int32_t nLimit = 0;
    int32_t nOffset = 0;  // matches passed over, newest first
};

// What the log takes from the data center, copied under the data center's locks: the logged-in
// user and the retention settings (Others/AlarmLogSaveTime, Others/SystemLogSaveTime, in days).
struct LOG_DB_SETTINGS {
    QString strUserName;
    int32_t nAlarmLogSaveDays = store::kDefaultLogSaveDays;
    int32_t nSystemLogSaveDays = store::kDefaultLogSaveDays;
};
using LogSettingsSource = std::function<LOG_DB_SETTINGS()>;

// One write of a batch: an alarm row, an operation row (text in UTF-8), or the deletion of every
// alarm of the item's device.
struct LOG_WRITE {
    enum Kind { InsertAlarm, InsertOperation, DeleteDeviceAlarms };
    Kind kind = InsertAlarm;
    ALARM_NOTICE_ITEM item;
    QByteArray text;
};
