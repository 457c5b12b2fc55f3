/*
 * Runs a channel tour: each pass of the thread looks at the task's windows and opens the next
 * channel where the dwell time is over. SetTask puts in a copied task under the mutex and raises a
 * flag, which the next pass consumes by clearing its per-window times and channels. The remembered
 * channel pointers lead into that copy, so they are cleared whenever it is replaced or freed.
 * StopMonitor joins the thread before it closes channels, so no pass can open one again.
 */
#include "app/bus/handles/ProcessMonitorProject.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/MonitorProjectHandler.h"
#include "app/store/MonitorTask.h"

#include <QMutexLocker>

#include <algorithm>

using namespace handles;

CProcessMonitorProject::CProcessMonitorProject(IMonitorProjectHandler* handler, BusClock clock)
    : m_handler(handler), m_clock(std::move(clock))
{
}

CProcessMonitorProject::~CProcessMonitorProject()
{
    // The thread uses this object's members, so it must have ended before they are destroyed. No
    // channels are closed here; StopMonitor does that.
    m_stop = true;
    wait();
    m_end.Joined();
}

void CProcessMonitorProject::SetTask(const XMLTask& task, bool closeFirst)
{
    QMutexLocker lock(&m_mutex);
    if (m_task)
        m_task->CopyFrom(&task);
    else
        m_task.reset(task.Clone());
    m_closeFirst = closeFirst;
    m_taskChanged = true;
    // The old copy's channels may be gone; the next pass starts every window afresh.
    m_current.fill(nullptr);
}

bool CProcessMonitorProject::HasTask()
{
    QMutexLocker lock(&m_mutex);
    return m_task != nullptr;
}

bool CProcessMonitorProject::StartMonitor()
{
    // Cleared before the start, or a thread started after an earlier stop would leave its loop at
    // once.
    m_stop = false;
    start(static_cast<QThread::Priority>(kInheritPriority));
    return true;
}

bool CProcessMonitorProject::StopMonitor()
{
    m_stop = true;
    // Waits without holding the mutex: a running pass needs it to finish, and holding it here
    // would deadlock.
    wait();
    m_end.Joined();
    QMutexLocker lock(&m_mutex);
    if (m_task) {
        CloseTaskChannels();
        m_task.reset();
        m_current.fill(nullptr);
    }
    return true;
}

void CProcessMonitorProject::run()
{
    while (!m_stop) {
        RunPass();
        // The mutex is free during the sleep, so SetTask and HasTask can get in. A stop is noticed
        // after the sleep ends.
        m_clock.sleep(kTourPassMs);
    }
    m_end.Reached();
}

void CProcessMonitorProject::RunPass()
{
    QMutexLocker lock(&m_mutex);
    if (m_task)
        RotateChannels();
}

int CProcessMonitorProject::WindowCount() const
{
    // A count read from a file may exceed the grid; such windows do not exist.
    return std::max(0, std::min<int>(m_task->windowCount, core::kLiveWndCount));
}

void CProcessMonitorProject::RotateChannels()
{
    if (m_taskChanged) {
        if (m_closeFirst)
            m_handler->CloseWindows(WindowCount());
        m_taskChanged = false;
        m_lastSwitch.fill(0);
        m_current.fill(nullptr);
    }
    // Times are 32-bit and wrap, but the unsigned difference below stays right: from 4294967000 to
    // 500 it gives 796.
    const uint32_t now = static_cast<uint32_t>(m_clock.now());
    for (int i = 0; i < WindowCount(); ++i) {
        if (m_handler->IsWindowBusy(i))
            continue;
        const QByteArray shown = m_handler->GetWindowKey(i);
        XMLChannel* current = m_current[i];
        uint32_t dwell = 0;
        QByteArray key;
        // A window without a remembered channel has a dwell of 0 and is switched in this pass.
        if (current != nullptr) {
            dwell = shown.isEmpty() ? kTourEmptyDwell : static_cast<uint32_t>(current->timeSpan);
            // Must have the same form as the handler's GetWindowKey: device 7, channel 2 gives
            // "7:2".
            key = QByteArray::number(current->id) + ':' + QByteArray::number(current->no);
        }
        if (now - m_lastSwitch[i] < dwell)
            continue;
        XMLWindow* window = m_task->GetWindow(i);
        if (window == nullptr)
            continue;
        XMLChannel* next = window->NextTourChannel(true);
        if (next == nullptr)
            continue;
        // Happens, for example, when the list holds a single channel. An empty window is opened
        // again and a matching one starts a new dwell. If something else is shown, the time stays
        // old and the next pass checks again.
        if (next == current) {
            if (shown.isEmpty()) {
                m_handler->OpenChannel(*next, i);
                m_lastSwitch[i] = now;
            } else if (shown == key) {
                m_lastSwitch[i] = now;
            }
            continue;
        }
        m_handler->OpenChannel(*next, i);
        m_current[i] = next;
        m_lastSwitch[i] = now;
    }
}

void CProcessMonitorProject::CloseTaskChannels()
{
    for (int i = 0; i < WindowCount(); ++i) {
        if (m_handler->IsWindowBusy(i))
            continue;
        XMLWindow* window = m_task->GetWindow(i);
        if (window == nullptr)
            continue;
        for (XMLChannel* channel = window->FirstChannel(); channel != nullptr;
             channel = window->NextChannel())
            m_handler->CloseChannel(channel->id, channel->no, i);
    }
}
