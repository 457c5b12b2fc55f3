#pragma once
// The information dialog's two lists of the notices it received (alarms by item id, operator
// events with their text), each under its own mutex, and the thread that trims them. Items stay
// the pool's: the lists hold ids, read items through copies, and hand trimmed ones back.
#include "app/core/util/MyThread.h"
#include "app/store/LogRecords.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

class CAppContext;

struct LISTED_OPERATION {
    int32_t itemId = 0;
    QString text;  // cut as it is logged
};

class CAlarmNoticeLists {
public:
    explicit CAlarmNoticeLists(CAppContext& context);
    // Waits for a running trim.
    ~CAlarmNoticeLists();
    CAlarmNoticeLists(const CAlarmNoticeLists&) = delete;
    CAlarmNoticeLists& operator=(const CAlarmNoticeLists&) = delete;

    // Append in order and start the trim when a list has reached its bound and no trim runs.
    void AddAlarms(const QList<int32_t>& itemIds);
    void AddOperations(const QList<LISTED_OPERATION>& entries);

    // Walks a list oldest first under its mutex, with a copy of each entry's item; entries
    // whose item has gone back to the pool are passed over.
    void ForEachAlarm(const std::function<void(const ALARM_NOTICE_ITEM&)>& visit);
    void ForEachOperation(const std::function<void(const ALARM_NOTICE_ITEM&, const QString&)>& visit);

    int AlarmCount();
    int OperationCount();
    bool IsTrimming() const { return m_trimThread.isRunning(); }
    // Waits until a started trim has ended.
    void WaitForTrim() { m_trimThread.wait(); }

    static int TrimThreadProc(void* user);

private:
    void StartTrimIfDue(int size);

    CAppContext& m_context;
    CMyThread m_trimThread;
    QMutex m_alarmMutex;
    QList<int32_t> m_alarmList;
    QMutex m_operateMutex;
    QList<LISTED_OPERATION> m_operateList;
};
