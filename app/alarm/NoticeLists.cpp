/*
 * Keeps the ids of received alarms and operations in two lists and starts one shared thread when
 * an addition brings a list to its bound. That thread trims both lists in turn and gives the
 * removed items back to the pool. Walks copy each item out of the pool by id, so an id whose item
 * is gone is skipped.
 */
#include "app/alarm/NoticeLists.h"

#include "app/alarm/NoticeTrim.h"
#include "app/core/AppContext.h"

using namespace alarms;

CAlarmNoticeLists::CAlarmNoticeLists(CAppContext& context) : m_context(context)
{
    m_trimThread.SetRunFunction(&CAlarmNoticeLists::TrimThreadProc, this);
}

CAlarmNoticeLists::~CAlarmNoticeLists()
{
    // Members are destroyed in reverse order, lists and mutexes before the thread, so a running
    // trim has to end first.
    m_trimThread.wait();
}

// Called with the mutex of the extended list held, so a trim started here cannot touch that list
// until the addition is finished.
void CAlarmNoticeLists::StartTrimIfDue(int size)
{
    if (size >= kListBound && !m_trimThread.isRunning())
        m_trimThread.start(QThread::InheritPriority);
}

void CAlarmNoticeLists::AddAlarms(const QList<int32_t>& itemIds)
{
    if (itemIds.isEmpty())
        return;
    QMutexLocker lock(&m_alarmMutex);
    m_alarmList.append(itemIds);
    StartTrimIfDue(static_cast<int>(m_alarmList.size()));
}

void CAlarmNoticeLists::AddOperations(const QList<LISTED_OPERATION>& entries)
{
    if (entries.isEmpty())
        return;
    QMutexLocker lock(&m_operateMutex);
    m_operateList.append(entries);
    StartTrimIfDue(static_cast<int>(m_operateList.size()));
}

void CAlarmNoticeLists::ForEachAlarm(const std::function<void(const ALARM_NOTICE_ITEM&)>& visit)
{
    // Held during the visits: visit must not call a method that locks this list again, as the
    // mutex is not recursive.
    QMutexLocker lock(&m_alarmMutex);
    for (int32_t id : m_alarmList) {
        ALARM_NOTICE_ITEM item;
        if (m_context.CopyAlarmNotice(id, &item))
            visit(item);
    }
}

void CAlarmNoticeLists::ForEachOperation(const std::function<void(const ALARM_NOTICE_ITEM&, const QString&)>& visit)
{
    QMutexLocker lock(&m_operateMutex);
    for (const LISTED_OPERATION& entry : m_operateList) {
        ALARM_NOTICE_ITEM item;
        if (m_context.CopyAlarmNotice(entry.itemId, &item))
            visit(item, entry.text);
    }
}

int CAlarmNoticeLists::AlarmCount()
{
    QMutexLocker lock(&m_alarmMutex);
    return static_cast<int>(m_alarmList.size());
}

int CAlarmNoticeLists::OperationCount()
{
    QMutexLocker lock(&m_operateMutex);
    return static_cast<int>(m_operateList.size());
}

int CAlarmNoticeLists::TrimThreadProc(void* user)
{
    auto* self = static_cast<CAlarmNoticeLists*>(user);
    CAppContext& context = self->m_context;
    // An id the pool no longer knows counts as handled: its item is gone already.
    auto handled = [&context](int32_t id) {
        ALARM_NOTICE_ITEM item;
        return !context.CopyAlarmNotice(id, &item) || item.bHandled != 0;
    };
    auto release = [&context](int32_t id) { context.FreeAlarmNotice(id); };
    {
        // Whichever list started the thread, one below the bound stays as it is. Of 500 entries
        // with 100 handled, those 100 go, then the 150 oldest others, leaving 250.
        QMutexLocker lock(&self->m_alarmMutex);
        TrimNoticeList(self->m_alarmList, handled, release);
    }
    {
        QMutexLocker lock(&self->m_operateMutex);
        TrimNoticeList(
            self->m_operateList, [&](const LISTED_OPERATION& e) { return handled(e.itemId); },
            [&](const LISTED_OPERATION& e) { release(e.itemId); });
    }
    return 0;
}
