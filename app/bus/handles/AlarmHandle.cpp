/*
 * Takes device alarms into a queue and works them off on a thread of its own. PushAlarm appends a
 * copy, and run() calls ProcessOne until m_stop is set, sleeping when the queue is empty.
 * HandleAlarm then decides between an alarm line, a linkage job, both or neither, and PostNotice
 * passes the notices to the GUI. The queue is shared under m_queueMutex, and the process-wide
 * instance has a mutex of its own.
 */
#include "app/bus/handles/AlarmHandle.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/HandleRecords.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/AlarmLinkRule.h"
#include "app/store/AlarmLinkSource.h"

#include <cstring>
#include <memory>

using namespace handles;

namespace {
CAlarmHandle* g_instance = nullptr;
std::mutex g_instanceMutex;

// Linkage sources of alarm inputs have channel type 1, those of video channels 0.
int16_t SourceChannelType(int alarmType)
{
    return alarmType == kAlarmSensor ? 1 : 0;
}
}  // namespace

// The thread is started with the lock still held, so a second caller cannot get a handle that is
// not yet running.
CAlarmHandle* CAlarmHandle::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == nullptr) {
        g_instance = new CAlarmHandle(*CAppContext::GetInstance(), *CDataCenter::GetInstance());
        g_instance->StartThread(kInheritPriority);
    }
    return g_instance;
}

bool CAlarmHandle::HasInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance != nullptr;
}

void CAlarmHandle::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // The destructor waits for the thread while the lock is held, so GetInstance blocks until then
    // and afterwards makes a new handle. Pointers fetched earlier are dead from here on.
    delete g_instance;
    g_instance = nullptr;
}

CAlarmHandle::CAlarmHandle(CAppContext& context, CDataCenter& center, BusClock clock)
    : m_context(context), m_center(center), m_clock(std::move(clock))
{
}

CAlarmHandle::~CAlarmHandle()
{
    // The thread must have ended before the members go, since run() uses the queue and the clock,
    // and Qt does not allow a running QThread to be destroyed.
    StopThread(ULONG_MAX);
}

void CAlarmHandle::PushAlarm(const COMMAND_MSG& msg)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(msg);
}

size_t CAlarmHandle::QueuedCount()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}

void CAlarmHandle::StartThread(int priority)
{
    // The flag is reset before start(), or a handle that was stopped once would leave run() at
    // once.
    m_stop = false;
    start(static_cast<QThread::Priority>(priority));
}

// Waiting records are dropped, but one already taken is handled to its end. The loop sees m_stop
// only between records or after its idle sleep, so a short waitMs can run out first.
void CAlarmHandle::StopThread(unsigned long waitMs)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.clear();
    }
    m_stop = true;
    // Joined() is called only if the thread really ended; after a timeout it is left out.
    if (waitMs == ULONG_MAX ? wait() : wait(waitMs))
        m_end.Joined();
}

void CAlarmHandle::run()
{
    while (!m_stop) {
        if (!ProcessOne())
            m_clock.sleep(kAlarmIdleMs);
    }
    m_end.Reached();
}

// The record is copied out and the lock released before it is handled, so PushAlarm does not wait
// for the rule look-up. A record with another code is dropped but still gives true, which makes
// run() go on without a sleep.
bool CAlarmHandle::ProcessOne()
{
    COMMAND_MSG msg;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_queue.empty())
            return false;
        msg = m_queue.front();
        m_queue.pop_front();
    }
    if (msg.Code == NOTIFY_DEVICE_ALARM)
        HandleAlarm(msg);
    return true;
}

void CAlarmHandle::PostNotice(int code, const COMMAND_MSG& fields)
{
    COMMAND_MSG msg = fields;
    msg.Code = code;
    msg.Kind = MSG_KIND_NOTIFY;
    m_context.PushGuiMessage(&msg);
}

void CAlarmHandle::HandleAlarm(const COMMAND_MSG& alarm)
{
    const int type = alarm.SubType;
    const bool start = alarm.Param1 == 1;
    COMMAND_MSG line = NewCommand(NOTIFY_ALARM_NOTICE, MSG_KIND_NOTIFY, alarm.DeviceID);
    line.DeviceID = alarm.DeviceID;
    line.Channel = alarm.Channel;
    line.SubType = type;
    line.Param5 = alarm.Param5;
    // Disk alarms concern no channel rule: they post their line at once, whatever Param1 says, and
    // skip the device check and the configuration.
    if (type == kAlarmDiskFull || type == kAlarmDiskError) {
        PostNotice(NOTIFY_ALARM_NOTICE, line);
        return;
    }
    {
        // The device is only tested for existence; the braces end the reference before the linkage
        // lock is taken.
        CDeviceRef device(m_center, alarm.DeviceID);
        if (!device)
            return;
    }
    bool postNotice = m_center.GetConfig().Read([](const CONFIG_INFO& c) { return c.alarm.bAcceptAll; });

    std::shared_ptr<CAlarmLinkRule> copy;
    m_center.LockAlarmLink();
    if (CAlarmLinkManager* links = m_center.GetAlarmLinkManager()) {
        CAlarmLinkSource* source = links->FindSource(alarm.DeviceID, static_cast<int16_t>(alarm.Channel),
                                                     SourceChannelType(type));
        CAlarmLinkRule* rule = source != nullptr ? source->FindRule(static_cast<int16_t>(type)) : nullptr;
        // The copy, not the stored rule, leaves the lock: the page may replace the store meanwhile.
        if (rule != nullptr && !rule->IsEmpty()) {
            copy = std::make_shared<CAlarmLinkRule>(rule->GetAlarmType());
            copy->CopyFrom(rule);
        }
    }
    m_center.UnlockAlarmLink();

    if (copy) {
        // A rule brings the alarm line even when bAcceptAll is off.
        postNotice = true;
        ALARM_LINK_JOB job;
        job.nDevID = alarm.DeviceID;
        job.nChannel = alarm.Channel;
        job.nChannelType = type;  // the job's fourth field carries the alarm type
        job.pRule = std::move(copy);
        COMMAND_MSG notice = NewCommand(NOTIFY_ALARM_LINK_JOB, MSG_KIND_NOTIFY);
        // The job has to be queued before the notice is posted, because the notice carries the
        // value PushLinkageJob returns.
        notice.Channel = m_context.PushLinkageJob(&job);
        notice.Param1 = alarm.Param1;
        PostNotice(NOTIFY_ALARM_LINK_JOB, notice);
    }
    // The line appears only when an alarm starts. With a rule, Param1 = 1 gives job and line and
    // Param1 = 0 only the job; without a rule and with bAcceptAll off, nothing is posted.
    if (postNotice && start)
        PostNotice(NOTIFY_ALARM_NOTICE, line);
}
